// The six star pictures: a small cross of light, 16 frames of 5 x 5 stacked top to bottom, on the
// stars' key red. Kinds 0, 1 and 2 (one, one and three stars in the sky) are the brightest, kind 5
// (most of the sky) the faintest, and each kind twinkles in a rhythm of its own.
#pragma once

#include "picture.h"

namespace artgen {

constexpr Rgb8 kStarKey{255, 20, 2};

Picture PaintStarStrip(int kind);
// How bright the kind's star is in each frame (0..1), the rhythm of its twinkle.
double StarBrightness(int kind, int frame);

} // namespace artgen
