// Measuring the joints of the loops, printed after every run so that a change to the art shows
// at once whether frame 27 still flows into frame 0 and the sound's end into its start.
#pragma once

#include "mp3.h"
#include "picture.h"

#include <cstdint>
#include <vector>

namespace artgen {

// Mean pixel difference between neighbouring frames of a strip against that between its last
// frame and its first.
void ReportWaterLoop(const char* name, const Picture& strip, int frameHeight);

// The step from the decoded loop's last sample to its first against the steps everywhere else,
// and the coding error at the ends against the error overall.
void ReportSoundLoop(const std::vector<std::int16_t>& pcm, const EncodedLoop& loop);

} // namespace artgen
