// The part of a plain MP3 decoding that a movie's sound keeps: the decoded frames after the seek,
// exactly as many as the sound declares. Every decoder of the movie's MP3 data hands its frames
// here in the order it decodes them, so that each drops the same leading and trailing frames and
// refuses the same data with the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mp3 {

class SampleWindow {
  public:
    // `channels` interleaved samples per frame. `dataBytes`, the size of the MP3 data, bounds what
    // is reserved up front, so that a damaged sample count cannot claim more memory than the data
    // could ever fill.
    SampleWindow(std::uint32_t skipFrames, std::uint32_t keepFrames, int channels,
                 std::size_t dataBytes);

    // The decoder found the stream's format; false, with `error` set, when it is not the one the
    // sound declares or changes midway.
    bool AcceptFormat(long streamRate, int streamChannels, int rate, std::string& error);
    // Takes the next `frames` decoded frames: drops what falls before the seek and after the end.
    void Take(const std::int16_t* samples, std::size_t frames);
    // All the declared frames are in; further frames would be dropped.
    bool Full() const { return FKept.size() == FWanted; }
    // After the last frame: moves the kept frames to `samples` when the window is full; otherwise
    // false, with `error` saying what the data lacked, and `samples` left as they were.
    bool Finish(std::vector<std::int16_t>& samples, std::string& error);

  private:
    std::uint32_t FSkip;
    std::uint32_t FKeep;
    std::size_t FChannels;
    std::size_t FWanted; // samples, all channels
    std::uint64_t FToSkip;
    bool FFormatKnown = false;
    std::vector<std::int16_t> FKept;
};

} // namespace mp3
