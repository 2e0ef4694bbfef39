// Windows of other programs, by X window id: whether one exists and is viewable, and device
// contexts on it (the preview draws into the window that the desktop's saver settings pass).
// Xlib is used directly, with an error handler around every request: a window that is gone, or
// an id that never was a window, is an answer here, not a reason for Xlib to end the process.
#pragma once

#include "platform/gdi/gdi_dc.h"

namespace x11window {

enum class State { NoDisplay, NoWindow, Hidden, Viewable };
// What the X server says about the window with this id.
State Query(unsigned long id);
// The window's size; false when the id is not a window.
bool Size(unsigned long id, int& width, int& height);

// A device context on the window: its current pixels in 32-bit memory, written back to the window
// when the context is released. Null when the id is not a window or its pixels cannot be shown.
HDC GetWindowDC(unsigned long id);
// Writes the context's pixels to the window and frees the context.
int ReleaseWindowDC(HDC dc);

} // namespace x11window
