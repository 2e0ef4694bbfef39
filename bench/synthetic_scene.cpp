/*
 * Builds the benchmark pictures as 24-bit bitmaps pixel by pixel: Fill walks every row and column
 * and stores the colour a per-picture function returns, so each picture depends only on
 * coordinates plus, for sky and water, a fixed-seed random stream. Keyed pictures return their key
 * colour outside the drawn shape, and TransparentShare counts the pixels matching the top-left
 * one.
 */
#include "synthetic_scene.h"

#include "platform/pixels/pixel_format.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

namespace bench {

namespace {

void Fill(TBitmap& b, int w, int h, const std::function<COLORREF(int, int)>& colour) {
    b.SetPixelFormat(pf24bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(b.GetScanLine(y));
        for (int x = 0; x < w; ++x)
            pixfmt::Write(row + static_cast<size_t>(x) * 3, 24,
                          pixfmt::FromColorRef(colour(x, y), 24));
    }
}

bool InEllipse(int x, int y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

} // namespace

void MakeGround(TBitmap& b) {
    // A fixed seed, drawn once per pixel in row order, gives the same sky every run.
    std::mt19937 rng(1);
    Fill(b, 1024, 513, [&](int x, int y) {
        const int n = static_cast<int>(rng() % 6);
        return RGB(10 + y / 20 + n, 20 + y / 10 + n, 60 + y / 6 + (x & 7));
    });
}

void MakeWater(TBitmap& b, int width, int frameHeight) {
    std::mt19937 rng(2);
    // All 28 frames are stacked in one strip, frameHeight rows each, e.g. 139*28 = 3892 rows.
    Fill(b, width, frameHeight * 28, [&](int x, int y) {
        const int wave = static_cast<int>(20 * std::sin((x + y * 3) * 0.05));
        return RGB(10, 30 + wave + static_cast<int>(rng() % 8), 80 + wave);
    });
}

void MakeSilhouette(TBitmap& b) {
    // A rock filling the lower left, and a figure seated on it with knees drawn up.
    Fill(b, 505, 531, [](int x, int y) {
        // Rock lies below a diagonal from y 352 at x 0 to y 252 at x 300, and left of an edge
        // running from x 436 at y 352 to x 480 at the bottom.
        const bool rock = y > 352 - x / 3 && x < 480 - (531 - y) / 4;
        const bool figure = InEllipse(x, y, 230, 118, 26, 30) ||  // head
                            InEllipse(x, y, 222, 230, 58, 100) || // back and body
                            InEllipse(x, y, 292, 265, 70, 34) ||  // knees
                            InEllipse(x, y, 330, 320, 22, 60);    // shins
        if (!rock && !figure) return kSilhouetteKey;
        return RGB(8 + (x * y) % 5, 10 + (x + y) % 7, 18 + x % 4);
    });
}

void MakeShip(TBitmap& b) {
    Fill(b, 103, 84, [](int x, int y) {
        const bool hull = y >= 62 && y < 78 && x > 8 + (y - 62) && x < 95 - (y - 62);
        const bool mast = (x == 40 || x == 62) && y > 8 && y < 62;
        const bool sail = (y > 14 && y < 58 && x > 26 && x < 40 + (y - 14) / 4) ||
                          (y > 20 && y < 58 && x > 50 && x < 62 + (y - 20) / 4);
        if (!hull && !mast && !sail) return kShipKey;
        if (hull && y == 66 && (x == 30 || x == 31)) return RGB(255, 200, 90); // a lit window
        return RGB(12, 14, 20);
    });
}

void MakeStar(TBitmap& b, int kind) {
    Fill(b, 5, 80, [kind](int x, int y) {
        // Frames are five rows each; the cross is the middle column and row without their end
        // pixels.
        const int frame = y / 5, fy = y % 5;
        const bool cross = (x == 2 && fy > 0 && fy < 4) || (fy == 2 && x > 0 && x < 4);
        if (!cross) return kStarKey;
        // Brightness falls with kind and cycles with frame: kind 2, frame 3 gives 255 - 60 - 15 =
        // 180.
        const int level = 255 - kind * 30 - (frame * (kind + 3)) % 40;
        return RGB(level, level, level);
    });
}

double TransparentShare(TBitmap& b) {
    TCanvas* c = b.GetCanvas();
    const TColor key = c->GetPixels(0, 0);
    long n = 0;
    for (int y = 0; y < b.GetHeight(); ++y)
        for (int x = 0; x < b.GetWidth(); ++x)
            n += c->GetPixels(x, y) == key;
    return static_cast<double>(n) / (static_cast<double>(b.GetWidth()) * b.GetHeight());
}

} // namespace bench
