// Decodes JPEG pictures (baseline and progressive) from memory with libjpeg. Called by
// TJPEGImage and by the fuzz target.
//
// A libjpeg error, and any warning about corrupt or missing data (a truncated file, for one), stops
// the decoding with libjpeg's own message; nothing is printed and the process never exits. Sizes
// are checked against limits before anything is allocated; on failure the output is left untouched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace jpeg {

struct Info {
    int width = 0;
    int height = 0;
    bool progressive = false;
};

struct Image {
    int width = 0;
    int height = 0;
    int pitch = 0;                    // bytes from one row to the next, a multiple of 4
    std::vector<std::uint8_t> pixels; // rows top-down, B, G, R bytes per pixel
};

// The largest picture accepted, per side and in pixels.
constexpr int kMaxSide = 32768;
constexpr std::int64_t kMaxPixels = std::int64_t{64} << 20;

// Reads the headers only. False with libjpeg's message (or ours) in `error`.
bool ReadInfo(std::span<const std::uint8_t> bytes, Info& out, std::string& error);
// Decodes the whole picture.
bool Read(std::span<const std::uint8_t> bytes, Image& out, std::string& error);

} // namespace jpeg
