// Storing filtered pixels (blue, green, red, coverage bytes, as SmoothScaler makes them) in a
// surface format. 16 bits are dithered with a 4 x 4 ordered pattern, so smooth gradients do not
// break into bands of the 5 and 6-bit steps; 24 and 32 bits store the bytes as they are.
#pragma once

#include "wintypes.h"

#include <cstdint>

namespace pixfmt {

struct FilteredStore {
    int bpp = 32; // 16, 24 or 32
    // A keyed copy: pixels less than half covered are left as the destination had them, and a
    // stored pixel never takes the value keyRaw (it moves by the smallest step instead), so the
    // copy can be keyed by that value again without holes or stray transparent pixels.
    bool keyed = false;
    DWORD keyRaw = 0;
};

// Stores `count` pixels of `filtered` at `dst`, the surface's pixel (x, y): the dither pattern is
// fixed to the surface, so neighbouring copies continue it.
void StoreFiltered(const FilteredStore& how, const std::uint8_t* filtered, int count,
                   std::uint8_t* dst, int x, int y);

// The 16-bit value of a colour, dithered for the surface's pixel (x, y).
DWORD Dithered565(int r, int g, int b, int x, int y);

} // namespace pixfmt
