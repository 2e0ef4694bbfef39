// Windows bitmap files: 24 bits per pixel uncompressed, and 8 bits with a palette, run-length
// encoded (RLE8) as Windows stores such bitmaps. Also a reader for both, for the previews.
#pragma once

#include "picture.h"

#include <optional>

namespace artgen {

Bytes EncodeBmp24(const Picture& picture);
Bytes EncodeBmpRle8(const IndexedPicture& picture);
// The run-length code of one row of indices (without the end-of-line mark).
Bytes EncodeRle8Row(const std::uint8_t* row, int width);

// Reads what the two encoders above write; nothing when the bytes are something else.
std::optional<Picture> DecodeBmp(const Bytes& bytes);

} // namespace artgen
