// The software blitter: colour fills and BltFast copies, plain or through a source colour key.
#include "pixel_format.h"
#include "soft_surface.h"

#include <cstring>

struct BlitCache {};

void BlitCacheDeleter::operator()(BlitCache* cache) const { delete cache; }

namespace {

std::uint8_t* Row(SoftSurface& s, int y) {
    return s.Pixels() + static_cast<size_t>(y) * static_cast<size_t>(s.Pitch());
}

} // namespace

// Fills rect with the raw pixel value, row by row; nothing clips rect, so it must lie inside the
// surface. A raw value of zero is written with memset over the row span, since a zero pixel is
// zero bytes at every depth; any other value is written pixel by pixel through pixfmt::Write.
void SoftFill(SoftSurface& dst, const RECT& rect, DWORD raw) {
    const int bpp = dst.BitsPerPixel();
    const int bytes = pixfmt::BytesPerPixel(bpp);
    const int w = rect.right - rect.left;
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::uint8_t* p = Row(dst, y) + static_cast<size_t>(rect.left) * bytes;
        if (raw == 0) {
            std::memset(p, 0, static_cast<size_t>(w) * bytes);
            continue;
        }
        for (int x = 0; x < w; ++x) pixfmt::Write(p + static_cast<size_t>(x) * bytes, bpp, raw);
    }
    dst.Touch();
}

// Copies rect of src to (x, y) in dst, reading both at dst's depth, so the two must share a pixel
// format; nothing clips either rectangle. Unkeyed rows use memmove, which stays correct when
// source and destination overlap within a row. Keyed copies leave every destination pixel whose
// source value equals src's colour key as it was.
void SoftBltFast(SoftSurface& dst, int x, int y, SoftSurface& src, const RECT& rect, bool keyed) {
    const int bpp = dst.BitsPerPixel();
    const int bytes = pixfmt::BytesPerPixel(bpp);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    const DWORD key = src.ColorKey();
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* s = Row(src, rect.top + row) + static_cast<size_t>(rect.left) * bytes;
        std::uint8_t* d = Row(dst, y + row) + static_cast<size_t>(x) * bytes;
        if (!keyed) {
            std::memmove(d, s, static_cast<size_t>(w) * bytes);
            continue;
        }
        for (int col = 0; col < w; ++col) {
            const DWORD v = pixfmt::Read(s + static_cast<size_t>(col) * bytes, bpp);
            if (v != key) pixfmt::Write(d + static_cast<size_t>(col) * bytes, bpp, v);
        }
    }
    dst.Touch();
}
