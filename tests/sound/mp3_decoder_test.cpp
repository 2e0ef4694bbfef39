#include "sound/mp3_decoder.h"

#include "platform/resources/resources.h"
#include "sound/swf_reader.h"
#include "sound/test_movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint32_t kFrames = 9000; // 60 periods of both sines

struct Fit {
    double rms = 0; // of the difference to the signal
    int worst = 0;  // largest difference
};

Fit Compare(const std::vector<std::int16_t>& decoded, const std::vector<std::int16_t>& signal) {
    Fit fit;
    double sum = 0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        const int d = decoded[i] - signal[i];
        sum += double(d) * d;
        fit.worst = std::max(fit.worst, std::abs(d));
    }
    fit.rms = std::sqrt(sum / double(signal.size()));
    return fit;
}

// After dropping the seek, the decoded sound is the encoded signal from its very first frame to
// its last, within what MP3 at 64 kbit/s loses; the same with LAME's tag frame in front, whose
// delay figures the plain decoding does not apply.
TEST(Mp3Decoder, KeepsTheSignalFromItsFirstFrameAfterTheSeek) {
    for (int channels : {2, 1}) {
        for (bool lameTag : {false, true}) {
            SCOPED_TRACE(testing::Message() << channels << " channel(s), tag " << lameTag);
            const auto signal = testmovie::MakeSignal(kFrames, channels);
            const auto mp3 = testmovie::EncodeMp3(signal, 22050, channels, lameTag);
            std::vector<std::int16_t> decoded;
            std::string error;
            ASSERT_TRUE(
                mp3::DecodeMp3(mp3.Bytes, 22050, channels, mp3.Seek, kFrames, decoded, error))
                << error;
            ASSERT_EQ(decoded.size(), signal.size());
            const Fit fit = Compare(decoded, signal);
            // Measured here: rms 212, worst 340 on an amplitude of 6000; one frame early or late
            // gives an rms of 490 to 560, three frames 1330 to 1560.
            EXPECT_LT(fit.rms, 300) << "worst " << fit.worst;
            EXPECT_LT(fit.worst, 500);
            // The fit is best at the seek itself: one frame early or late is clearly worse.
            for (int shift : {-1, 1}) {
                std::vector<std::int16_t> shifted;
                ASSERT_TRUE(mp3::DecodeMp3(mp3.Bytes, 22050, channels, mp3.Seek + shift, kFrames,
                                           shifted, error));
                EXPECT_GT(Compare(shifted, signal).rms, 2 * fit.rms) << "shift " << shift;
            }
        }
    }
}

TEST(Mp3Decoder, RefusesDataThatContradictTheSound) {
    const auto signal = testmovie::MakeSignal(kFrames, 2);
    const auto mp3 = testmovie::EncodeMp3(signal, 22050, 2);
    const std::uint32_t raw = mp3.DecodedFrames;
    ASSERT_GE(raw, kFrames + mp3.Seek);
    {
        std::vector<std::int16_t> all;
        std::string error;
        ASSERT_TRUE(mp3::DecodeMp3(mp3.Bytes, 22050, 2, 0, raw, all, error)) << error;
    }
    const std::vector<std::uint8_t> zeros(5000, 0);
    std::vector<std::uint8_t> noise(5000);
    std::srand(7);
    for (auto& b : noise)
        b = static_cast<std::uint8_t>(std::rand());
    struct Case {
        const char* name;
        const std::vector<std::uint8_t>* data;
        int rate, channels;
        std::uint32_t seek, frames;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"rate", &mp3.Bytes, 44100, 2, 0, 100,
         "the MP3 data are 22050 Hz with 2 channel(s), but the sound declares 44100 Hz with 2"},
        {"channels", &mp3.Bytes, 22050, 1, 0, 100,
         "the MP3 data are 22050 Hz with 2 channel(s), but the sound declares 22050 Hz with 1"},
        {"one sample too many", &mp3.Bytes, 22050, 2, 0, raw + 1,
         "the sound declares " + std::to_string(raw + 1) +
             " samples after a seek of 0, but its MP3 data decode to only " + std::to_string(raw)},
        {"seek too far", &mp3.Bytes, 22050, 2, mp3.Seek + 5000u, kFrames,
         "the sound declares " + std::to_string(kFrames) + " samples after a seek of " +
             std::to_string(mp3.Seek + 5000) + ", but its MP3 data decode to only " +
             std::to_string(raw)},
        {"zeros", &zeros, 22050, 2, 0, 100, "the sound's data hold no MP3 frames"},
        {"noise", &noise, 22050, 2, 0, 100000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int16_t> out = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(mp3::DecodeMp3(*c.data, c.rate, c.channels, c.seek, c.frames, out, error));
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out, (std::vector<std::int16_t>{1, 2, 3})); // left untouched
    }
}

// The scene's own movie, once the assets hold it: its declared samples are all there, and the end
// of the sound flows into its start like any two neighbouring samples.
TEST(Mp3Decoder, DecodesTheSceneMovieToALoopWithoutAClick) {
    const auto bytes = resources::Find("ShockwaveFlash1");
    if (!bytes) GTEST_SKIP() << "the program carries no ShockwaveFlash1 movie yet";
    swf::Movie movie;
    swf::EventSound sound;
    std::string error;
    ASSERT_TRUE(swf::ReadMovie(*bytes, movie, error) && swf::FindEventSound(movie, sound, error))
        << error;
    std::vector<std::int16_t> pcm;
    ASSERT_TRUE(mp3::DecodeMp3(sound.Sound.Data, sound.Sound.Rate(), sound.Sound.Channels(),
                               static_cast<std::uint32_t>(sound.Sound.SeekSamples),
                               sound.Sound.SampleCount, pcm, error))
        << error;
    ASSERT_EQ(pcm.size(), 2u * 376569u);
    int largestStep = 0;
    for (std::size_t i = 2; i < pcm.size(); ++i)
        largestStep = std::max(largestStep, std::abs(pcm[i] - pcm[i - 2]));
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_LE(std::abs(pcm[c] - pcm[pcm.size() - 2 + c]), largestStep);
    // A seek that falls short keeps the decoder's near-silent lead-in (hundreds of frames) at the
    // start of the loop: its first frames must sound as loud as its last, as a seamless loop does.
    auto rms = [](auto from, auto to) {
        double sum = 0;
        for (auto it = from; it != to; ++it)
            sum += double(*it) * *it;
        return std::sqrt(sum / double(to - from));
    };
    const double head = rms(pcm.begin(), pcm.begin() + 512);
    const double tail = rms(pcm.end() - 512, pcm.end());
    EXPECT_GT(head, tail / 2);
    EXPECT_LT(head, tail * 2);
}

} // namespace
