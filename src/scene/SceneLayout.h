// Where everything of the seaside picture goes for a display of W × H pixels, and the fixed star
// chart. The art was painted for 800 × 600 and 1024 × 768; every place and size is scaled from
// those with the product taken first and the quotient truncated, in 32-bit integers, so a mode
// gives the same pixels on every machine.
//
// Displays from 5:4 to 4:3 stretch the picture over the whole screen. Wider displays keep a 4:3
// picture as high as the screen in the middle and continue the world sideways from the wide
// pictures; taller ones keep it as wide as the screen and continue the sky upwards and the sea
// downwards. Nothing is ever drawn out of shape there.
#pragma once

#include <array>
#include <cstdint>

namespace scene {

constexpr int kStarCount = 70;
// The form keeps room for this many stars. The chart's kStarCount are the stars of the 4:3
// picture; a wide or tall screen fills its extra sky with more from the same chart.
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

// The part of a stored picture (of each frame of a strip) that is shown, in its own pixels.
struct Crop {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Crop&) const = default;
};

// A picture that continues the world past the 4:3 picture's edges, cut to what the screen shows.
struct Extension {
    Place place; // on the screen; an empty place is not drawn
    Crop crop;
    bool Shown() const { return place.width > 0 && place.height > 0; }
};

// The pictures that continue the world, in pixels of their stored frames. They are cut from the
// same painted world as the 4:3 pictures, one stored pixel per pixel of the 1024 × 768 picture
// (the sea below at half that). kSideReach and kTallReach say how far they reach past the 4:3
// picture: enough for 2.4 : 1 and for 9 : 16.
constexpr int kSideReach = 416;        // reference pixels left and right of the picture
constexpr int kTallReach = 576;        // reference pixels above and below the picture
constexpr int kWideGroundWidth = 1856; // the background from -416 to 1440
constexpr int kWideGroundHeight = 513; //   and from 0 to 513
constexpr int kRockLeftTop = 400;      // the rock left of the picture: -416 to 0, 400 to 768
constexpr int kRockLeftWidth = 416;
constexpr int kRockLeftHeight = 368;
constexpr int kSeaRightLeft = 1000; // the sea right of the picture: 1000 to 1440
constexpr int kSeaRightTop = 500;   //   and 500 to 768, 28 frames
constexpr int kSeaRightWidth = 440;
constexpr int kSeaRightHeight = 268;
constexpr int kSkyTopWidth = 1024; // the sky above the picture: 0 to 1024, -576 to 0
constexpr int kSkyTopHeight = 576;
constexpr int kSeaBelowTop = 752;   // the sea below the picture: 0 to 1024, 752 to 1344,
constexpr int kSeaBelowWidth = 512; //   stored at half size, 28 frames
constexpr int kSeaBelowHeight = 296;

struct Star {
    Place place;
    int kind = 0;
    bool operator==(const Star&) const = default;
};

struct SceneLayout {
    // Where the 4:3 picture lies: the whole screen from 5:4 to 4:3.
    Place picture;
    Place ground;   // background: sky, moon and sea horizon
    Place lowWater; // near water, one frame
    Place hiLeft;   // far water left, one frame
    Place hiRight;  // far water right, one frame; drawn a second time at picture.x
    Place mask;     // the seated figure on the rock
    Place ship;
    // On a wide screen the background is the wide one, cut to the screen (groundCrop).
    bool wideGround = false;
    Crop groundCrop;
    Extension rockLeft; // wide screens
    Extension seaRight; // wide screens
    Extension skyTop;   // tall screens
    Extension seaBelow; // tall screens
    // The chart's stars first, in its order; then the stars of the extra sky.
    int starCount = 0;
    std::array<Star, kStarSlots> stars{};
    // The edge of a star sprite (5 × 5 as stored), and the growth of the frame-rate text and of
    // the clock's pen: from 2560 × 1440 up they grow with the picture.
    int starSize = 5;
    int penWidth = 1;
    int textPixels = 13;
};

// The placements for a display of `width` × `height`.
SceneLayout ComputeLayout(int width, int height);

// Where star `index` of the chart sits on a 4:3 picture of `width` × `height`, 5 × 5.
Place StarPlace(int index, int width, int height);

// Frame heights in the stored strips.
constexpr int kLowWaterFrameHeight = 139;
constexpr int kHiWaterFrameHeight = 69;
constexpr int kStarFrameHeight = 5;
constexpr int kWaterFrames = 28;
constexpr int kStarFrames = 16;

} // namespace scene
