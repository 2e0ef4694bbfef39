#include "pictures.h"

#include "sky.h"
#include "world.h"

#include <cstdio>

namespace artgen {

namespace {

Picture ToPicture(const Cut& cut) {
    Picture p(cut.w, cut.h);
    for (size_t i = 0; i < cut.colour.size(); ++i)
        p.px[i] = ToDisplay(cut.colour[i]);
    return p;
}

// A keyed picture keeps the pixels that the layer mostly covers; the rest become the key. Edge
// pixels carry the world behind them blended in, which smooths the outline on the scene's own
// background. A colour that happens to land on the key is nudged off it.
Picture Keyed(const Cut& cut, Rgb8 key, float threshold) {
    Picture p(cut.w, cut.h, key);
    for (size_t i = 0; i < cut.colour.size(); ++i) {
        if (cut.coverage[i] < threshold) continue;
        Rgb8 c = ToDisplay(cut.colour[i]);
        if (c == key) c.g = static_cast<std::uint8_t>(c.g ^ 1);
        p.px[i] = c;
    }
    return p;
}

// At some display sizes the placements leave the screen's last column and bottom rows to no
// picture at all. The sea darkens towards the screen's right and bottom edges, so that the black
// there continues it instead of cutting it off with a hard line. `onScreen` is where the cut is
// drawn on a W x H display.
void FadeSeaTowardsScreenEdges(Cut& cut, Rect onScreen, int W, int H) {
    const double reach = 14.0 * W / 800, rise = 12.0 * H / 600;
    for (int py = 0; py < cut.h; ++py) {
        const double y = onScreen.y + (py + 0.5) * onScreen.h / cut.h;
        if (y * kRefH / H < kHorizonY) continue;
        for (int px = 0; px < cut.w; ++px) {
            const double x = onScreen.x + (px + 0.5) * onScreen.w / cut.w;
            const double fade = Smoothstep(0, reach, W - x) * Smoothstep(0, rise, H - y);
            Rgb& c = cut.colour[static_cast<size_t>(py * cut.w + px)];
            c = c * fade;
        }
    }
}

} // namespace

Picture PaintGround() {
    const ScenePlacement at = PlaceScene(kRefW, kRefH);
    Cut cut = CutFrame(kGroundSize, at.ground, kRefW, kRefH, 0, 4, Layer::Sky);
    FadeSeaTowardsScreenEdges(cut, at.ground, kRefW, kRefH);
    return ToPicture(cut);
}

Picture PaintWaterStrip(StoredSize stored, Rect placement800, ScreenEdges edges) {
    Picture strip(stored.w, stored.h * stored.frames);
    for (int f = 0; f < stored.frames; ++f) {
        Cut cut = CutFrame(stored, placement800, 800, 600, f, 3, Layer::Sea);
        if (edges == ScreenEdges::Fade) FadeSeaTowardsScreenEdges(cut, placement800, 800, 600);
        const Picture frame = ToPicture(cut);
        std::copy(frame.px.begin(), frame.px.end(),
                  strip.px.begin() + static_cast<long>(f) * stored.w * stored.h);
    }
    return strip;
}

Picture PaintSilhouette() {
    const ScenePlacement at = PlaceScene(kRefW, kRefH);
    return Keyed(CutFrame(kMaskSize, at.mask, kRefW, kRefH, 0, 4, Layer::Foreground), kMaskKey,
                 0.5f);
}

Picture PaintShip() {
    const ScenePlacement at = PlaceScene(kRefW, kRefH);
    return Keyed(CutFrame(kShipSize, at.ship, kRefW, kRefH, 0, 4, Layer::Ship), kShipKey, 0.4f);
}

namespace {

// A picture of `stored` pixels showing the reference rectangle `area`, `frames` frames of the sea
// stacked top to bottom.
Picture PaintArea(StoredSize stored, Rect area, int grid, Layer coverOf) {
    Picture strip(stored.w, stored.h * stored.frames);
    for (int f = 0; f < stored.frames; ++f) {
        const Picture frame = ToPicture(CutFrame(stored, area, kRefW, kRefH, f, grid, coverOf));
        std::copy(frame.px.begin(), frame.px.end(),
                  strip.px.begin() + static_cast<long>(f) * stored.w * stored.h);
    }
    return strip;
}

} // namespace

Picture PaintWideGround() {
    return PaintArea({scene::kWideGroundWidth, scene::kWideGroundHeight, 1},
                     {-scene::kSideReach, 0, scene::kWideGroundWidth, scene::kWideGroundHeight}, 4,
                     Layer::Sky);
}

Picture PaintRockLeft() {
    const Rect area{-scene::kSideReach, scene::kRockLeftTop, scene::kRockLeftWidth,
                    scene::kRockLeftHeight};
    const StoredSize stored{scene::kRockLeftWidth, scene::kRockLeftHeight, 1};
    return Keyed(CutFrame(stored, area, kRefW, kRefH, 0, 4, Layer::Foreground), kMaskKey, 0.5f);
}

Picture PaintSeaRight() {
    return PaintArea(
        {scene::kSeaRightWidth, scene::kSeaRightHeight, kWaterFrames},
        {scene::kSeaRightLeft, scene::kSeaRightTop, scene::kSeaRightWidth, scene::kSeaRightHeight},
        3, Layer::Sea);
}

Picture PaintSkyTop() {
    return PaintArea({scene::kSkyTopWidth, scene::kSkyTopHeight, 1},
                     {0, -scene::kSkyTopHeight, scene::kSkyTopWidth, scene::kSkyTopHeight}, 4,
                     Layer::Sky);
}

Picture PaintSeaBelow() {
    return PaintArea(
        {scene::kSeaBelowWidth, scene::kSeaBelowHeight, kWaterFrames},
        {0, scene::kSeaBelowTop, 2 * scene::kSeaBelowWidth, 2 * scene::kSeaBelowHeight}, 3,
        Layer::Sea);
}

Picture PreviewMiniature(const Picture& scene) {
    return Shrink(scene, 0, 0, scene.w, scene.h, kMiniatureW, kMiniatureH);
}

Picture ProductMiniature(const Picture& scene) {
    // Closer in: the figure, the moon and the ship.
    const int w = 820, h = w * kMiniatureH / kMiniatureW;
    return Shrink(scene, 40, scene.h - h, w, h, kMiniatureW, kMiniatureH);
}

std::array<int, kStarCount> PreviewStarPhases() {
    std::array<int, kStarCount> phase{};
    for (int i = 0; i < kStarCount; ++i)
        phase[static_cast<size_t>(i)] = (i * 7) % 15;
    return phase;
}

} // namespace artgen
