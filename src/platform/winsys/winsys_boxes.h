// Where message boxes go. As a screen-saver daemon's hack the program draws into the daemon's
// window, which may be a locked screen: a box must never stand over it, so every box becomes the
// line on standard error it is without a display.
#pragma once

void SetMessageBoxesOnScreen(bool onScreen);
