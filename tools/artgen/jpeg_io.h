// JPEG files through libjpeg: progressive writing for the scene's pictures (the scene's decoder
// must handle progressive coding), and reading them back for the previews.
#pragma once

#include "picture.h"

#include <optional>

namespace artgen {

Bytes EncodeProgressiveJpeg(const Picture& picture, int quality);
std::optional<Picture> DecodeJpeg(const Bytes& bytes);

} // namespace artgen
