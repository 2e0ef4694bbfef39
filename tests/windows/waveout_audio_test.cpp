// The waveOut output device against its contract: once open it keeps pulling whole buffers from
// its source, from a thread of its own; once destroyed it never pulls again. Needs a sound device:
// where the system has none it says so and skips (scripts/windows.sh also runs it with ALSA's
// null device as Wine's sound card).
#include "platform/backend/windows/win_waveout_audio.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

class CountingSource final : public audioout::AudioSource {
  public:
    void Fill(std::int16_t* samples, std::size_t frames) noexcept override {
        if (GetCurrentThreadId() == FTestThread) FOnTestThread.store(true);
        FLargest.store(std::max(FLargest.load(), frames));
        for (std::size_t i = 0; i < frames * 2; ++i)
            samples[i] = static_cast<std::int16_t>(i);
        FCalls.fetch_add(1);
    }
    const DWORD FTestThread = GetCurrentThreadId();
    std::atomic<int> FCalls{0};
    std::atomic<std::size_t> FLargest{0};
    std::atomic<bool> FOnTestThread{false};
};

TEST(WaveOutAudio, PullsBuffersFromItsOwnThreadUntilClosed) {
    const auto backend = winaudio::CreateBackend();
    CountingSource source;
    std::string error;
    auto device = backend->Open({22050, 2}, source, error);
    if (!device) GTEST_SKIP() << "no sound device here: " << error;
    EXPECT_TRUE(error.empty()) << error;
    // Four buffers are filled at once; more only as the device hands them back.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source.FCalls.load() < 12 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(source.FCalls.load(), 12);
    EXPECT_GT(source.FLargest.load(), 0u);
    EXPECT_FALSE(source.FOnTestThread.load());
    device.reset();
    const int calls = source.FCalls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(source.FCalls.load(), calls);
}

} // namespace
