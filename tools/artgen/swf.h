// The sound movie: an uncompressed SWF file (version 6) holding one MP3 event sound and the
// instruction to play it in a loop.
#pragma once

#include "picture.h"

namespace artgen {

struct SoundMovie {
    Bytes mp3;       // raw MPEG frames
    int sampleCount; // per channel, what a player keeps after the seek samples
    int seekSamples; // decoded samples to drop first
    int loopCount;
};

// Stage 200 x 200 twips, 12 frames per second, one frame. Tags in order: white background, an
// empty stream-sound header, the sound (id 1: MP3, 22,050 Hz, 16-bit, stereo), a start of sound 1
// with the loop count, show frame, end.
Bytes WriteSoundMovie(const SoundMovie& movie);

} // namespace artgen
