/*
 * Parses MPEG audio frame headers from memory and finds the first real frame in a buffer.
 * ReadFrameHeader turns four header bytes into a FrameHeader: it looks the bitrate up in the table
 * below and computes the frame's length in bytes. FindFirstFrame scans byte by byte and accepts a
 * header only when its frame is followed by a matching header or ends the data exactly, which
 * passes over stray sync patterns inside other bytes.
 */
#include "mpeg_audio_frame.h"

namespace mp3 {

namespace {

// Kilobits per second by bitrate index 1..14; index 0 (free format) and 15 are refused.
constexpr int kBitrates[2][3][15] = {
    // MPEG-1: layers I, II, III
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    // MPEG-2 and 2.5: layer I, then II and III alike
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kMpeg1Rates[3] = {44100, 48000, 32000};

// Bitrate and padding are not compared, so the frames of a variable-bitrate stream still match.
bool SameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.Version == b.Version && a.Layer == b.Layer && a.Rate == b.Rate &&
           a.Channels == b.Channels;
}

} // namespace

std::optional<FrameHeader> ReadFrameHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return std::nullopt;
    // Big-endian: the first byte holds the top of the sync word.
    const std::uint32_t h = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                            std::uint32_t(bytes[2]) << 8 | bytes[3];
    // The top eleven bits must all be set for a frame sync.
    if ((h >> 21) != 0x7FF) return std::nullopt;
    const unsigned versionBits = (h >> 19) & 3; // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const unsigned layerBits = (h >> 17) & 3;   // 0: reserved, 1: III, 2: II, 3: I
    const unsigned bitrateIndex = (h >> 12) & 15;
    const unsigned rateIndex = (h >> 10) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return std::nullopt;

    FrameHeader f;
    // The version is kept as ten times the MPEG version number.
    f.Version = versionBits == 3 ? 10 : versionBits == 2 ? 20 : 25;
    f.Layer = 4 - static_cast<int>(layerBits);
    const bool mpeg1 = f.Version == 10;
    f.Bitrate = kBitrates[mpeg1 ? 0 : 1][f.Layer - 1][bitrateIndex] * 1000;
    // MPEG-2 halves the MPEG-1 rate and MPEG-2.5 quarters it, so rate index 0 gives 44100, 22050
    // or 11025 Hz.
    f.Rate = kMpeg1Rates[rateIndex] / (f.Version == 10 ? 1 : f.Version == 20 ? 2 : 4);
    // Channel mode 3 is mono, and every other mode has two channels.
    f.Channels = ((h >> 6) & 3) == 3 ? 1 : 2;
    f.Padded = ((h >> 9) & 1) != 0;
    if (f.Layer == 1) {
        f.FramesPerFrame = 384;
        f.Bytes = static_cast<std::size_t>((12 * f.Bitrate / f.Rate + (f.Padded ? 1 : 0)) * 4);
    } else {
        f.FramesPerFrame = f.Layer == 3 && !mpeg1 ? 576 : 1152;
        // Example: MPEG-1 layer III at 128 kbit/s and 44100 Hz gives 144 * 128000 / 44100 = 417
        // bytes after integer division, or 418 when padded.
        f.Bytes = static_cast<std::size_t>(f.FramesPerFrame / 8 * f.Bitrate / f.Rate +
                                           (f.Padded ? 1 : 0));
    }
    return f;
}

std::optional<FrameHeader> FindFirstFrame(std::span<const std::uint8_t> data, std::size_t& offset) {
    for (std::size_t at = 0; at + 4 <= data.size(); ++at) {
        const auto frame = ReadFrameHeader(data.subspan(at));
        // Skips frames that would run past the end, and keeps next within the data.
        if (!frame || frame->Bytes > data.size() - at) continue;
        const std::size_t next = at + frame->Bytes;
        const auto following = ReadFrameHeader(data.subspan(next));
        // At next == data.size() the empty span reads as no header, so a frame that ends the data
        // exactly needs its own test.
        if (next == data.size() || (following && SameStream(*frame, *following))) {
            offset = at;
            return frame;
        }
    }
    return std::nullopt;
}

} // namespace mp3
