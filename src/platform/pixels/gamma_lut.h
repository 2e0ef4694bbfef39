// Applying a gamma ramp to a colour: each 8-bit channel indexes its 16-bit ramp, whose high byte
// is the shown intensity.
#pragma once

#include "ddraw.h"

#include <array>
#include <cstdint>

namespace gammalut {

inline COLORREF Apply(const DDGAMMARAMP& ramp, COLORREF c) {
    return RGB(ramp.red[GetRValue(c)] >> 8, ramp.green[GetGValue(c)] >> 8,
               ramp.blue[GetBValue(c)] >> 8);
}

// Three 256-entry byte tables (red, green, blue) for per-pixel use in a presenter.
struct Tables {
    std::array<std::uint8_t, 256> r, g, b;
};

inline Tables Build(const DDGAMMARAMP& ramp) {
    Tables t;
    for (int i = 0; i < 256; ++i) {
        t.r[i] = static_cast<std::uint8_t>(ramp.red[i] >> 8);
        t.g[i] = static_cast<std::uint8_t>(ramp.green[i] >> 8);
        t.b[i] = static_cast<std::uint8_t>(ramp.blue[i] >> 8);
    }
    return t;
}

} // namespace gammalut
