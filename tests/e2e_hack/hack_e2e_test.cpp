// The saver as a hack: drawing into a window it is given (a settings tool's preview, 725 x 407),
// following that window's size, ending quietly when the window goes; and full screen on a screen
// split into two monitors.
#include "e2e/x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using e2e::Blue;
using e2e::Green;
using e2e::Red;
using e2e::Sum;
bool IsClockOrange(unsigned long p) {
    return Red(p) > 200 && Green(p) > 90 && Blue(p) < 60;
}

// Polls `condition` every 50 ms for up to `limit`.
template <typename F> bool WaitFor(F condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

class HackE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
        static int counter = 0;
        home = std::filesystem::temp_directory_path() /
               ("lunamere-hack-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
    }
    void TearDown() override { std::filesystem::remove_all(home); }

    std::unique_ptr<e2e::Child> Start(std::vector<std::string> args) {
        auto env = x.Environment();
        env["XDG_CONFIG_HOME"] = home.string();
        env["HOME"] = home.string();
        env["SDL_AUDIODRIVER"] = "dummy";
        args.insert(args.begin(), std::getenv("LUNAMERE_EXE"));
        return std::make_unique<e2e::Child>(args, env);
    }

    e2e::XSession x{1024, 768};
    std::filesystem::path home;
};

TEST_F(HackE2E, APreviewWindowShowsTheWholeSceneFollowsItsSizeAndItsEndEndsTheSaver) {
    constexpr unsigned long kRed = 0xFF0000;
    const unsigned long window = x.CreateWindow(40, 60, 725, 407, kRed, true);
    const auto before = x.TopLevelWindows();
    auto saver = Start({"--window-id", std::to_string(window)});
    // The sky reaches the window's top right corner once the scene is drawn.
    ASSERT_TRUE(WaitFor(
        [&] {
            const unsigned long p = x.WindowPixel(window, 700, 10);
            return p != kRed && Sum(p) > 30;
        },
        30s))
        << saver->Err();
    std::this_thread::sleep_for(500ms);
    x.Screenshot(e2e::ScreenshotDir() + "/hack-preview-725x407.png");

    // The scene fills the window at its own size: sky at the top of both sides, the sea to the
    // right below the horizon, the rock at the bottom left, nothing left of the window's red.
    for (auto [px, py] : {std::pair{10, 10}, {715, 10}, {600, 300}, {30, 395}, {715, 395}})
        EXPECT_NE(x.WindowPixel(window, px, py), kRed) << px << "," << py;
    const unsigned long sky = x.WindowPixel(window, 150, 30);
    EXPECT_GT(Blue(sky), Red(sky)) << std::hex << sky;
    EXPECT_GT(Sum(x.WindowPixel(window, 600, 340)), 30);
    // A first run's clock for this size: radius 70, centre 90 from the top and right edges; its
    // quarter mark at 6 o'clock is at (725 - 90, 90 + 70).
    EXPECT_TRUE(IsClockOrange(x.WindowPixel(window, 635, 160)))
        << std::hex << x.WindowPixel(window, 635, 160);
    // No window of its own, and nothing stored: a preview is no reason to write settings.
    EXPECT_EQ(x.TopLevelWindows(), before);
    EXPECT_FALSE(std::filesystem::exists(home / "Orvane"));

    // A smaller window: the scene is laid out again, the clock fitted to it.
    x.ResizeWindow(window, 300, 200);
    // Radius (200 - 40) / 2 = 80 is more than 70: still 70, its centre at (300 - 90, 90).
    EXPECT_TRUE(WaitFor([&] { return IsClockOrange(x.WindowPixel(window, 210, 160)); }, 10s))
        << std::hex << x.WindowPixel(window, 210, 160);
    x.Screenshot(e2e::ScreenshotDir() + "/hack-preview-300x200.png");
    x.ResizeWindow(window, 160, 120);
    // Radius (120 - 40) / 2 = 40, centre (160 - 60, 60): the 6 o'clock mark at (100, 100).
    EXPECT_TRUE(WaitFor([&] { return IsClockOrange(x.WindowPixel(window, 100, 100)); }, 10s))
        << std::hex << x.WindowPixel(window, 100, 100);
    EXPECT_TRUE(saver->Running());

    // The tool closes its preview: the saver ends quietly.
    x.DestroyWindow(window);
    ASSERT_TRUE(saver->Wait(10s));
    EXPECT_EQ(saver->ExitCode(), 0) << saver->Err();
}

TEST(MonitorsE2E, FullScreenOnThePrimaryMonitorTheOtherBlackAndAKeyThereEndsIt) {
    e2e::XSession x{2048, 768};
    ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
    ASSERT_TRUE(x.SplitIntoMonitors(2, 1024));
    const auto home = std::filesystem::temp_directory_path() /
                      ("lunamere-monitors-e2e-" + std::to_string(getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    auto env = x.Environment();
    env["XDG_CONFIG_HOME"] = home.string();
    env["HOME"] = home.string();
    env["SDL_AUDIODRIVER"] = "dummy";
    // The pointer rests on the second monitor, where the saver will not see it move.
    ASSERT_TRUE(x.Xdotool({"mousemove", "1900", "700"}));
    e2e::Child saver({std::getenv("LUNAMERE_EXE"), "/s"}, env);
    ASSERT_TRUE(WaitFor([&] { return Sum(x.Pixel(512, 40)) > 30; }, 30s)) << saver.Err();
    std::this_thread::sleep_for(500ms);
    x.Screenshot(e2e::ScreenshotDir() + "/monitors-2x1024x768.png");

    // The scene is laid out for the primary monitor: the first run's clock is 90 pixels from
    // its right edge, not the screen's.
    EXPECT_TRUE(IsClockOrange(x.Pixel(1024 - 90, 160))) << std::hex << x.Pixel(934, 160);
    const unsigned long sky = x.Pixel(200, 60);
    EXPECT_GT(Blue(sky), Red(sky)) << std::hex << sky;
    // The second monitor is black all over.
    for (auto [px, py] : {std::pair{1024, 0}, {1500, 384}, {2047, 767}, {1100, 60}})
        EXPECT_EQ(x.Pixel(px, py), 0u) << px << "," << py;

    ASSERT_TRUE(x.Xdotool({"key", "a"}));
    ASSERT_TRUE(saver.Wait(10s));
    EXPECT_EQ(saver.ExitCode(), 0);
    std::filesystem::remove_all(home);
}

} // namespace
