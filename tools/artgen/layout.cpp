#include "layout.h"

#include <cstddef>

namespace artgen {

const std::array<int, kStarCount> kStarX = {
    359, 468, 856,  480, 455, 657, 648, 506, 432,  849, 244,  57,  890, 558, 362, 446, 215, 1015,
    660, 737, 1011, 217, 177, 235, 311, 791, 577,  747, 65,   977, 737, 25,  504, 2,   805, 161,
    545, 861, 928,  832, 990, 115, 350, 770, 144,  842, 1022, 226, 120, 422, 636, 188, 0,   540,
    441, 821, 587,  994, 217, 820, 389, 396, 1015, 803, 332,  592, 70,  775, 892, 728};
const std::array<int, kStarCount> kStarY = {
    16,  183, 106, 302, 23,  97,  2,   396, 358, 40,  140, 184, 96,  373, 37,  414, 72,  176,
    399, 241, 94,  202, 206, 39,  69,  248, 74,  181, 305, 3,   366, 144, 103, 135, 240, 399,
    34,  128, 23,  175, 80,  102, 227, 193, 302, 166, 318, 300, 193, 165, 26,  96,  128, 179,
    346, 275, 407, 55,  373, 263, 294, 70,  417, 279, 328, 96,  304, 271, 384, 85};
const std::array<int, kStarCount> kStarKind = {3, 5, 3, 5, 5, 5, 4, 3, 5, 5, 5, 5, 2, 4, 5, 5, 1, 5,
                                               4, 5, 3, 5, 4, 5, 3, 5, 5, 5, 4, 5, 4, 5, 3, 5, 3, 5,
                                               5, 5, 5, 3, 5, 5, 2, 5, 5, 4, 5, 0, 5, 3, 3, 5, 5, 4,
                                               5, 5, 5, 4, 5, 4, 5, 2, 3, 5, 5, 5, 5, 3, 5, 5};

ScenePlacement PlaceScene(int W, int H) {
    ScenePlacement p;
    p.W = W;
    p.H = H;
    p.ground = {0, 0, W, H * 513 / 768};
    p.lowWater = {W * 247 / 800, H * 460 / 600, W * 553 / 800, H * 139 / 600};
    p.hiLeft = {W * 206 / 800, H * 392 / 600, W * 421 / 800, H * 69 / 600};
    p.hiRight = {W * 626 / 800, H * 392 / 600, W * 174 / 800, H * 69 / 600};
    // The frame loop draws the far-right water a second time at the left edge.
    p.hiRightAtLeft = {0, H * 392 / 600, W * 174 / 800, H * 69 / 600};
    p.mask = {0, H * 237 / 768, W * 505 / 1024, H * 531 / 768};
    const int shipX = (W == 1024 || W == 1280) ? W * 687 / 1024 : W * 689 / 1024;
    p.ship = {shipX, H * 420 / 768, W * 103 / 1024, H * 84 / 768};
    return p;
}

Rect ScenePlacement::Star(int i) const {
    return {W * kStarX[static_cast<std::size_t>(i)] / 1024,
            H * kStarY[static_cast<std::size_t>(i)] / 768, 5, 5};
}

RefPoint StoredToRef(double px, double py, StoredSize stored, Rect onScreen, int W, int H) {
    const double sx = onScreen.x + px * onScreen.w / stored.w;
    const double sy = onScreen.y + py * onScreen.h / stored.h;
    return {sx * kRefW / W, sy * kRefH / H};
}

} // namespace artgen
