// What a device context is underneath: a view of pixel memory in one of the surface formats, and
// the drawing state GDI keeps per context. Shared by the parts of the GDI stand-in.
#pragma once

#include "gdi.h"

#include <cstdint>
#include <functional>

struct HGDIOBJ__ {
    enum class Kind { Pen, Brush, Font } kind = Kind::Pen;
    int style = PS_SOLID;
    int width = 1; // a font's: its size in pixels
    COLORREF color = 0;
    bool stock = false; // stock objects are never freed
};

struct HDC__ {
    std::uint8_t* bits = nullptr; // first pixel of the top row; null for a context without pixels
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bitsPerPixel = 32;
    // 8 bpp contexts (palette bitmaps) only: the colours of the indices, 0x00BBGGRR.
    const COLORREF* palette = nullptr;
    int paletteSize = 0;

    int bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    HPEN pen = nullptr;     // the stock black pen when null
    HBRUSH brush = nullptr; // the stock white brush when null
    HFONT font = nullptr;   // the stock system font when null
    POINT position{0, 0};
    int stretchMode = BLACKONWHITE;
    // The pixels drawn since the context was made, as GDI's accumulated bounds rectangle: empty
    // until something is drawn. The display device presents only what changed by it.
    RECT drawn{0, 0, 0, 0};

    // Called by ReleaseDC for contexts that must hand their pixels on (a window's, for instance).
    std::function<void(HDC__&)> onRelease;
};

namespace gdi {
// A context drawing straight into the given memory.
HDC CreateMemoryDC(std::uint8_t* bits, int width, int height, int pitch, int bitsPerPixel);
// The colour of a stored value of the context's format, and the stored value of a colour (for
// 8 bpp contexts: the palette entry, and the index of the nearest entry).
COLORREF ColorOfRaw(HDC dc, DWORD raw);
DWORD RawOfColor(HDC dc, COLORREF color);
// Makes a context new again over the given memory, as if just created (no allocation).
void ResetMemoryDC(HDC dc, std::uint8_t* bits, int width, int height, int pitch, int bitsPerPixel);
void DestroyDC(HDC dc);
HGDIOBJ__& CurrentPen(HDC dc);
// Adds the rectangle [left, right) x [top, bottom), already cut to the context, to its drawn
// bounds.
void AddDrawn(HDC dc, int left, int top, int right, int bottom);
HGDIOBJ__& CurrentBrush(HDC dc);

} // namespace gdi
