// The scene put together from the generated files exactly as the scene does it: the same
// placements, nearest-pixel stretching, the key taken from each picture's top-left pixel, the same
// drawing order. Used to look at the art at real display sizes and for the preview pictures.
#pragma once

#include "layout.h"
#include "picture.h"

#include <array>
#include <map>
#include <string>

namespace artgen {

// The generated files by resource name, decoded.
struct DecodedAssets {
    Picture ground, lowWater, hiLeft, hiRight, mask, ship;
    std::array<Picture, kStarKinds> stars;
};
// Decodes the files; a file that does not decode is a fault of the generator and ends it.
DecodedAssets DecodeAssets(const std::map<std::string, Bytes>& files);

Picture ComposeScene(const DecodedAssets& assets, int W, int H, int waterFrame,
                     const std::array<int, kStarCount>& starPhase);

// Shrinks (or crops and shrinks) a picture by averaging the area under each new pixel.
Picture Shrink(const Picture& from, int x0, int y0, int w0, int h0, int w, int h);

} // namespace artgen
