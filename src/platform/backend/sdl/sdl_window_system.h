// The window system of the program on Linux: SDL's windows, events and message boxes, with the
// windows of other programs (the preview's, a daemon's) reached through Xlib.
#pragma once

#include "platform/display/window_system.h"

#include <memory>

namespace sdlwindows {
std::unique_ptr<IWindowSystem> CreateWindowSystem();
} // namespace sdlwindows
