#include "SceneLayout.h"

#include <algorithm>
#include <cstdlib>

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

namespace {

// Quotients for the pictures that continue the world: their edges must reach the screen's edge,
// so some round up, and places left of or above the 4:3 picture are negative before clipping.
constexpr int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
constexpr int CeilDiv(int a, int b) {
    return -FloorDiv(-a, b);
}

// The 4:3 picture's own placements, the same in every mode: the formulas in its width and
// height, moved to where the picture lies.
void PlacePicture(SceneLayout& l) {
    const int X = l.picture.x, Y = l.picture.y, W = l.picture.width, H = l.picture.height;
    l.ground = {X, Y, W, ScaleDiv(H, 513, 768)};
    l.lowWater = {X + ScaleDiv(W, 247, 800), Y + ScaleDiv(H, 460, 600), ScaleDiv(W, 553, 800),
                  ScaleDiv(H, 139, 600)};
    l.hiLeft = {X + ScaleDiv(W, 206, 800), Y + ScaleDiv(H, 392, 600), ScaleDiv(W, 421, 800),
                ScaleDiv(H, 69, 600)};
    l.hiRight = {X + ScaleDiv(W, 626, 800), Y + ScaleDiv(H, 392, 600), ScaleDiv(W, 174, 800),
                 ScaleDiv(H, 69, 600)};
    l.mask = {X, Y + ScaleDiv(H, 237, 768), ScaleDiv(W, 505, 1024), ScaleDiv(H, 531, 768)};
    // The ship was placed by eye on the 1024 and 1280 wide pictures; elsewhere it sits two
    // 1024ths further right so that it stays on the painted horizon.
    const int shipX = (W == 1024 || W == 1280) ? ScaleDiv(W, 687, 1024) : ScaleDiv(W, 689, 1024);
    l.ship = {X + shipX, Y + ScaleDiv(H, 420, 768), ScaleDiv(W, 103, 1024), ScaleDiv(H, 84, 768)};
}

// Wider than 4:3: the wide background under everything, the rock on the left, the sea on the
// right, each cut to the columns the screen shows. `left` and `right` are the reference columns
// wanted past the picture's edges.
void PlaceSides(SceneLayout& l, int screenW) {
    const Place& p = l.picture;
    const int left = std::min(kSideReach, CeilDiv(p.x * 1024, p.width));
    const int right = std::min(kSideReach, CeilDiv((screenW - p.x - p.width) * 1024, p.width));
    const int x0 = p.x - CeilDiv(left * p.width, 1024);
    const int x1 = p.x + p.width + CeilDiv(right * p.width, 1024);
    l.wideGround = true;
    l.ground = {x0, p.y, x1 - x0, ScaleDiv(p.height, 513, 768)};
    l.groundCrop = {kSideReach - left, 0, left + 1024 + right, kWideGroundHeight};
    if (left > 0) {
        const int top = p.y + ScaleDiv(p.height, kRockLeftTop, 768);
        l.rockLeft = {{x0, top, p.x - x0, p.y + p.height - top},
                      {kSideReach - left, 0, left, kRockLeftHeight}};
    }
    if (right > 0) {
        // It begins a little inside the picture: the 4:3 water darkens towards a screen edge
        // that is no edge here.
        const int x = p.x + ScaleDiv(p.width, kSeaRightLeft, 1024);
        const int top = p.y + ScaleDiv(p.height, kSeaRightTop, 768);
        l.seaRight = {{x, top, x1 - x, p.y + p.height - top},
                      {0, 0, 1024 - kSeaRightLeft + right, kSeaRightHeight}};
    }
}

// Taller than 5:4: the sky above and the sea below, cut to the rows the screen shows.
void PlaceAboveAndBelow(SceneLayout& l, int screenH) {
    const Place& p = l.picture;
    const int above = std::min(kTallReach, CeilDiv(p.y * 768, p.height));
    const int below = std::min(kTallReach, CeilDiv((screenH - p.y - p.height) * 768, p.height));
    if (above > 0) {
        const int y0 = p.y - CeilDiv(above * p.height, 768);
        l.skyTop = {{p.x, y0, p.width, p.y - y0}, {0, kSkyTopHeight - above, kSkyTopWidth, above}};
    }
    if (below > 0) {
        // Like the sea on the right, it begins a little inside the picture.
        const int rows = std::min(kSeaBelowHeight, CeilDiv(768 - kSeaBelowTop + below, 2));
        const int y = p.y + ScaleDiv(p.height, kSeaBelowTop, 768);
        const int y1 = p.y + CeilDiv((kSeaBelowTop + 2 * rows) * p.height, 768);
        l.seaBelow = {{p.x, y, p.width, y1 - y}, {0, 0, kSeaBelowWidth, rows}};
    }
}

// The chart covers the 4:3 picture's sky. Further sky takes the chart again, tile by tile, every
// other tile turned half round so that no constellation is seen twice the same way up. A tile is
// the chart's width and the 420 rows its stars keep to, in reference pixels.
void PlaceStars(SceneLayout& l, int screenW, int screenH) {
    const Place& p = l.picture;
    constexpr int kTileW = 1024, kTileH = 420;
    // The chart's stars are always placed; one of the extra sky only when all of it is on the
    // screen.
    auto put = [&](int refX, int refY, int kind, bool chart) {
        const Place s{p.x + FloorDiv(refX * p.width, 1024), p.y + FloorDiv(refY * p.height, 768),
                      l.starSize, l.starSize};
        if (!chart && (s.x < 0 || s.x + s.width > screenW || s.y < 0 || s.y + s.height > screenH))
            return;
        if (l.starCount < kStarSlots) l.stars[static_cast<size_t>(l.starCount++)] = {s, kind};
    };
    for (int i = 0; i < kStarCount; ++i)
        put(StarX[i], StarY[i], StarKind[i], true);
    // Nearest tiles first, so that only the farthest sky goes without once the slots are full.
    for (int ring = 1; ring <= 6; ++ring) {
        for (int j = 0; j >= -ring; --j) {
            for (int t = -ring; t <= ring; ++t) {
                if (std::abs(t) + std::abs(j) != ring) continue;
                const bool turned = (t + j) % 2 != 0;
                for (int i = 0; i < kStarCount; ++i) {
                    const int x = turned ? kTileW - 1 - StarX[i] : StarX[i];
                    const int y = turned ? kTileH - 1 - StarY[i] : StarY[i];
                    put(x + kTileW * t, y + kTileH * j, StarKind[i], false);
                }
            }
        }
    }
}

} // namespace

SceneLayout ComputeLayout(int W, int H) {
    SceneLayout l;
    const bool wide = 3 * W > 4 * H; // wider than 4:3
    const bool tall = 4 * W < 5 * H; // narrower than 5:4
    if (wide) {
        const int width = ScaleDiv(H, 4, 3);
        l.picture = {(W - width) / 2, 0, width, H};
    } else if (tall) {
        const int height = ScaleDiv(W, 3, 4);
        l.picture = {0, (H - height) / 2, W, height};
    } else {
        l.picture = {0, 0, W, H};
    }
    PlacePicture(l);
    if (wide) PlaceSides(l, W);
    if (tall) PlaceAboveAndBelow(l, H);

    // Stars, text and pen were made for screens up to about 1920 × 1080; on larger pictures they
    // would shrink to specks, so from 1440 rows of picture up they grow with it.
    const int rows = l.picture.height;
    if (rows >= 1440) {
        l.starSize = ScaleDiv(5, rows, 768);
        l.penWidth = (rows + 384) / 768;
        l.textPixels = ScaleDiv(13, rows, 768);
    }
    PlaceStars(l, W, H);
    return l;
}

Place StarPlace(int index, int W, int H) {
    return {ScaleDiv(W, StarX[index], 1024), ScaleDiv(H, StarY[index], 768), 5, 5};
}

} // namespace scene
