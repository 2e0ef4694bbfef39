// Small Flash movies made by the tests: a known periodic signal, encoded with LAME, wrapped in the
// same tags as the scene's movie. The builder writes each field itself, so a test can damage any
// of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace testmovie {

// Sines of 441 Hz (left) and 294 Hz (right) at 22050 Hz: both repeat every 150 frames, so a signal
// whose length is a multiple of 150 loops without a joint.
std::vector<std::int16_t> MakeSignal(std::size_t frames, int channels);

struct Mp3 {
    std::vector<std::uint8_t> Bytes;
    // Frames a plain decode puts before the signal's first frame: LAME's own delay plus the 529
    // frames of the decoder's synthesis filter.
    int Seek = 0;
    // Frames a plain decode yields in all: every MPEG frame the encoder wrote, times its length.
    std::uint32_t DecodedFrames = 0;
};
// Encodes at 64 kbit/s, with or without LAME's tag frame in front.
Mp3 EncodeMp3(const std::vector<std::int16_t>& pcm, int rate, int channels, bool lameTag = false);

struct Tag {
    std::uint16_t Code = 0;
    std::vector<std::uint8_t> Body;
    bool LongHeader = false; // write the six-byte header even for a short body
};

struct Header {
    std::uint8_t Version = 6;
    std::int32_t XMin = 0, XMax = 4000, YMin = 0, YMax = 4000; // 200 x 200 pixels
    std::uint16_t FrameRate = 0x0C00;                          // 12 per second
    std::uint16_t FrameCount = 1;
};

// The movie's bytes, with the right file length in the header.
std::vector<std::uint8_t> BuildMovie(const Header& header, const std::vector<Tag>& tags);

std::vector<std::uint8_t> DefineSoundBody(std::uint16_t id, std::uint8_t format,
                                          std::uint8_t rateCode, bool is16Bit, bool stereo,
                                          std::uint32_t sampleCount, std::int16_t seek,
                                          const std::vector<std::uint8_t>& data);

struct SoundInfo {
    bool SyncStop = false;
    bool SyncNoMultiple = false;
    std::optional<std::uint32_t> InPoint;
    std::optional<std::uint32_t> OutPoint;
    std::optional<std::uint16_t> LoopCount;
    std::vector<std::uint16_t> Envelope; // pos (low 16 bits of Pos44), left, right, ... in threes
};
std::vector<std::uint8_t> StartSoundBody(std::uint16_t id, const SoundInfo& info);

// A movie laid out as the scene's: white background, an empty stream-sound header, sound 1 (MP3,
// 22050 Hz, 16 bits, stereo), a start of sound 1 with `loops` as its loop count, show frame, end.
struct Generated {
    std::vector<std::int16_t> Signal;
    Mp3 Sound;
    std::uint32_t Frames = 0;
    std::vector<Tag> Tags;
    std::vector<std::uint8_t> Bytes;
};
Generated MakeMovie(std::uint32_t frames, std::uint16_t loops);

} // namespace testmovie
