// The sea: a wave field seen in perspective from a little above the water, reflecting the sky,
// the moon (the glitter path) and the ship's lights. The waves repeat exactly every 28 frames:
// each wave moves a whole number of its own lengths per cycle, so frame 27 flows into frame 0 like
// any other pair.
#pragma once

#include "colour.h"

namespace artgen {

constexpr double kFocal = 1000.0;  // reference pixels
constexpr double kEyeHeight = 3.0; // metres above the water
constexpr double kCentreX = 512.0;

// The sea at a screen position below the horizon, at water frame `frame` (0..27). `spacing` is the
// distance between neighbouring samples in reference pixels: waves too fine for it are not drawn
// but roughen the reflection instead, so the far sea neither flickers nor turns to noise.
Rgb SeaRadiance(double x, double y, double frame, double spacing);

} // namespace artgen
