#include "SceneLayout.h"

namespace scene {

const std::array<int, kStarCount> StarX = {
    359, 468, 856,  480, 455, 657, 648, 506, 432,  849, 244,  57,  890, 558, 362, 446, 215, 1015,
    660, 737, 1011, 217, 177, 235, 311, 791, 577,  747, 65,   977, 737, 25,  504, 2,   805, 161,
    545, 861, 928,  832, 990, 115, 350, 770, 144,  842, 1022, 226, 120, 422, 636, 188, 0,   540,
    441, 821, 587,  994, 217, 820, 389, 396, 1015, 803, 332,  592, 70,  775, 892, 728};

const std::array<int, kStarCount> StarY = {
    16,  183, 106, 302, 23,  97,  2,   396, 358, 40,  140, 184, 96,  373, 37,  414, 72,  176,
    399, 241, 94,  202, 206, 39,  69,  248, 74,  181, 305, 3,   366, 144, 103, 135, 240, 399,
    34,  128, 23,  175, 80,  102, 227, 193, 302, 166, 318, 300, 193, 165, 26,  96,  128, 179,
    346, 275, 407, 55,  373, 263, 294, 70,  417, 279, 328, 96,  304, 271, 384, 85};

const std::array<int, kStarCount> StarKind = {3, 5, 3, 5, 5, 5, 4, 3, 5, 5, 5, 5, 2, 4, 5, 5, 1, 5,
                                              4, 5, 3, 5, 4, 5, 3, 5, 5, 5, 4, 5, 4, 5, 3, 5, 3, 5,
                                              5, 5, 5, 3, 5, 5, 2, 5, 5, 4, 5, 0, 5, 3, 3, 5, 5, 4,
                                              5, 5, 5, 4, 5, 4, 5, 2, 3, 5, 5, 5, 5, 3, 5, 5};

SceneLayout ComputeLayout(int W, int H) {
    SceneLayout l;
    l.ground = {0, 0, W, ScaleDiv(H, 513, 768)};
    l.lowWater = {ScaleDiv(W, 247, 800), ScaleDiv(H, 460, 600), ScaleDiv(W, 553, 800),
                  ScaleDiv(H, 139, 600)};
    l.hiLeft = {ScaleDiv(W, 206, 800), ScaleDiv(H, 392, 600), ScaleDiv(W, 421, 800),
                ScaleDiv(H, 69, 600)};
    l.hiRight = {ScaleDiv(W, 626, 800), ScaleDiv(H, 392, 600), ScaleDiv(W, 174, 800),
                 ScaleDiv(H, 69, 600)};
    l.mask = {0, ScaleDiv(H, 237, 768), ScaleDiv(W, 505, 1024), ScaleDiv(H, 531, 768)};
    // The ship was placed by eye on the 1024 and 1280 wide pictures; elsewhere it sits two
    // 1024ths further right so that it stays on the painted horizon.
    const int shipX = (W == 1024 || W == 1280) ? ScaleDiv(W, 687, 1024) : ScaleDiv(W, 689, 1024);
    l.ship = {shipX, ScaleDiv(H, 420, 768), ScaleDiv(W, 103, 1024), ScaleDiv(H, 84, 768)};
    return l;
}

Place StarPlace(int index, int W, int H) {
    return {ScaleDiv(W, StarX[index], 1024), ScaleDiv(H, StarY[index], 768), 5, 5};
}

} // namespace scene
