// The ship on the horizon: a small two-masted sailing ship in silhouette with warm lit windows.
// Reference-layout coordinates; its picture is cut at (687, 420), 103 x 84.
#pragma once

#include "colour.h"
#include "geometry.h"

#include <vector>

namespace artgen {

constexpr double kShipLeft = 687;
constexpr double kShipTop = 420;

bool ShipCovers(Vec2 p);
Rgb ShipColour(Vec2 p);

// A lit window or lantern: where it is and the light it sends, for its glow in the air and its
// streak on the water.
struct ShipLight {
    Vec2 at;
    double radius;
    Rgb radiance;
};
const std::vector<ShipLight>& ShipLights();
// The soft glow around the lights in the night air.
Rgb ShipGlow(Vec2 p);

} // namespace artgen
