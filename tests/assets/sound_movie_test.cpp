// The built-in sound movie, read back from the executable's resources: an uncompressed SWF of
// version 6 whose tags, in order, set a white background, give an empty stream-sound header,
// define one MP3 sound and start it looping, show the frame and end.
#include "platform/resources/resources.h"
#include "sound/mp3_decoder.h"
#include "sound/swf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace {

struct Tag {
    unsigned code;
    std::span<const std::uint8_t> body;
};

unsigned Get16(std::span<const std::uint8_t> b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
std::uint32_t Get32(std::span<const std::uint8_t> b, size_t at) {
    return Get16(b, at) | (static_cast<std::uint32_t>(Get16(b, at + 2)) << 16);
}

// Reads `count` bits, most significant first, from bit position `bit`.
unsigned Bits(std::span<const std::uint8_t> b, size_t& bit, int count) {
    unsigned v = 0;
    for (int i = 0; i < count; ++i, ++bit)
        v = (v << 1) | ((b[bit / 8] >> (7 - bit % 8)) & 1);
    return v;
}

class SoundMovie : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto found = resources::Find("ShockwaveFlash1");
        ASSERT_TRUE(found);
        movie = *found;
        ASSERT_GT(movie.size(), 21u);
        size_t bit = 8 * 8;
        const int n = static_cast<int>(Bits(movie, bit, 5));
        for (int& v : stage)
            v = static_cast<int>(Bits(movie, bit, n));
        size_t at = (bit + 7) / 8;
        rate = Get16(movie, at);
        frames = Get16(movie, at + 2);
        at += 4;
        while (at + 2 <= movie.size()) {
            const unsigned header = Get16(movie, at);
            at += 2;
            size_t length = header & 0x3F;
            if (length == 0x3F) {
                ASSERT_LE(at + 4, movie.size());
                length = Get32(movie, at);
                at += 4;
            }
            ASSERT_LE(at + length, movie.size());
            tags.push_back({header >> 6, movie.subspan(at, length)});
            at += length;
            if (header >> 6 == 0) break;
        }
        EXPECT_EQ(at, movie.size()) << "bytes after the end tag";
    }

    std::span<const std::uint8_t> movie;
    int stage[4] = {};
    unsigned rate = 0, frames = 0;
    std::vector<Tag> tags;
};

TEST_F(SoundMovie, HeaderIsAnUncompressedVersion6MovieOfOneFrame) {
    EXPECT_EQ(movie[0], 'F');
    EXPECT_EQ(movie[1], 'W');
    EXPECT_EQ(movie[2], 'S');
    EXPECT_EQ(movie[3], 6);
    EXPECT_EQ(Get32(movie, 4), movie.size());
    EXPECT_EQ(stage[0], 0);
    EXPECT_EQ(stage[1], 200);
    EXPECT_EQ(stage[2], 0);
    EXPECT_EQ(stage[3], 200);
    EXPECT_EQ(rate, 12u << 8); // 12.0 frames per second
    EXPECT_EQ(frames, 1u);
}

TEST_F(SoundMovie, TagsComeInOrderWithTheirFields) {
    ASSERT_EQ(tags.size(), 6u);
    const unsigned codes[] = {9, 18, 14, 15, 1, 0};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(tags[i].code, codes[i]) << "tag " << i;

    EXPECT_EQ(std::vector<std::uint8_t>(tags[0].body.begin(), tags[0].body.end()),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF}));

    // Stream-sound header with no stream sound: no samples.
    ASSERT_EQ(tags[1].body.size(), 4u);
    EXPECT_EQ(Get16(tags[1].body, 2), 0u);

    const auto sound = tags[2].body;
    ASSERT_GT(sound.size(), 9u);
    EXPECT_EQ(Get16(sound, 0), 1u);      // sound id
    EXPECT_EQ(sound[2] >> 4, 2);         // MP3
    EXPECT_EQ((sound[2] >> 2) & 3, 2);   // 22,050 Hz
    EXPECT_EQ((sound[2] >> 1) & 1, 1);   // 16-bit
    EXPECT_EQ(sound[2] & 1, 1);          // stereo
    EXPECT_EQ(Get32(sound, 3), 376569u); // samples per channel
    // Seek samples: libmp3lame's 576 samples of encoder delay and the decoder's 529, measured
    // on the decoded sound when the movie was made.
    EXPECT_EQ(static_cast<std::int16_t>(Get16(sound, 7)), 1105);

    const auto start = tags[3].body;
    ASSERT_EQ(start.size(), 5u);
    EXPECT_EQ(Get16(start, 0), 1u);     // sound id
    EXPECT_EQ(start[2], 0x04);          // loops, and no other option
    EXPECT_EQ(Get16(start, 3), 16959u); // loop count

    EXPECT_TRUE(tags[4].body.empty());
    EXPECT_TRUE(tags[5].body.empty());
}

// The sound data is bare MPEG-2 layer III frames, 22,050 Hz, joint stereo, 64 kbit/s, back to
// back to the end of the tag (no tag frame, no ID3), and enough of them for the seek samples and
// the whole loop.
TEST_F(SoundMovie, SoundDataIsWholeMp3FramesCoveringTheLoop) {
    ASSERT_EQ(tags.size(), 6u);
    const auto data = tags[2].body.subspan(9);
    size_t at = 0, count = 0;
    while (at + 4 <= data.size()) {
        const std::uint32_t h = (static_cast<std::uint32_t>(data[at]) << 24) |
                                (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
        ASSERT_EQ(h >> 21, 0x7FFu) << "no frame sync at byte " << at;
        ASSERT_EQ((h >> 19) & 3, 2u) << "not MPEG-2";
        ASSERT_EQ((h >> 17) & 3, 1u) << "not layer III";
        ASSERT_EQ((h >> 12) & 15, 8u) << "not 64 kbit/s";
        ASSERT_EQ((h >> 10) & 3, 0u) << "not 22,050 Hz";
        EXPECT_NE((h >> 6) & 3, 3u) << "mono";
        const size_t length = 72 * 64000 / 22050 + ((h >> 9) & 1);
        at += length;
        ++count;
    }
    EXPECT_EQ(at, data.size()) << "a partial frame at the end";
    EXPECT_GE(count * 576, 1105u + 376569u);
}

// The sound as a listener hears it: the movie's MP3 decoded the way the player decodes it, one
// pass of the loop, both channels.
class SoundLoop : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const auto found = resources::Find("ShockwaveFlash1");
        ASSERT_TRUE(found);
        swf::Movie movie;
        swf::EventSound sound;
        std::string error;
        ASSERT_TRUE(swf::ReadMovie(*found, movie, error)) << error;
        ASSERT_TRUE(swf::FindEventSound(movie, sound, error)) << error;
        const swf::DefineSound& s = sound.Sound;
        rate = s.Rate();
        ASSERT_TRUE(mp3::DecodeMp3(s.Data, rate, 2, static_cast<std::uint32_t>(s.SeekSamples),
                                   s.SampleCount, pcm, error))
            << error;
    }
    static double At(size_t frame, size_t channel) {
        return static_cast<double>(pcm[frame * 2 + channel]);
    }
    static size_t Frames() { return pcm.size() / 2; }

    static inline std::vector<std::int16_t> pcm;
    static inline int rate = 0;
};

// In place, radix 2; the size must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w =
            std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Waves, not one steady wash: the level over 250 ms windows spans at least 12 dB from its
// quiet tenth to its loud twentieth (the way broadcast loudness range is taken).
TEST_F(SoundLoop, BreathesAsSeparateWaves) {
    const size_t window = static_cast<size_t>(rate) / 4;
    std::vector<double> levels;
    for (size_t start = 0; start + window <= Frames(); start += window) {
        double power = 0;
        for (size_t i = start; i < start + window; ++i)
            power += At(i, 0) * At(i, 0) + At(i, 1) * At(i, 1);
        levels.push_back(10 * std::log10(power / static_cast<double>(window) + 1e-9));
    }
    std::sort(levels.begin(), levels.end());
    const double range = levels[levels.size() * 95 / 100] - levels[levels.size() * 10 / 100];
    RecordProperty("LoudnessRangeDb", std::to_string(range));
    EXPECT_GE(range, 12.0);
}

// No booming on good speakers: under a tenth of the power lies below 60 Hz (Hann-windowed
// spectra of 8,192 frames, half overlapping, averaged over the loop).
TEST_F(SoundLoop, LittlePowerBelow60Hz) {
    constexpr size_t kSize = 8192;
    double below = 0, total = 0;
    for (size_t start = 0; start + kSize <= Frames(); start += kSize / 2)
        for (size_t ch = 0; ch < 2; ++ch) {
            std::vector<std::complex<double>> a(kSize);
            for (size_t i = 0; i < kSize; ++i)
                a[i] =
                    At(start + i, ch) *
                    (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kSize));
            Fft(a);
            for (size_t k = 1; k < kSize / 2; ++k) {
                const double p = std::norm(a[k]);
                total += p;
                if (static_cast<double>(k) * rate / kSize < 60.0) below += p;
            }
        }
    RecordProperty("PowerBelow60HzPercent", std::to_string(100 * below / total));
    EXPECT_LT(below, 0.10 * total);
}

// The last frame of the loop flows into the first like any two neighbours: the step at the wrap
// is no larger than 95 % of the steps inside the loop.
TEST_F(SoundLoop, WrapsWithoutAClick) {
    for (size_t ch = 0; ch < 2; ++ch) {
        std::vector<double> steps;
        for (size_t i = 1; i < Frames(); ++i)
            steps.push_back(std::abs(At(i, ch) - At(i - 1, ch)));
        std::sort(steps.begin(), steps.end());
        const double wrap = std::abs(At(0, ch) - At(Frames() - 1, ch));
        EXPECT_LE(wrap, steps[steps.size() * 95 / 100]) << "channel " << ch;
    }
}

} // namespace
