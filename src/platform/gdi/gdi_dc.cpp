// Device contexts: creation over memory, the screen's context, pixels, and the stock objects.
#include "platform/gdi/gdi_dc.h"

#include "platform/display/display.h"
#include "platform/display/window_system.h"
#include "platform/pixels/pixel_format.h"

#include <algorithm>

namespace {

// Indexed directly by the stock-object constants, so the entries must stay in their order; a
// font's width is its size in pixels.
HGDIOBJ__ gStockObjects[] = {
    {HGDIOBJ__::Kind::Brush, PS_SOLID, 1, RGB(255, 255, 255), true}, // WHITE_BRUSH
    {HGDIOBJ__::Kind::Brush, PS_SOLID, 1, RGB(192, 192, 192), true}, // LTGRAY_BRUSH
    {HGDIOBJ__::Kind::Brush, PS_SOLID, 1, RGB(128, 128, 128), true}, // GRAY_BRUSH
    {HGDIOBJ__::Kind::Brush, PS_SOLID, 1, RGB(64, 64, 64), true},    // DKGRAY_BRUSH
    {HGDIOBJ__::Kind::Brush, PS_SOLID, 1, RGB(0, 0, 0), true},       // BLACK_BRUSH
    {HGDIOBJ__::Kind::Brush, PS_NULL, 1, 0, true},                   // NULL_BRUSH
    {HGDIOBJ__::Kind::Pen, PS_SOLID, 1, RGB(255, 255, 255), true},   // WHITE_PEN
    {HGDIOBJ__::Kind::Pen, PS_SOLID, 1, RGB(0, 0, 0), true},         // BLACK_PEN
    {HGDIOBJ__::Kind::Pen, PS_NULL, 1, 0, true},                     // NULL_PEN
    {HGDIOBJ__::Kind::Font, 0, 13, 0, true},                         // 9 to 12: not offered
    {HGDIOBJ__::Kind::Font, 0, 13, 0, true},
    {HGDIOBJ__::Kind::Font, 0, 13, 0, true},
    {HGDIOBJ__::Kind::Font, 0, 13, 0, true},
    {HGDIOBJ__::Kind::Font, 0, 13, 0, true}, // SYSTEM_FONT
};

// False for a null context, for one without pixels such as the screen's, or for a point off the
// surface.
bool Inside(HDC dc, int x, int y) {
    return dc && dc->bits && x >= 0 && y >= 0 && x < dc->width && y < dc->height;
}

// Callers test Inside first; with pitch 4000 and 4-byte pixels, (3, 2) is byte 8012, computed in
// size_t.
std::uint8_t* At(HDC dc, int x, int y) {
    return dc->bits + static_cast<size_t>(y) * dc->pitch +
           static_cast<size_t>(x) * pixfmt::BytesPerPixel(dc->bitsPerPixel);
}

} // namespace

namespace gdi {

HDC CreateMemoryDC(std::uint8_t* bits, int width, int height, int pitch, int bitsPerPixel) {
    HDC dc = new HDC__;
    ResetMemoryDC(dc, bits, width, height, pitch, bitsPerPixel);
    return dc;
}

void ResetMemoryDC(HDC dc, std::uint8_t* bits, int width, int height, int pitch, int bitsPerPixel) {
    *dc = HDC__{};
    dc->bits = bits;
    dc->width = width;
    dc->height = height;
    dc->pitch = pitch;
    dc->bitsPerPixel = bitsPerPixel;
}

void AddDrawn(HDC dc, int left, int top, int right, int bottom) {
    if (left >= right || top >= bottom) return;
    RECT& d = dc->drawn;
    // An empty rectangle is replaced outright; otherwise the union grows: {2, 2, 5, 5} plus {4, 0,
    // 8, 3} gives {2, 0, 8, 5}.
    if (d.left >= d.right) {
        d = RECT{left, top, right, bottom};
        return;
    }
    d.left = std::min<LONG>(d.left, left);
    d.top = std::min<LONG>(d.top, top);
    d.right = std::max<LONG>(d.right, right);
    d.bottom = std::max<LONG>(d.bottom, bottom);
}

void DestroyDC(HDC dc) {
    delete dc;
}

HGDIOBJ__& CurrentPen(HDC dc) {
    return dc->pen ? *dc->pen : gStockObjects[BLACK_PEN];
}
HGDIOBJ__& CurrentBrush(HDC dc) {
    return dc->brush ? *dc->brush : gStockObjects[WHITE_BRUSH];
}

} // namespace gdi

HGDIOBJ GetStockObject(int index) {
    // The table has 14 entries, so an index below 0 or from 14 up gives null.
    if (index < 0 || index >= static_cast<int>(std::size(gStockObjects))) return nullptr;
    // The grey brushes are not offered, and of the fonts only the system font.
    if ((index >= 1 && index <= 3) || (index >= 9 && index != SYSTEM_FONT)) return nullptr;
    // The address into the static table is the same on every call, and IsStock in the object table
    // compares handles against it.
    return &gStockObjects[index];
}

HDC GetDC(HWND window) {
    // Other programs' windows have contexts of their own; ours are drawn through DirectDraw.
    if (window) return GetWindowSystem().GetWindowDC(window);
    // The screen: no pixels, but the desktop's mode for GetDeviceCaps.
    const auto displays = GetDisplayBackend().Displays();
    // Without a display, width and height stay 0 and bitsPerPixel stays 32; bits stay null either
    // way, so no pixel is reachable.
    HDC dc = new HDC__;
    if (!displays.empty()) {
        dc->width = displays[0].width;
        dc->height = displays[0].height;
        dc->bitsPerPixel = displays[0].bitsPerPixel;
    }
    return dc;
}

int ReleaseDC(HWND window, HDC dc) {
    if (!dc) return 0;
    if (window) return GetWindowSystem().ReleaseWindowDC(window, dc);
    // onRelease runs while the context still exists, before it is freed.
    if (dc->onRelease) dc->onRelease(*dc);
    delete dc;
    return 1;
}

int GetDeviceCaps(HDC dc, int index) {
    if (!dc) return 0;
    // Only these three indices are answered; any other gives 0.
    switch (index) {
    case HORZRES:
        return dc->width;
    case VERTRES:
        return dc->height;
    case BITSPIXEL:
        return dc->bitsPerPixel;
    default:
        return 0;
    }
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (!Inside(dc, x, y)) return CLR_INVALID;
    return gdi::ColorOfRaw(dc, pixfmt::Read(At(dc, x, y), dc->bitsPerPixel));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    if (!Inside(dc, x, y)) return CLR_INVALID;
    // Returns the colour actually stored: against a black and white palette, RGB(200, 200, 200) is
    // stored as white and RGB(255, 255, 255) comes back.
    const DWORD raw = gdi::RawOfColor(dc, color);
    pixfmt::Write(At(dc, x, y), dc->bitsPerPixel, raw);
    gdi::AddDrawn(dc, x, y, x + 1, y + 1);
    return gdi::ColorOfRaw(dc, raw);
}

namespace gdi {

COLORREF ColorOfRaw(HDC dc, DWORD raw) {
    if (dc->bitsPerPixel != 8) return pixfmt::ToColorRef(raw, dc->bitsPerPixel);
    // An index past the end of the palette, as with an empty one, reads as black.
    return static_cast<int>(raw) < dc->paletteSize ? dc->palette[raw] : RGB(0, 0, 0);
}

DWORD RawOfColor(HDC dc, COLORREF color) {
    if (dc->bitsPerPixel != 8) return pixfmt::FromColorRef(color, dc->bitsPerPixel);
    // A palette context stores the index of the nearest palette colour.
    DWORD best = 0;
    long bestDistance = -1;
    for (int i = 0; i < dc->paletteSize; ++i) {
        const long dr = long{GetRValue(dc->palette[i])} - GetRValue(color);
        const long dg = long{GetGValue(dc->palette[i])} - GetGValue(color);
        const long db = long{GetBValue(dc->palette[i])} - GetBValue(color);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<DWORD>(i);
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return best;
}

} // namespace gdi
