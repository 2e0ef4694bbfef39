// Reads Windows bitmaps from memory: whole BMP files and packed DIBs (a bitmap resource's
// layout: info header, colour table, bits). Called by TBitmap's loaders and by the fuzz target.
//
// Offered: 1, 4 and 8 bits per pixel with a colour table (kept as 8-bit indices), 8-bit run-length
// encoding, 24 bits and 32 bits (plain, or with the standard bit fields); bottom-up and top-down
// rows; the core, info, V4 and V5 headers. Every size is checked against the data and against
// limits before anything is allocated; on failure the output is left untouched.
#pragma once

#include "wintypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bmp {

struct Image {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;             // 8 (palette indices), 24 (B, G, R) or 32 (B, G, R, X)
    std::vector<COLORREF> palette;    // 8 bits per pixel only; 0x00BBGGRR
    int pitch = 0;                    // bytes from one row to the next, a multiple of 4
    std::vector<std::uint8_t> pixels; // rows top-down, `pitch` bytes each
};

// The largest picture accepted, per side and in pixels.
constexpr int kMaxSide = 32768;
constexpr std::int64_t kMaxPixels = std::int64_t{64} << 20;

// A BMP file starting with "BM". False with a reason in `error` when it cannot be read.
bool ReadFile(std::span<const std::uint8_t> bytes, Image& out, std::string& error);
// A packed DIB, as a bitmap resource stores it.
bool ReadPackedDib(std::span<const std::uint8_t> bytes, Image& out, std::string& error);

} // namespace bmp
