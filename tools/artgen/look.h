// A piece of the world painted enlarged, straight from the painting code, for working on the art.
#pragma once

#include "picture.h"

namespace artgen {

// The reference-layout area (x, y, w, h) at water frame `frame`, `zoom` pixels per pixel.
Picture PaintLook(int x, int y, int w, int h, int zoom, int frame);

} // namespace artgen
