/*
 * Checks that LoopingPlayback, given interleaved samples, a channel count and a play count, fills
 * device buffers with the sound repeated back to back and then zeros, whatever the buffer sizes.
 * Silence makes the next Fill silent and Finished true, and Rewind starts again from the first
 * frame. An empty sound is finished at once and fills with silence.
 */
#include "sound/looping_playback.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Pulls `total` frames in buffers of the given sizes, round and round, as a device would.
std::vector<std::int16_t> Pull(sound::LoopingPlayback& p, std::size_t total,
                               const std::vector<std::size_t>& sizes, int channels) {
    std::vector<std::int16_t> out;
    for (std::size_t i = 0; out.size() < total * channels; ++i) {
        // Clamps the last buffer so that exactly `total` frames are pulled; out.size() counts
        // samples, hence the division by channels.
        const std::size_t n = std::min(sizes[i % sizes.size()], total - out.size() / channels);
        // Prefilled with a nonzero value, so any frame that Fill leaves unwritten would show
        // instead of the expected zeros.
        std::vector<std::int16_t> buffer(n * channels, 12345);
        p.Fill(buffer.data(), n);
        out.insert(out.end(), buffer.begin(), buffer.end());
    }
    return out;
}

TEST(LoopingPlayback, PlaysTheSoundBackToBackThenSilence) {
    // A stereo sound of 7 frames whose samples are all different.
    std::vector<std::int16_t> sound(14);
    std::iota(sound.begin(), sound.end(), 1);
    const std::vector<std::vector<std::size_t>> bufferings = {{1}, {3}, {7}, {5, 9, 2}, {40}};
    for (const auto& sizes : bufferings) {
        SCOPED_TRACE(sizes.front());
        sound::LoopingPlayback p(sound, 2, 3);
        EXPECT_FALSE(p.Finished());
        // Pulls 31 frames: three plays of 7 frames, then 10 frames, that is 20 samples, of
        // silence.
        const auto out = Pull(p, 7 * 3 + 10, sizes, 2);
        std::vector<std::int16_t> expected;
        for (int play = 0; play < 3; ++play)
            expected.insert(expected.end(), sound.begin(), sound.end());
        expected.resize(expected.size() + 20, 0);
        EXPECT_EQ(out, expected);
        EXPECT_TRUE(p.Finished());
    }
}

TEST(LoopingPlayback, SilenceTakesEffectOnTheNextBufferAndRewindStartsOver) {
    const std::vector<std::int16_t> sound = {5, 6, 7, 8, 9};
    sound::LoopingPlayback p(sound, 1, 1000);
    EXPECT_EQ(Pull(p, 3, {3}, 1), (std::vector<std::int16_t>{5, 6, 7}));
    p.Silence();
    EXPECT_EQ(Pull(p, 4, {4}, 1), (std::vector<std::int16_t>(4, 0)));
    EXPECT_TRUE(p.Finished());
    p.Rewind();
    EXPECT_FALSE(p.Finished());
    EXPECT_EQ(Pull(p, 7, {4}, 1), (std::vector<std::int16_t>{5, 6, 7, 8, 9, 5, 6}));
}

TEST(LoopingPlayback, AnEmptySoundIsSilence) {
    sound::LoopingPlayback p({}, 2, 5);
    EXPECT_TRUE(p.Finished());
    EXPECT_EQ(Pull(p, 3, {3}, 2), (std::vector<std::int16_t>(6, 0)));
}

} // namespace
