// The window system of the Windows build: top-level windows of our own window class, and the
// thread's message queue turned into the forms' events.
#pragma once

#include "platform/display/window_system.h"

#include <memory>

namespace winwindows {
std::unique_ptr<IWindowSystem> CreateWindowSystem();
}
