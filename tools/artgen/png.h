// PNG files for the composed previews: stored (uncompressed) deflate blocks, so the generator
// needs no compression library for pictures that nobody ships.
#pragma once

#include "picture.h"

namespace artgen {

Bytes EncodePng(const Picture& picture);

} // namespace artgen
