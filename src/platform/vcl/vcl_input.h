// Turns the window system's input and window events into the events of forms: Windows virtual-key
// codes for key-down and key-up, characters for key-press, mouse positions, close requests.
#pragma once

#include "platform/display/window_system.h"

namespace vcl_detail {
void DispatchEvent(const WindowEvent& event);
} // namespace vcl_detail
