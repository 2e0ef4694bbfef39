// The Windows build's MP3 decoding (the system's codec through ACM) on the scene's own movie: the
// declared samples, and the same refusals, in the same words, as the Linux build's decoder.
#include "platform/resources/resources.h"
#include "sound/ShockwaveFlash.h"
#include "sound/mp3_decoder.h"
#include "sound/swf_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class AcmMp3Decoder : public testing::Test {
  protected:
    void SetUp() override {
        const auto bytes = resources::Find(TShockwaveFlash::kMovieResource);
        ASSERT_TRUE(bytes.has_value());
        std::string error;
        ASSERT_TRUE(swf::ReadMovie(*bytes, movie_, error) &&
                    swf::FindEventSound(movie_, sound_, error))
            << error;
        data_.assign(sound_.Sound.Data.begin(), sound_.Sound.Data.end());
        seek_ = static_cast<std::uint32_t>(sound_.Sound.SeekSamples);
    }
    swf::Movie movie_;
    swf::EventSound sound_;
    std::vector<std::uint8_t> data_;
    std::uint32_t seek_ = 0;
};

TEST_F(AcmMp3Decoder, KeepsTheDeclaredSamplesAfterTheSeek) {
    std::vector<std::int16_t> pcm;
    std::string error;
    ASSERT_TRUE(mp3::DecodeMp3(data_, 22050, 2, seek_, sound_.Sound.SampleCount, pcm, error))
        << error;
    ASSERT_EQ(pcm.size(), 2u * 376569u);
    // The loop's end flows into its start like any two neighbouring frames.
    int largestStep = 0;
    for (std::size_t i = 2; i < pcm.size(); ++i)
        largestStep = std::max(largestStep, std::abs(pcm[i] - pcm[i - 2]));
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_LE(std::abs(pcm[c] - pcm[pcm.size() - 2 + c]), largestStep);
}

TEST_F(AcmMp3Decoder, RefusesDataThatContradictTheSound) {
    // A plain decoding of the movie's MP3 data gives 381,888 frames, as libmpg123's does.
    const std::uint32_t all = 381888;
    const std::vector<std::uint8_t> half(data_.begin(), data_.begin() + data_.size() / 2);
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
        std::string error; // empty: any sentence
    };
    const std::vector<Case> cases = {
        {"rate", &data_, 44100, 2, 0, 100,
         "the MP3 data are 22050 Hz with 2 channel(s), but the sound declares 44100 Hz with 2"},
        {"channels", &data_, 22050, 1, 0, 100,
         "the MP3 data are 22050 Hz with 2 channel(s), but the sound declares 22050 Hz with 1"},
        {"one sample too many", &data_, 22050, 2, 0, all + 1,
         "the sound declares " + std::to_string(all + 1) +
             " samples after a seek of 0, but its MP3 data decode to only " + std::to_string(all)},
        {"cut short", &half, 22050, 2, seek_, 376569, ""},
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
    // Exactly all of them is fine.
    std::vector<std::int16_t> out;
    std::string error;
    EXPECT_TRUE(mp3::DecodeMp3(data_, 22050, 2, 0, all, out, error)) << error;
}

} // namespace
