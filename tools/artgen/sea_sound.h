// The background sound: a calm sea at night, slow swells and soft surf in stereo. Every part of
// it (noise, filters, envelopes) repeats exactly after kSoundSamples, so the loop has no joint.
#pragma once

#include <cstdint>
#include <vector>

namespace artgen {

constexpr int kSoundRate = 22050;
constexpr int kSoundSamples = 376569; // per channel, about 17.1 seconds

// Interleaved left/right 16-bit samples, kSoundSamples frames.
std::vector<std::int16_t> SynthesizeSeaSound();

} // namespace artgen
