// Stand-in pictures for the scene tests: every picture the scene window stores, at its real size,
// frame layout and key colour, painted in flat colours that say what they are, so that one probed
// pixel tells which sprite and which frame reached the screen.
#pragma once

#include "wintypes.h"

namespace scenepics {

// Flat colours (0x00BBGGRR) of the stand-ins.
constexpr COLORREF kGround = 0x784828;  // the sky
constexpr COLORREF kMask = 0x141414;    // the opaque part of the silhouette
constexpr COLORREF kShip = 0x5AB4C8;    // the opaque part of the ship
constexpr COLORREF kMaskKey = 0x020EFE; // 254, 14, 2
constexpr COLORREF kShipKey = 0x030FFF; // 255, 15, 3
constexpr COLORREF kStarKey = 0x0214FF; // 255, 20, 2
// Water frame f of the near, far-left and far-right strips: red 16 + 8f, green tells the strip.
COLORREF LowWater(int frame);
COLORREF HiLeft(int frame);
COLORREF HiRight(int frame);
// The pictures that continue the world: the wide background (GroundWide) is kGround over the 4:3
// picture's columns (416 to 1439) and kGroundBeyond outside them, with a ramp 8 columns either
// side of each edge; the rock left of the picture is the mask's
// key above row kRockLeftTop and kRockLeft below; the sky above is kSkyTop; the sea right of and
// below the picture shows its frame like the strips.
constexpr COLORREF kGroundBeyond = 0x603820;
constexpr COLORREF kRockLeft = 0x202830;
constexpr COLORREF kSkyTop = 0x502010;
constexpr int kRockLeftTop = 20;
COLORREF GroundWide(int column);
COLORREF SeaRight(int frame);
COLORREF SeaBelow(int frame);
// The centre pixel of frame f of star kind k (the rest of each frame is the key).
COLORREF Star(int kind, int frame);

// Where the stand-ins are opaque, in their own pixels: the silhouette's rows from kMaskTop down
// and columns left of kMaskRight; the ship's rectangle.
constexpr int kMaskTop = 300, kMaskRight = 400;
constexpr int kShipLeft = 20, kShipTop = 20, kShipRight = 80, kShipBottom = 70;

// Puts the stand-ins in place of the built-in pictures (for the rest of the process).
void Install();

// Whether two colours differ by at most `tolerance` in every channel (JPEG and 16-bit modes do
// not keep colours exactly).
bool Near(COLORREF a, COLORREF b, int tolerance);

} // namespace scenepics
