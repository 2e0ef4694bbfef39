// Where the pictures land on the screen. The world is painted in the coordinates of the 1024 x 768
// reference layout; every picture is cut from it through the very placement the scene gives that
// picture (integer formulas in the display size W x H), so neighbouring pictures meet without a
// seam at any display size.
#pragma once

#include "scene/SceneLayout.h"

#include <array>

namespace artgen {

constexpr int kRefW = 1024;
constexpr int kRefH = 768;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Stored sizes: one frame of each picture as it is kept in the executable.
struct StoredSize {
    int w, h, frames;
};
constexpr StoredSize kGroundSize{1024, 513, 1};
constexpr StoredSize kLowWaterSize{553, 139, 28};
constexpr StoredSize kHiLeftSize{421, 69, 28};
constexpr StoredSize kHiRightSize{174, 69, 28};
constexpr StoredSize kMaskSize{505, 531, 1};
constexpr StoredSize kShipSize{103, 84, 1};
constexpr StoredSize kStarSize{5, 5, 16};
constexpr int kWaterFrames = 28;
constexpr int kStarFrames = 16;
constexpr int kStarKinds = 6;
constexpr int kStarCount = scene::kStarCount;

// The scene's own star chart.
inline const std::array<int, kStarCount>& kStarX = scene::StarX; // in 1024ths of the width
inline const std::array<int, kStarCount>& kStarY = scene::StarY; // in 768ths of the height
inline const std::array<int, kStarCount>& kStarKind = scene::StarKind;

// The scene's placements on a W x H display (scene::ComputeLayout), as rectangles.
struct ScenePlacement {
    Rect ground, lowWater, hiLeft, hiRight, hiRightAtLeft, mask, ship;
    Rect Star(int i) const;
    int W = 0, H = 0;
};
ScenePlacement PlaceScene(int W, int H);

// The reference point (in 1024 x 768 coordinates) that a stored pixel position (px, py), measured
// in pixels of a stored frame of size `stored`, shows when the frame is drawn into `onScreen` on a
// W x H display.
struct RefPoint {
    double x, y;
};
RefPoint StoredToRef(double px, double py, StoredSize stored, Rect onScreen, int W, int H);

} // namespace artgen
