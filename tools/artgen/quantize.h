// Reducing a picture to a palette of at most 256 colours (median cut), for the 8-bit bitmaps.
#pragma once

#include "picture.h"

#include <optional>

namespace artgen {

// With a key, palette entry 0 is the key colour, used for exactly the pixels equal to it, and
// the other pixels get the remaining 255 entries, none of them equal to the key.
IndexedPicture Quantize(const Picture& picture, std::optional<Rgb8> key);

} // namespace artgen
