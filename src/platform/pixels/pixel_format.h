// Pixel formats of the software surfaces: 16 bpp RGB565, 24 bpp packed B,G,R bytes and 32 bpp
// XRGB8888, all little-endian; conversions to and from COLORREF (0x00BBGGRR).
#pragma once

#include "wintypes.h"

#include <cstdint>
#include <cstring>

namespace pixfmt {

constexpr bool IsSupportedDepth(int bpp) { return bpp == 16 || bpp == 24 || bpp == 32; }
constexpr int BytesPerPixel(int bpp) { return bpp / 8; }

// The raw stored value of a colour, as GDI's SetPixel would store it.
constexpr DWORD FromColorRef(COLORREF c, int bpp) {
    const DWORD r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (bpp == 16) return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    return (r << 16) | (g << 8) | b;
}

// The colour of a raw value, as GDI's GetPixel reports it (5 and 6 bit channels widened by
// repeating their top bits).
constexpr COLORREF ToColorRef(DWORD raw, int bpp) {
    if (bpp == 16) {
        const DWORD r5 = (raw >> 11) & 0x1F, g6 = (raw >> 5) & 0x3F, b5 = raw & 0x1F;
        return RGB(static_cast<int>((r5 << 3) | (r5 >> 2)), static_cast<int>((g6 << 2) | (g6 >> 4)),
                   static_cast<int>((b5 << 3) | (b5 >> 2)));
    }
    return RGB(static_cast<int>((raw >> 16) & 0xFF), static_cast<int>((raw >> 8) & 0xFF),
               static_cast<int>(raw & 0xFF));
}

inline DWORD Read(const std::uint8_t* p, int bpp) {
    switch (bpp) {
    case 8: return p[0]; // a palette index: contexts on palette bitmaps
    case 16: return static_cast<DWORD>(p[0] | (p[1] << 8));
    case 24: return static_cast<DWORD>(p[0] | (p[1] << 8) | (p[2] << 16));
    default: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

inline void Write(std::uint8_t* p, int bpp, DWORD v) {
    switch (bpp) {
    case 8: p[0] = static_cast<std::uint8_t>(v); break;
    case 16:
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        break;
    case 24:
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
        p[2] = static_cast<std::uint8_t>(v >> 16);
        break;
    default: std::memcpy(p, &v, 4); break;
    }
}

// Rows are padded to four bytes, as DirectDraw surfaces are.
constexpr int PitchFor(int width, int bpp) { return (width * BytesPerPixel(bpp) + 3) & ~3; }

} // namespace pixfmt
