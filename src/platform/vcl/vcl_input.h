// Turns the display's input and window events into the events of forms: Windows virtual-key
// codes for key-down and key-up, characters for key-press, mouse positions, close requests.
#pragma once

union SDL_Event;

namespace vcl_detail {
void DispatchEvent(const SDL_Event& event);
} // namespace vcl_detail
