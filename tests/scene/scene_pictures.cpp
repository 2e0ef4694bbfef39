/*
 * Replaces the program's picture resources with generated ones whose every pixel is known, so the
 * scene tests can tell sprites, frames and key colours apart on the screen. Each animation is a
 * vertical strip of equal frames whose red channel steps by 8 per frame, while green and blue tell
 * the sprites apart. Install writes the overrides once per process, and Near compares colours
 * channel by channel.
 */
#include "scene_pictures.h"

#include "platform/resources/resources.h"
#include "support/picture_bytes.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

namespace scenepics {

// Frame 27, the last of a 28-frame strip, has red 16 + 216 = 232, so every frame fits in one byte
// and differs by 8 from its neighbours.
COLORREF LowWater(int frame) {
    return RGB(16 + 8 * frame, 96, 40);
}
COLORREF HiLeft(int frame) {
    return RGB(16 + 8 * frame, 160, 40);
}
COLORREF HiRight(int frame) {
    return RGB(16 + 8 * frame, 224, 40);
}
COLORREF GroundWide(int x) {
    // A ramp 8 columns either side of the picture's edges, so that a smooth scale meets only
    // colours the picture has.
    const int from = std::min(std::abs(x - 416), std::abs(x - 1440));
    const bool inside = x >= 416 && x < 1440;
    if (from >= 8) return inside ? kGround : kGroundBeyond;
    // Worked through: column 410 lies 6 outside, so t = 2; column 416 lies on the edge, so t = 8,
    // half and half; column 423 lies 7 inside, so t = 15.
    const int t = inside ? 8 + from : 8 - from; // 0..16 from beyond to ground
    auto mix = [t](int a, int b) { return a + (b - a) * t / 16; };
    return RGB(mix(GetRValue(kGroundBeyond), GetRValue(kGround)),
               mix(GetGValue(kGroundBeyond), GetGValue(kGround)),
               mix(GetBValue(kGroundBeyond), GetBValue(kGround)));
}
COLORREF SeaRight(int frame) {
    return RGB(16 + 8 * frame, 40, 160);
}
COLORREF SeaBelow(int frame) {
    return RGB(16 + 8 * frame, 40, 224);
}
COLORREF Star(int kind, int frame) {
    return RGB(40 * kind, 8 + 15 * frame, 200);
}

// The static flag makes the later calls, one from each test's SetUp, do nothing.
void Install() {
    static bool done = false;
    if (done) return;
    done = true;
    resources::Override("Image1ground", testpic::Jpeg(
                                            1024, 513, [](int, int) { return kGround; }, true));
    // Every water and sea strip holds 28 frames: 3892 / 139, 1932 / 69, 7504 / 268 and 8288 / 296,
    // and y divided by the frame height picks the colour.
    resources::Override("Image1lowwater",
                        testpic::Jpeg(
                            553, 3892, [](int, int y) { return LowWater(y / 139); }, true));
    resources::Override("Image1hileft",
                        testpic::Jpeg(
                            421, 1932, [](int, int y) { return HiLeft(y / 69); }, true));
    resources::Override("Image1hiright",
                        testpic::Jpeg(
                            174, 1932, [](int, int y) { return HiRight(y / 69); }, true));
    // Only the area from kMaskTop down and left of kMaskRight is opaque; the rest is the key
    // colour.
    resources::Override("DDbmp1mask1", testpic::Bmp24File(505, 531, [](int x, int y) {
                            return y >= kMaskTop && x < kMaskRight ? kMask : kMaskKey;
                        }));
    resources::Override("DDbmp1ship", testpic::Bmp24File(103, 84, [](int x, int y) {
                            const bool body = x >= kShipLeft && x < kShipRight && y >= kShipTop &&
                                              y < kShipBottom;
                            return body ? kShip : kShipKey;
                        }));
    resources::Override("Image1groundwide",
                        testpic::Jpeg(
                            1856, 513, [](int x, int) { return GroundWide(x); }, true));
    resources::Override("Image1rockleft", testpic::Bmp24File(416, 368, [](int, int y) {
                            return y >= kRockLeftTop ? kRockLeft : kMaskKey;
                        }));
    resources::Override("Image1searight",
                        testpic::Jpeg(
                            440, 7504, [](int, int y) { return SeaRight(y / 268); }, true));
    resources::Override("Image1skytop", testpic::Jpeg(
                                            1024, 576, [](int, int) { return kSkyTop; }, true));
    resources::Override("Image1seabelow",
                        testpic::Jpeg(
                            512, 8288, [](int, int y) { return SeaBelow(y / 296); }, true));
    const char* stars[] = {"Image1stars", "Image2stars", "Image3stars",
                           "Image4stars", "Image5stars", "Image6stars"};
    for (int kind = 0; kind < 6; ++kind) {
        // Each 5 × 80 strip is 16 frames of 5 × 5: a five-pixel plus centred on (2, 2) in the
        // frame's colour, with the other 20 pixels keyed.
        resources::Override(stars[kind], testpic::Bmp24File(5, 80, [kind](int x, int y) {
                                const int frame = y / 5, fy = y % 5;
                                const bool cross =
                                    (x == 2 && fy >= 1 && fy <= 3) || (fy == 2 && x >= 1 && x <= 3);
                                return cross ? Star(kind, frame) : kStarKey;
                            }));
    }
}

// All three channels must lie within the tolerance; a tolerance of 0 asks for an exact match.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

} // namespace scenepics
