// MP3 encoding of the sound loop with libmp3lame, and finding where the loop starts in what a
// decoder gives back (the seek samples the movie declares).
#pragma once

#include "picture.h"

#include <cstdint>
#include <vector>

namespace artgen {

struct EncodedLoop {
    Bytes mp3;       // raw MPEG frames: no tag frame, no ID3
    int seekSamples; // decoded samples before the loop's first one: the encoder's and the
                     // decoder's delay together, measured on the decoded sound
};

// Encodes a stereo loop (interleaved, at `rate`) at 64 kbit/s. The loop's first seconds are fed
// to the encoder again after its end, so the end is coded running on into the start, as it is
// heard when played round and round, and the encoder's padding lies past the loop.
EncodedLoop EncodeLoop(const std::vector<std::int16_t>& pcm, int rate);

// Decodes raw MPEG frames (with the decoder inside libmp3lame): interleaved stereo.
std::vector<std::int16_t> DecodeMp3(const Bytes& mp3);

} // namespace artgen
