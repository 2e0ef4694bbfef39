// Strict readers for the built-in pictures, for checking them: they report how a picture is
// stored (size, depth, compression, progressive coding) and its pixels, and refuse anything that
// is not exactly as a well-formed file would be.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct StoredPicture {
    int width = 0, height = 0;
    int bitsPerPixel = 0;           // 24 for JPEG
    int compression = 0;            // BMP: 0 none, 1 RLE8; JPEG: 0
    int paletteEntries = 0;         // BMP with 8 bits
    bool progressive = false;       // JPEG
    std::vector<std::uint32_t> rgb; // 0x00RRGGBB, top row first

    std::uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y * width + x)]; }
};

// A BMP of 24 bits uncompressed or 8 bits RLE8: every row run-length coded to exactly its width,
// one end-of-line per row, the end-of-bitmap after the last. The error says what is wrong.
std::optional<StoredPicture> ReadBmp(std::span<const std::uint8_t> bytes, std::string* error);
std::optional<StoredPicture> ReadJpeg(std::span<const std::uint8_t> bytes, std::string* error);

constexpr std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
}
