// The saver as a hack: drawing into a window it is given (a settings tool's preview, 725 x 407),
// following that window's size, ending quietly when the window goes; and full screen on a screen
// split into two monitors.
#include "e2e/x_session.h"
#include "settings/SetReg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using e2e::Blue;
using e2e::Green;
using e2e::Red;
using e2e::Sum;
bool IsSky(unsigned long p) {
    return Sum(p) > 30 && Blue(p) > Red(p);
}
bool IsClockOrange(unsigned long p) {
    return Red(p) > 200 && Green(p) > 90 && Blue(p) < 60;
}

using e2e::WaitFor;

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

    // Another window over the sky and away again: the sky, which does not change from frame
    // to frame, is drawn again where the server lost it.
    const unsigned long cover = x.CreateWindow(60, 80, 200, 100, 0x00FF00, true);
    x.DestroyWindow(cover);
    EXPECT_TRUE(WaitFor(
        [&] {
            const unsigned long p = x.WindowPixel(window, 100, 60);
            return p != kRed && IsSky(p);
        },
        5s))
        << std::hex << x.WindowPixel(window, 100, 60);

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

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(HackE2E, ASwitchForThisRunOverridesTheStoredSettingAndIsNeverWrittenBack) {
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    TSetReg reg;
    reg.SetCompanyName("Orvane");
    reg.SetProductName("Lunamere");
    // A complete key: the clock on at the first run's place, 1024 x 768 x 32, any key ends.
    reg.Write("flag_clock", true);
    reg.Write("flag_PlaySound", false);
    reg.Write("flag_fps", false);
    reg.Write("TermMouse", true);
    reg.Write("Gamma", 256);
    reg.Write("flag_defres", false);
    reg.Write("ResHor", 1024);
    reg.Write("ResVert", 768);
    reg.Write("ColorDepth", 32);
    reg.Write("clockX", 934);
    reg.Write("clockY", 90);
    reg.Write("clockRad", 70);
    reg.Write("ColorClock", 0x80FF);
    reg.Write("SetSpeed", 1);
    const auto file = home / "Orvane" / "Lunamere.reg";
    const std::string stored = FileText(file);

    ASSERT_TRUE(x.Xdotool({"mousemove", "1000", "700"}));
    auto saver = Start({"/s", "--no-clock", "--speed", "fast"});
    ASSERT_TRUE(WaitFor([&] { return Sum(x.Pixel(512, 40)) > 30; }, 30s)) << saver->Err();
    std::this_thread::sleep_for(300ms);
    // No clock where the stored settings put one.
    EXPECT_FALSE(IsClockOrange(x.Pixel(934, 160))) << std::hex << x.Pixel(934, 160);
    ASSERT_TRUE(x.Xdotool({"key", "a"}));
    ASSERT_TRUE(saver->Wait(10s));
    EXPECT_EQ(saver->ExitCode(), 0);
    EXPECT_EQ(FileText(file), stored);
}

TEST_F(HackE2E, OfSeveralInstancesOnlyTheOneHoldingTheLockPlaysAndAPreviewNever) {
    // Three daemon windows, a saver in each, all with the sound on; each saver's sound goes to a
    // file of its own, which only a saver that opens its audio device writes.
    const auto runtime = home / "runtime";
    std::filesystem::create_directories(runtime);
    std::vector<std::unique_ptr<e2e::Child>> savers;
    std::vector<unsigned long> windows;
    for (int i = 0; i < 3; ++i) {
        windows.push_back(x.CreateWindow(i * 340, 0, 320, 240, 0xFF0000, true));
        auto env = x.Environment();
        env["XDG_CONFIG_HOME"] = home.string();
        env["HOME"] = home.string();
        env["XDG_RUNTIME_DIR"] = runtime.string();
        env["SDL_AUDIODRIVER"] = "disk";
        env["SDL_DISKAUDIOFILE"] = (home / ("sound-" + std::to_string(i))).string();
        std::vector<std::string> args = {std::getenv("LUNAMERE_EXE"), "--sound"};
        if (i < 2) {
            // As XScreenSaver starts them: hexadecimal in the variable.
            char id[32];
            std::snprintf(id, sizeof id, "0x%lx", windows.back());
            env["XSCREENSAVER_WINDOW"] = id;
            args.push_back("--root");
        } else {
            args.insert(args.end(), {"--window-id", std::to_string(windows.back())});
        }
        savers.push_back(std::make_unique<e2e::Child>(args, env));
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WaitFor(
            [&] {
                return Sum(x.WindowPixel(windows[i], 160, 10)) > 30 &&
                       x.WindowPixel(windows[i], 160, 10) != 0xFF0000;
            },
            30s))
            << i << savers[i]->Err();
    std::this_thread::sleep_for(1s);
    auto played = [&](int i) {
        std::error_code error;
        const auto size = std::filesystem::file_size(home / ("sound-" + std::to_string(i)), error);
        return !error && size > 0;
    };
    EXPECT_NE(played(0), played(1)) << "exactly one of the two savers plays";
    EXPECT_FALSE(played(2)) << "the preview plays nothing";
    EXPECT_TRUE(std::filesystem::exists(runtime / "lunamere-sound.lock"));
    for (int i = 0; i < 3; ++i) {
        x.DestroyWindow(windows[i]);
        ASSERT_TRUE(savers[i]->Wait(10s)) << i;
        EXPECT_EQ(savers[i]->ExitCode(), 0) << i;
    }
}

} // namespace
