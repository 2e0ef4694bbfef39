// The foreground: the rock that fills the lower left, the figure sitting on it facing the sea, and
// the two flat rocks out in the far water. Reference-layout coordinates.
#pragma once

#include "colour.h"
#include "geometry.h"

namespace artgen {

// The rock and the figure together: what the keyed silhouette picture shows.
bool ForegroundCovers(Vec2 p);
Rgb ForegroundColour(Vec2 p);

// The rock alone, for the water next to it (shadow and wash).
const Polygon& ShoreRock();

// The two flat rocks lying low in the far water; nullptr when p is on neither.
const Polygon* FlatRockAt(Vec2 p);
Rgb FlatRockColour(Vec2 p, const Polygon& rock);
// Both flat rocks, for the wash around them.
const Polygon& FlatRock(int i);
constexpr int kFlatRockCount = 2;

} // namespace artgen
