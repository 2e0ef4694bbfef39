#include "pictures.h"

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

} // namespace

Picture PaintGround() {
    const ScenePlacement at = PlaceScene(kRefW, kRefH);
    return ToPicture(CutFrame(kGroundSize, at.ground, kRefW, kRefH, 0, 4, Layer::Sky));
}

Picture PaintWaterStrip(StoredSize stored, Rect placement800) {
    Picture strip(stored.w, stored.h * stored.frames);
    for (int f = 0; f < stored.frames; ++f) {
        const Picture frame = ToPicture(CutFrame(stored, placement800, 800, 600, f, 3, Layer::Sea));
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
