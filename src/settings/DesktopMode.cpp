/*
 * Reads the screen's width, height and bits per pixel from the whole-screen device context, then
 * releases it.
 */
#include "DesktopMode.h"

#include "gdi.h"

DesktopMode CurrentDesktopMode() {
    DesktopMode mode;
    HDC dc = GetDC(nullptr);
    mode.Width = GetDeviceCaps(dc, HORZRES);
    mode.Height = GetDeviceCaps(dc, VERTRES);
    mode.BitsPerPixel = GetDeviceCaps(dc, BITSPIXEL);
    if (dc) ReleaseDC(nullptr, dc);
    return mode;
}
