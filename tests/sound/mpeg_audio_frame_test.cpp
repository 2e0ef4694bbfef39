#include "sound/mpeg_audio_frame.h"

#include "sound/test_movie.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using mp3::FrameHeader;

TEST(MpegAudioFrame, ReadsEachVersionLayerAndMode) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        int version, layer, bitrate, rate, channels;
        bool padded;
        std::size_t frameBytes;
        int frames;
    };
    const std::vector<Case> cases = {
        // MPEG-1 layer III, 128 kbit/s, 44100 Hz, joint stereo; then padded
        {{0xFF, 0xFB, 0x90, 0x44}, 10, 3, 128000, 44100, 2, false, 417, 1152},
        {{0xFF, 0xFB, 0x92, 0x44}, 10, 3, 128000, 44100, 2, true, 418, 1152},
        // MPEG-2 layer III, 64 kbit/s, 22050 Hz, stereo; mono
        {{0xFF, 0xF3, 0x80, 0x04}, 20, 3, 64000, 22050, 2, false, 208, 576},
        {{0xFF, 0xF3, 0x80, 0xC4}, 20, 3, 64000, 22050, 1, false, 208, 576},
        // MPEG-2.5 layer III, 8 kbit/s, 8000 Hz (index 2)
        {{0xFF, 0xE3, 0x18, 0xC4}, 25, 3, 8000, 8000, 1, false, 72, 576},
        // MPEG-1 layer II, 192 kbit/s, 48000 Hz
        {{0xFF, 0xFD, 0xA4, 0x00}, 10, 2, 192000, 48000, 2, false, 576, 1152},
        // MPEG-1 layer I, 32 kbit/s, 32000 Hz, padded: four-byte slots
        {{0xFF, 0xFF, 0x1A, 0x00}, 10, 1, 32000, 32000, 2, true, 52, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases.data()));
        const auto f = mp3::ReadFrameHeader(c.bytes);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->Version, c.version);
        EXPECT_EQ(f->Layer, c.layer);
        EXPECT_EQ(f->Bitrate, c.bitrate);
        EXPECT_EQ(f->Rate, c.rate);
        EXPECT_EQ(f->Channels, c.channels);
        EXPECT_EQ(f->Padded, c.padded);
        EXPECT_EQ(f->Bytes, c.frameBytes);
        EXPECT_EQ(f->FramesPerFrame, c.frames);
    }
}

TEST(MpegAudioFrame, RefusesWhatIsNoFrameHeader) {
    const std::vector<std::vector<std::uint8_t>> refused = {
        {},                       // nothing
        {0xFF, 0xFB, 0x90},       // cut short
        {0xFF, 0x7B, 0x90, 0x44}, // no sync word
        {0xFF, 0xEB, 0x90, 0x44}, // reserved version
        {0xFF, 0xF9, 0x90, 0x44}, // reserved layer
        {0xFF, 0xFB, 0x00, 0x44}, // free format
        {0xFF, 0xFB, 0xF0, 0x44}, // bitrate index 15
        {0xFF, 0xFB, 0x9C, 0x44}, // reserved rate
    };
    for (const auto& bytes : refused)
        EXPECT_FALSE(mp3::ReadFrameHeader(bytes).has_value()) << bytes.size() << " bytes";
}

// In real data a frame is found past leading junk, and a stray sync word in the junk is passed by
// because no frame of the same stream follows it.
TEST(MpegAudioFrame, FindsTheFirstFrameOfEncodedData) {
    const auto mp3 = testmovie::EncodeMp3(testmovie::MakeSignal(3000, 2), 22050, 2);
    std::size_t offset = 99;
    auto f = mp3::FindFirstFrame(mp3.Bytes, offset);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(f->Version, 20);
    EXPECT_EQ(f->Layer, 3);
    EXPECT_EQ(f->Bitrate, 64000);
    EXPECT_EQ(f->Rate, 22050);
    EXPECT_EQ(f->Channels, 2);

    std::vector<std::uint8_t> junk = {0x00, 0xFF, 0xFB, 0x90, 0x44, 0x12, 0x34};
    junk.insert(junk.end(), mp3.Bytes.begin(), mp3.Bytes.end());
    f = mp3::FindFirstFrame(junk, offset);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(offset, 7u);
    EXPECT_EQ(f->Rate, 22050);

    const std::vector<std::uint8_t> zeros(4000, 0);
    EXPECT_FALSE(mp3::FindFirstFrame(zeros, offset).has_value());
}

} // namespace
