// SDL's video subsystem as the platform layer uses it: started once, on demand, plus the little
// state that the presenter, the forms and the screen-saver mark share about our windows.
#pragma once

#include "wintypes.h"

struct SDL_Window;

namespace sdlvideo {
// Starts SDL's video subsystem. A real display is required: SDL's offscreen and dummy drivers,
// which SDL falls back to without an X server, are accepted only when SDL_VIDEODRIVER asks for
// them (tests do). False when there is no usable display.
bool Init();
// Whether Init has succeeded (without trying it).
bool Ready();
// The SDL window behind a window handle of ours, or null when the handle is not one.
SDL_Window* WindowOf(HWND window);
// The handle of an SDL window.
HWND HandleOf(SDL_Window* window);

// The presenter shows a display mode of width x height in the rectangle (x, y, w, h) of its
// window; mouse positions over that window are reported in the mode's pixels, as they would be
// after a real mode change. Cleared when the presenter closes.
void SetModeView(SDL_Window* window, int x, int y, int w, int h, int width, int height);
void ClearModeView(SDL_Window* window);
// Maps a window position to the mode's pixels (unchanged when the window shows no mode).
void ToModePixels(SDL_Window* window, int& x, int& y);

// The full-screen window of an open display mode, and whether a screen saver is marked as
// running: while both hold, that window grabs the keyboard, so that the desktop's own key
// bindings do not reach past the saver.
void SetFullscreenWindow(SDL_Window* window); // null: none
void SetScreenSaverRunning(bool running);
} // namespace sdlvideo
