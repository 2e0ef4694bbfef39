// A finished picture in display values, top row first.
#pragma once

#include "colour.h"

#include <cstdint>
#include <vector>

namespace artgen {

struct Picture {
    int w = 0, h = 0;
    std::vector<Rgb8> px;
    Picture() = default;
    Picture(int width, int height, Rgb8 fill = {})
        : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}
    Rgb8& At(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }
    const Rgb8& At(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

// A picture of palette indices with its palette (at most 256 colours).
struct IndexedPicture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> index;
    std::vector<Rgb8> palette;
};

using Bytes = std::vector<std::uint8_t>;

} // namespace artgen
