// The scene's pictures, each cut from the painted world through the placement the scene gives it,
// and encoded in the format the scene expects.
#pragma once

#include "composite.h"
#include "picture.h"

namespace artgen {

constexpr Rgb8 kMaskKey{254, 14, 2};
constexpr Rgb8 kShipKey{255, 15, 3};
constexpr int kJpegQuality = 85;
// The background holds the moon's face and the smooth sky: at the water's quality both show the
// coder's 8 x 8 blocks.
constexpr int kGroundJpegQuality = 95;

// The background: 1024 x 513, cut at 1024 x 768 where it is drawn unscaled.
Picture PaintGround();
// A water strip: all 28 frames stacked, cut at 800 x 600 where the strips are drawn unscaled.
// With ScreenEdges::Fade the sea darkens towards the 800 x 600 screen's right and bottom edges,
// which the 4:3 placements leave a column and rows short of at some display sizes.
enum class ScreenEdges { Fade, Keep };
Picture PaintWaterStrip(StoredSize stored, Rect Placement800, ScreenEdges edges);
// The figure on the rock on the mask key: 505 x 531, cut at 1024 x 768.
Picture PaintSilhouette();
// The ship on its key: 103 x 84, cut at 1024 x 768.
Picture PaintShip();

// The pictures that continue the world past the 4:3 picture on wide and tall screens, cut straight
// from the reference layout (sizes and reaches in scene/SceneLayout.h): the background from the
// left of the rock to the right of the sea; the rock left of the picture on the mask's key; the
// sea right of it and the sea below it (28 frames each); the sky above it.
Picture PaintWideGround();
Picture PaintRockLeft();
Picture PaintSeaRight();
Picture PaintSkyTop();
Picture PaintSeaBelow();

// The scene in miniature for the preview window and the dialog's product picture (154 x 116).
constexpr int kMiniatureW = 154, kMiniatureH = 116;
Picture PreviewMiniature(const Picture& scene1024);
Picture ProductMiniature(const Picture& scene1024);

// The star phases the previews show (the scene draws them at random).
std::array<int, kStarCount> PreviewStarPhases();

} // namespace artgen
