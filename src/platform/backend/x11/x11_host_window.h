// The window a desktop's screen-saver daemon gives us to draw into (hack mode): XScreenSaver's or
// xsecurelock's window on one monitor, a settings tool's preview, or the root window. The window
// is not ours: we select only its structure and exposure events (the daemon has taken its key,
// button and motion events, and a second client asking for button presses is refused), never map,
// resize, grab or decorate it, and follow its size. Its own X connection, with an error handler,
// so that the window disappearing is an answer ("gone"), not a reason for Xlib to end the process.
#pragma once

#include "platform/display/display.h"

#include <memory>
#include <string>

namespace x11host {

// Attaches to `window` on the display of $DISPLAY; 0 names the root window of that screen, or the
// virtual root a desktop marks with __SWM_VROOT. False with a sentence in `error` when there is no
// display or no such window, or the window's pixels are not 24-bit true colour.
bool Attach(unsigned long window, std::string& error);
// Closes the connection; the window is left as it is.
void Detach();

// The attached window's handle (its X id), or null.
HWND Handle();
// Reads what the X server said since the last call, without waiting: false once the window is
// gone (destroyed, or a request on it refused as no longer existing).
bool Alive();
// The window's size as last reported.
DisplaySize Size();

// The display backend of the attached window: one display, the window, in its current size at 32
// bits per pixel; presenters copy each frame into it.
std::unique_ptr<IDisplayBackend> CreateBackend();

} // namespace x11host
