// The player through SDL's disk audio driver, which writes what the device would hear to the file
// SDL_DISKAUDIOFILE names (set for this test, with SDL_AUDIODRIVER=disk, by its CMakeLists).
#include "sound/ShockwaveFlash.h"

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/resources/resources.h"
#include "sound/mp3_decoder.h"
#include "sound/test_movie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr std::uint32_t kFrames = 9000;

class ShockwaveFlashTest : public testing::Test {
  protected:
    void SetUp() override {
        const char* file = std::getenv("SDL_DISKAUDIOFILE");
        ASSERT_NE(file, nullptr);
        FFile = file;
        std::filesystem::remove(FFile);
        audioout::SetAudioBackend(FAudio.get());
    }
    void TearDown() override {
        resources::Override(TShockwaveFlash::kMovieResource, {});
        audioout::SetAudioBackend(nullptr);
    }

    // Installs a generated movie as the scene's and returns what it must sound like.
    std::vector<std::int16_t> UseMovie(std::uint16_t loops) {
        const testmovie::Generated g = testmovie::MakeMovie(kFrames, loops);
        resources::Override(TShockwaveFlash::kMovieResource, g.Bytes);
        std::vector<std::int16_t> pcm;
        std::string error;
        EXPECT_TRUE(mp3::DecodeMp3(g.Sound.Bytes, 22050, 2, g.Sound.Seek, kFrames, pcm, error))
            << error;
        return pcm;
    }

    // The program's own sound output.
    std::unique_ptr<audioout::IAudioBackend> FAudio = sdlaudio::CreateBackend();

    std::size_t WrittenFrames() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(FFile, ec);
        return ec ? 0 : static_cast<std::size_t>(size / 4);
    }
    std::vector<std::int16_t> Written() const {
        std::ifstream in(FFile, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    // Waits for the audio thread to get somewhere; false after a generous bound.
    static bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 6000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::filesystem::path FFile;
};

// The device may write silence before the first buffer it pulls from us: the number of frames
// before the sound begins in `out`, given that `sound` starts with `pcm`.
std::size_t Lead(const std::vector<std::int16_t>& out, const std::vector<std::int16_t>& pcm) {
    auto firstSound = [](const std::vector<std::int16_t>& v) {
        return static_cast<std::size_t>(
                   std::find_if(v.begin(), v.end(), [](std::int16_t s) { return s != 0; }) -
                   v.begin()) /
               2;
    };
    const std::size_t inOut = firstSound(out), inPcm = firstSound(pcm);
    return inOut >= inPcm ? inOut - inPcm : 0;
}

// `plays` copies of the sound, back to back.
std::vector<std::int16_t> Repeated(const std::vector<std::int16_t>& pcm, int plays) {
    std::vector<std::int16_t> all;
    for (int i = 0; i < plays; ++i)
        all.insert(all.end(), pcm.begin(), pcm.end());
    return all;
}

int LargestStep(const std::vector<std::int16_t>& pcm) {
    int step = 0;
    for (std::size_t i = 2; i < pcm.size(); ++i)
        step = std::max(step, std::abs(pcm[i] - pcm[i - 2]));
    return step;
}

TEST_F(ShockwaveFlashTest, PlaysTheSoundItsLoopCountTimesWithoutAGapThenSilence) {
    const auto pcm = UseMovie(3);
    TShockwaveFlash flash;
    flash.Play();
    ASSERT_EQ(flash.GetErrorResult(), "");
    ASSERT_TRUE(WaitFor([&] { return !flash.GetPlaying(); }));
    ASSERT_TRUE(WaitFor([&] { return WrittenFrames() > 3 * kFrames + 3 * 2048; }));
    flash.Stop();

    const auto out = Written();
    const std::size_t lead = Lead(out, pcm);
    ASSERT_LE((lead + 3 * kFrames) * 2, out.size());
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + lead * 2, [](auto s) { return s == 0; }));
    // The first frames heard are the sound's first after the seek, and it repeats exactly every
    // kFrames frames: each play is the decoded sound, to the sample.
    const std::vector<std::int16_t> played(out.begin() + lead * 2,
                                           out.begin() + (lead + 3 * kFrames) * 2);
    EXPECT_TRUE(played == Repeated(pcm, 3));
    // No click at the joints: the step from the last frame to the first is an ordinary one.
    const int largest = LargestStep(pcm);
    for (std::size_t joint : {kFrames, 2 * kFrames})
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_LE(std::abs(played[joint * 2 + c] - played[joint * 2 - 2 + c]), largest);
    // Then silence.
    EXPECT_TRUE(std::all_of(out.begin() + (lead + 3 * kFrames) * 2, out.end(),
                            [](auto s) { return s == 0; }));
}

TEST_F(ShockwaveFlashTest, StopEndsTheOutputAtOnceAndPlayWhilePlayingChangesNothing) {
    const auto pcm = UseMovie(16959);
    TShockwaveFlash flash;
    flash.Play();
    ASSERT_TRUE(WaitFor([&] { return WrittenFrames() > kFrames + 2048; }));
    flash.Play(); // carries on: no restart, no second device
    ASSERT_TRUE(WaitFor([&] { return WrittenFrames() > 3 * kFrames + 2048; }));
    EXPECT_TRUE(flash.GetPlaying());
    flash.Stop();
    EXPECT_FALSE(flash.GetPlaying());
    const std::size_t stoppedAt = WrittenFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(WrittenFrames(), stoppedAt);

    // Everything written is the looping sound from its start, without a break.
    const auto out = Written();
    const std::size_t lead = Lead(out, pcm);
    const std::size_t frames = out.size() / 2 - lead;
    ASSERT_GT(frames, 3 * kFrames);
    const auto expected = Repeated(pcm, static_cast<int>(frames / kFrames) + 1);
    EXPECT_TRUE(std::equal(out.begin() + lead * 2, out.end(), expected.begin()));
}

TEST_F(ShockwaveFlashTest, PlayAfterStopStartsTheSoundOver) {
    const auto pcm = UseMovie(16959);
    TShockwaveFlash flash;
    flash.Stop(); // before any Play: harmless
    flash.Stop();
    flash.Play();
    ASSERT_TRUE(WaitFor([&] { return WrittenFrames() > 2 * kFrames; }));
    flash.Stop();
    flash.Stop();
    // The disk driver starts its file anew with each device.
    flash.Play();
    ASSERT_TRUE(WaitFor([&] { return WrittenFrames() > kFrames + 2048; }));
    flash.Stop();
    const auto out = Written();
    const std::size_t lead = Lead(out, pcm);
    ASSERT_GE(out.size(), (lead + kFrames) * 2);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), out.begin() + lead * 2));
    EXPECT_EQ(flash.GetErrorResult(), "");
}

TEST_F(ShockwaveFlashTest, APlayerDestroyedWhilePlayingStopsCleanly) {
    UseMovie(16959);
    for (int i = 0; i < 3; ++i) {
        TShockwaveFlash flash;
        flash.Play();
        ASSERT_TRUE(flash.GetPlaying());
        ASSERT_TRUE(WaitFor([&] { return WrittenFrames() > 2048; }));
    }
    const std::size_t stoppedAt = WrittenFrames();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(WrittenFrames(), stoppedAt);
}

// Without an audio device, or without a playable movie, the scene goes on silently: Play fails
// nothing and says why in one line on standard error, however often it is called.
TEST_F(ShockwaveFlashTest, PlayWithoutSoundSaysWhyOnceAndCarriesOn) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"no audio device",
         [this] {
             UseMovie(1);
             setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
         },
         "no audio driver could be started"},
        // ALSA's own library would add lines of its own about the missing device.
        {"an ALSA device that is not there",
         [this] {
             UseMovie(1);
             setenv("SDL_AUDIODRIVER", "alsa", 1);
             setenv("AUDIODEV", "lunamere_no_such_device", 1);
         },
         "no audio "},
        {"no movie", [] { resources::Override(TShockwaveFlash::kMovieResource, std::nullopt); },
         "the sound movie \"ShockwaveFlash1\" is missing from the program"},
        {"a damaged movie",
         [] {
             auto bytes = testmovie::MakeMovie(kFrames, 1).Bytes;
             bytes[0] = 'G';
             resources::Override(TShockwaveFlash::kMovieResource, bytes);
         },
         "the sound movie \"ShockwaveFlash1\" is damaged: not a Flash movie (no FWS signature)"},
        {"a movie whose sound does not decode to its sample count",
         [] {
             auto g = testmovie::MakeMovie(kFrames, 1);
             g.Tags[2].Body = testmovie::DefineSoundBody(1, 2, 2, true, true, 50000, g.Sound.Seek,
                                                         g.Sound.Bytes);
             resources::Override(TShockwaveFlash::kMovieResource,
                                 testmovie::BuildMovie({}, g.Tags));
         },
         "the sound movie \"ShockwaveFlash1\" is damaged: the sound declares 50000 samples"},
    };
    const std::string driver = std::getenv("SDL_AUDIODRIVER");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        testing::internal::CaptureStderr();
        {
            TShockwaveFlash flash;
            flash.Play();
            EXPECT_FALSE(flash.GetPlaying());
            flash.Stop();
            flash.Play();
            EXPECT_NE(flash.GetErrorResult().find(c.reason), std::string::npos)
                << flash.GetErrorResult();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
        unsetenv("AUDIODEV");
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(said.rfind("Lunamere: the sound is off: " + c.reason, 0), 0u) << said;
    }
}

} // namespace
