// Where everything of the seaside picture goes for a display of W × H pixels, and the fixed star
// chart. The art was painted for 800 × 600 and 1024 × 768; every place and size is scaled from
// those with the product taken first and the quotient truncated, in 32-bit integers, so a mode
// gives the same pixels on every machine.
#pragma once

#include <array>
#include <cstdint>

namespace scene {

constexpr int kStarCount = 70;
// The form keeps room for this many stars; only the first kStarCount are used.
constexpr int kStarSlots = 200;

// Star positions in 1024ths of the width and 768ths of the height, and the picture (0 to 5) each
// one uses.
extern const std::array<int, kStarCount> StarX;
extern const std::array<int, kStarCount> StarY;
extern const std::array<int, kStarCount> StarKind;

// value × num / den in 32-bit signed arithmetic, truncating toward zero.
constexpr int ScaleDiv(int value, int num, int den) {
    static_assert(sizeof(int) == 4);
    return value * num / den;
}

struct Place {
    int x = 0;
    int y = 0;
    int width = 0; // the on-screen (stretched) size
    int height = 0;
    bool operator==(const Place&) const = default;
};

struct SceneLayout {
    Place ground;   // background: sky, moon and sea horizon
    Place lowWater; // near water, one frame
    Place hiLeft;   // far water left, one frame
    Place hiRight;  // far water right, one frame; drawn a second time at x = 0
    Place mask;     // the seated figure on the rock
    Place ship;
};

// The placements for a display of `width` × `height`.
SceneLayout ComputeLayout(int width, int height);

// Where star `index` sits; stars are never stretched (5 × 5).
Place StarPlace(int index, int width, int height);

// Frame heights in the stored strips.
constexpr int kLowWaterFrameHeight = 139;
constexpr int kHiWaterFrameHeight = 69;
constexpr int kStarFrameHeight = 5;
constexpr int kWaterFrames = 28;
constexpr int kStarFrames = 16;

} // namespace scene
