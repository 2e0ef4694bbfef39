// The four-byte header of an MPEG audio frame: what a decoder that must be told the stream's
// format before it sees any data (the Windows build's codec) needs to know about a sound's MP3
// data. Reads from memory, checks every field, and never reads past the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace mp3 {

struct FrameHeader {
    int Version = 0;  // 10 for MPEG-1, 20 for MPEG-2, 25 for MPEG-2.5
    int Layer = 0;    // 1, 2 or 3
    int Bitrate = 0;  // bits per second
    int Rate = 0;     // frames per second
    int Channels = 0; // 1 or 2
    bool Padded = false;
    std::size_t Bytes = 0;  // the whole frame, header and padding included
    int FramesPerFrame = 0; // decoded frames (samples per channel) in the frame
    std::size_t Unpadded() const { return Padded ? Bytes - (Layer == 1 ? 4 : 1) : Bytes; }
};

// The header at the start of `bytes`, or nothing when those bytes are not a frame header (no sync
// word, a reserved field, the free-format bitrate).
std::optional<FrameHeader> ReadFrameHeader(std::span<const std::uint8_t> bytes);

// The first frame of the data: the first header that is followed by the next frame's header of
// the same version, layer, rate and channel count, or that ends the data exactly. Its offset goes
// to `offset`. Nothing when the data hold no such frame.
std::optional<FrameHeader> FindFirstFrame(std::span<const std::uint8_t> data, std::size_t& offset);

} // namespace mp3
