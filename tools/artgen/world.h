// The whole painted world, back to front, and the cutting of pictures out of it: every stored
// pixel is the average of several samples of the world over the area that pixel covers on the
// screen where the scene puts it.
#pragma once

#include "colour.h"
#include "layout.h"

#include <vector>

namespace artgen {

enum class Layer { Sky, Sea, FlatRock, Ship, Foreground };

struct WorldSample {
    Rgb colour;
    Layer layer;
};

// The world at a reference-layout position, at water frame `frame`; `spacing` is the distance
// between neighbouring samples (reference pixels).
WorldSample SampleWorld(double x, double y, double frame, double spacing);

// One cut picture: linear colours and, per pixel, how much of it the given layer covers.
struct Cut {
    int w = 0, h = 0;
    std::vector<Rgb> colour;
    std::vector<float> coverage;
    Rgb At(int x, int y) const { return colour[static_cast<size_t>(y * w + x)]; }
    float CoverageAt(int x, int y) const { return coverage[static_cast<size_t>(y * w + x)]; }
};

// Cuts one stored frame (size `stored`) that the scene draws into `onScreen` on a W x H display.
// `grid` samples per pixel in each direction; `coverOf` names the layer whose coverage is kept.
Cut CutFrame(StoredSize stored, Rect onScreen, int W, int H, double frame, int grid, Layer coverOf);

} // namespace artgen
