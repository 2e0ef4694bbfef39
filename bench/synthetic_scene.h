// Pictures with the sizes, frame layouts and key colours of the scene's art, made from code so that
// the benchmarks do not depend on the art: smooth sky, noisy water, a seated figure on a rock on a
// flat red, a ship, cross-shaped stars.
#pragma once

#include "platform/vcl/vcl_graphics.h"

namespace bench {

constexpr COLORREF kSilhouetteKey = RGB(254, 14, 2);
constexpr COLORREF kShipKey = RGB(255, 15, 3);
constexpr COLORREF kStarKey = RGB(255, 20, 2);

void MakeGround(TBitmap& b);                            // 1024 x 513
void MakeWater(TBitmap& b, int width, int frameHeight); // 28 frames
void MakeSilhouette(TBitmap& b);                        // 505 x 531, keyed
void MakeShip(TBitmap& b);                              // 103 x 84, keyed
void MakeStar(TBitmap& b, int kind);                    // 5 x 80, 16 frames, keyed

// The share of a picture's pixels that have its top-left pixel's colour.
double TransparentShare(TBitmap& b);

} // namespace bench
