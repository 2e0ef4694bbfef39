// SDL's video subsystem as the platform layer uses it: started once, on demand.
#pragma once

#include "wintypes.h"

struct SDL_Window;

namespace sdlvideo {
// Starts SDL's video subsystem. A real display is required: SDL's offscreen and dummy drivers,
// which SDL falls back to without an X server, are accepted only when SDL_VIDEODRIVER asks for
// them (tests do). False when there is no usable display.
bool Init();
// The SDL window behind a window handle of ours, or null when the handle is not one.
SDL_Window* WindowOf(HWND window);
// The handle of an SDL window.
HWND HandleOf(SDL_Window* window);
} // namespace sdlvideo
