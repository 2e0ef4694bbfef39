// Decodes the MP3 frames of a movie's sound, held in memory, to 16-bit samples with libmpg123.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mp3 {

// The decoding is plain: the decoder's own gapless trimming (from a LAME tag, if the data has one)
// is off, so that the movie's seek field alone says where its sound begins, as it does for every
// player of the format. The first `skipFrames` decoded frames are dropped and exactly `keepFrames`
// are kept, so the sound loops without a gap. Refused, with `error` saying why and `samples` left
// as they were, when the data are not MP3, decode to another rate or channel count than the movie
// declares, or hold fewer than skipFrames + keepFrames frames. `samples` gets the frames with their
// channels interleaved.
bool DecodeMp3(std::span<const std::uint8_t> data, int rate, int channels, std::uint32_t skipFrames,
               std::uint32_t keepFrames, std::vector<std::int16_t>& samples, std::string& error);

} // namespace mp3
