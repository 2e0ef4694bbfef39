#include "platform/pixels/filtered_store.h"

#include "platform/pixels/pixel_format.h"

#include <cstring>

namespace pixfmt {

namespace {

// The Bayer pattern's thresholds, spread over 0 .. 255 around each step's middle.
constexpr int kThreshold[4][4] = {
    {8, 136, 40, 168}, {200, 72, 232, 104}, {56, 184, 24, 152}, {248, 120, 216, 88}};

// A stored value next to `raw` of the same depth: the lowest bit of green (16 bits) or blue
// flipped, the least visible change there is.
DWORD Neighbour(DWORD raw, int bpp) {
    return bpp == 16 ? raw ^ 0x20u : raw ^ 0x01u;
}

} // namespace

DWORD Dithered565(int r, int g, int b, int x, int y) {
    const int t = kThreshold[y & 3][x & 3];
    // (v * steps + t) / 255 never passes the top step: 255 * 31 + 248 < 32 * 255.
    const DWORD r5 = static_cast<DWORD>((r * 31 + t) / 255);
    const DWORD g6 = static_cast<DWORD>((g * 63 + t) / 255);
    const DWORD b5 = static_cast<DWORD>((b * 31 + t) / 255);
    return (r5 << 11) | (g6 << 5) | b5;
}

void StoreFiltered(const FilteredStore& how, const std::uint8_t* filtered, int count,
                   std::uint8_t* dst, int x, int y) {
    if (!how.keyed && how.bpp == 32) {
        // Most of the pixels: the big opaque pictures at 32 bits, a word each, top byte clear.
        for (int i = 0; i < count; ++i) {
            std::uint32_t v;
            std::memcpy(&v, filtered + static_cast<size_t>(i) * 4, 4);
            v &= 0x00FFFFFFu;
            std::memcpy(dst + static_cast<size_t>(i) * 4, &v, 4);
        }
        return;
    }
    if (!how.keyed && how.bpp == 24) {
        for (int i = 0; i < count; ++i, filtered += 4, dst += 3) {
            dst[0] = filtered[0];
            dst[1] = filtered[1];
            dst[2] = filtered[2];
        }
        return;
    }
    const size_t bytes = static_cast<size_t>(BytesPerPixel(how.bpp));
    for (int i = 0; i < count; ++i, filtered += 4, dst += bytes) {
        if (how.keyed && filtered[3] < 128) continue;
        DWORD raw;
        if (how.bpp == 16)
            raw = Dithered565(filtered[2], filtered[1], filtered[0], x + i, y);
        else
            raw = static_cast<DWORD>(filtered[0] | (filtered[1] << 8) | (filtered[2] << 16));
        if (how.keyed && raw == how.keyRaw) raw = Neighbour(raw, how.bpp);
        Write(dst, how.bpp, raw);
    }
}

} // namespace pixfmt
