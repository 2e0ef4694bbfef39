// The night sky: a gradient from the horizon glow to deep blue, the moon with its halo, and thin
// moonlit clouds. Positions are reference-layout pixels; the sea also looks up into this sky
// through its reflections.
#pragma once

#include "colour.h"

namespace artgen {

constexpr double kHorizonY = 497.0;
constexpr double kMoonX = 620.0;
constexpr double kMoonY = 268.0;
constexpr double kMoonRadius = 34.0;
// The moon's light as the disc sends it, before the display's shoulder.
Rgb MoonDiscRadiance();

// The sky at a screen position. With `withMoonDisc` false the disc is left out (the sea reflects
// the disc as glitter of its own, see sea.h), the halo and clouds stay.
Rgb SkyRadiance(double x, double y, bool withMoonDisc);

} // namespace artgen
