// What the two sprites (TDDbmp, TDDani) do alike on the DirectDraw side: describe an off-screen
// surface, cut a source rectangle to the screen, blit it with the retry on a busy blitter, and find
// the raw pixel value of a colour.
#pragma once

#include "ddraw.h"

namespace sprite {

// The description CreateSurface is given: an off-screen surface of the display's format.
DDSURFACEDESC2 OffscreenDesc(int width, int height);

// The source rectangle and destination left after cutting a sprite at (x, y) to a W x H screen.
struct Clip {
    RECT src{};
    int x = 0;
    int y = 0;
};

// Cuts the source rows srcTop .. srcBottom and columns srcLeft .. srcRight (right and bottom
// excluded) of a sprite shown at (x, y). Per axis, the first rule that applies:
//   1. x > 0 and x + w < W: uncut;
//   2. x > W - 2: nothing is drawn;
//   3. x + w > W - 1: cut on the right to W - 1 - x columns (and, when x < 0 as well, on the left
//      so that the destination starts at 0: a sprite wider than the screen shows W - 1 columns);
//   4. x + w < 2: nothing is drawn;
//   5. otherwise (x <= 0): cut on the left by -x columns, drawn at 0.
// So the screen's last column and row are never written. False when nothing is drawn.
bool ClipToScreen(int x, int y, int srcLeft, int srcTop, int srcRight, int srcBottom, int W, int H,
                  Clip& out);

// BltFast, repeated at once for as long as the blitter answers DDERR_WASSTILLDRAWING.
HRESULT BltFastRetry(IDirectDrawSurface7* dest, const Clip& clip, IDirectDrawSurface7* src,
                     DWORD flags);

// The raw stored value of `color` in the surface's format, found by writing it to the top-left
// pixel through GDI and reading it back under a lock; with CLR_INVALID the top-left pixel's own
// value. CLR_INVALID when the lock fails.
DWORD ColorMatch(IDirectDrawSurface7* surface, DWORD color);

} // namespace sprite
