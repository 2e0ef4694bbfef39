/*
 * Turns the scene's layout for a W x H display into rectangles, and maps pixel positions in stored
 * frames back to reference coordinates.
 */
#include "layout.h"

#include <cstddef>

namespace artgen {

namespace {
Rect ToRect(const scene::Place& p) {
    return {p.x, p.y, p.width, p.height};
}
} // namespace

ScenePlacement PlaceScene(int W, int H) {
    const scene::SceneLayout l = scene::ComputeLayout(W, H);
    ScenePlacement p;
    p.W = W;
    p.H = H;
    p.ground = ToRect(l.ground);
    p.lowWater = ToRect(l.lowWater);
    p.hiLeft = ToRect(l.hiLeft);
    p.hiRight = ToRect(l.hiRight);
    // The frame loop draws the far-right water a second time at the left edge.
    p.hiRightAtLeft = {0, l.hiRight.y, l.hiRight.width, l.hiRight.height};
    p.mask = ToRect(l.mask);
    p.ship = ToRect(l.ship);
    return p;
}

Rect ScenePlacement::Star(int i) const {
    return ToRect(scene::StarPlace(i, W, H));
}

// e.g. px 10 of a 100-wide frame drawn into a 200-wide rect at x 50 gives sx 70; on an 800-wide
// display, 70 * 1024 / 800 = 89.6.
RefPoint StoredToRef(double px, double py, StoredSize stored, Rect onScreen, int W, int H) {
    const double sx = onScreen.x + px * onScreen.w / stored.w;
    const double sy = onScreen.y + py * onScreen.h / stored.h;
    return {sx * kRefW / W, sy * kRefH / H};
}

} // namespace artgen
