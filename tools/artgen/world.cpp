/*
 * Lays out the world from front to back and cuts stored pictures from it. SampleWorld returns the
 * first layer that claims a point: foreground, ship, sky above the horizon (with the ship's glow
 * added), flat rock, then sea. CutFrame supersamples each stored pixel on a grid by grid pattern,
 * maps each sample to reference coordinates, and averages the colours. It also records what share
 * of the samples fell on one chosen layer.
 */
#include "world.h"

#include "sea.h"
#include "ship.h"
#include "shore.h"
#include "sky.h"

namespace artgen {

// The order of the tests decides what hides what, so rocks and sea are only ever reached below
// kHorizonY.
WorldSample SampleWorld(double x, double y, double frame, double spacing) {
    const Vec2 p{x, y};
    if (ForegroundCovers(p)) return {ForegroundColour(p), Layer::Foreground};
    if (ShipCovers(p)) return {ShipColour(p), Layer::Ship};
    if (y < kHorizonY) return {SkyRadiance(x, y, true) + ShipGlow(p), Layer::Sky};
    if (const Polygon* rock = FlatRockAt(p)) return {FlatRockColour(p, *rock), Layer::FlatRock};
    return {SeaRadiance(x, y, frame, spacing), Layer::Sea};
}

Cut CutFrame(StoredSize stored, Rect onScreen, int W, int H, double frame, int grid,
             Layer coverOf) {
    Cut cut;
    cut.w = stored.w;
    cut.h = stored.h;
    cut.colour.resize(static_cast<size_t>(stored.w * stored.h));
    cut.coverage.resize(cut.colour.size());
    // Size of one stored pixel in reference pixels, to tell the sea how fine the samples are.
    const double pixel = static_cast<double>(onScreen.w) / stored.w * kRefW / W;
    // With 100 stored pixels drawn 200 wide on a kRefW display, pixel is 2; a grid of 4 gives a
    // spacing of 0.5.
    const double spacing = pixel / grid;
    for (int py = 0; py < stored.h; ++py) {
        for (int px = 0; px < stored.w; ++px) {
            Rgb sum;
            int covered = 0;
            for (int j = 0; j < grid; ++j) {
                for (int i = 0; i < grid; ++i) {
                    // Samples sit at the centres of the grid's cells: with a grid of 2, the
                    // offsets are 0.25 and 0.75.
                    const RefPoint r = StoredToRef(px + (i + 0.5) / grid, py + (j + 0.5) / grid,
                                                   stored, onScreen, W, H);
                    const WorldSample s = SampleWorld(r.x, r.y, frame, spacing);
                    sum += s.colour;
                    covered += s.layer == coverOf;
                }
            }
            const auto idx = static_cast<size_t>(py * stored.w + px);
            cut.colour[idx] = sum * (1.0 / (grid * grid));
            // For example, 3 of 4 samples on coverOf gives a coverage of 0.75.
            cut.coverage[idx] = static_cast<float>(covered) / static_cast<float>(grid * grid);
        }
    }
    return cut;
}

} // namespace artgen
