// The synthesised sound as a WAV file, to listen to beside the previews.
#pragma once

#include "picture.h"

#include <cstdint>
#include <vector>

namespace artgen {

Bytes EncodeWav(const std::vector<std::int16_t>& interleavedStereo, int rate);

} // namespace artgen
