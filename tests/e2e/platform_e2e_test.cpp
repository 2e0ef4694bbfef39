// The platform layer on a real X server: the display device's first frames, keys and characters
// as Windows reports them, mouse positions in the mode's pixels, the idle loop's waiting, and the
// keyboard grab of a running saver.
#include "e2e/x_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

class PlatformE2E : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.Ok()) << "Xvfb did not start"; }

    std::unique_ptr<e2e::Child> StartProbe(std::vector<std::string> args) {
        args.insert(args.begin(), std::getenv("LUNAMERE_SCENE_PROBE"));
        auto probe = std::make_unique<e2e::Child>(args, x.Environment());
        EXPECT_TRUE(probe->WaitForOutput("ready", 20s)) << probe->Out() << probe->Err();
        return probe;
    }

    e2e::XSession x{1024, 768};
};

// True when `lines` appear in the probe's output in this order (others may come between).
bool InOrder(const std::string& output, const std::vector<std::string>& lines) {
    std::istringstream in(output);
    std::string line;
    size_t next = 0;
    while (next < lines.size() && std::getline(in, line))
        if (line == lines[next]) ++next;
    return next == lines.size();
}

bool Bright(unsigned long p) {
    return (p & 0xFF) > 128 && ((p >> 8) & 0xFF) > 128 && (p >> 16) > 128;
}

TEST_F(PlatformE2E, FirstFramesAreBlackWithTheFrameRateLineNearTheBottomLeft) {
    auto probe = StartProbe({"1024", "768", "32"});
    // X's depth 24 stores four bytes a pixel: a 32-bit desktop.
    EXPECT_NE(probe->Out().find("desktop 32 bpp\n"), std::string::npos) << probe->Out();
    EXPECT_EQ(x.Pixel(512, 300), 0u);
    EXPECT_EQ(x.Pixel(1023, 767), 0u);
    int bright = 0;
    for (int y = 738; y < 758; ++y)
        for (int px = 20; px < 220; ++px)
            bright += Bright(x.Pixel(px, y));
    EXPECT_GT(bright, 50) << "no white text where the frame-rate line goes";
    int elsewhere = 0;
    for (int y = 300; y < 320; ++y)
        for (int px = 20; px < 220; ++px)
            elsewhere += x.Pixel(px, y) != 0;
    EXPECT_EQ(elsewhere, 0);
    x.Screenshot(e2e::ScreenshotDir() + "/frame-rate-line.png");
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    ASSERT_TRUE(probe->Wait(10s));
    EXPECT_EQ(probe->ExitCode(), 0);
}

TEST_F(PlatformE2E, KeysArriveAsVirtualKeyCodesAndCharacters) {
    auto probe = StartProbe({"800", "600", "32"});
    for (const char* key : {"Left", "shift+equal", "KP_Add", "Shift_L", "minus", "a", "Escape"})
        ASSERT_TRUE(x.Xdotool({"key", key})) << key;
    ASSERT_TRUE(probe->Wait(10s)) << probe->Out();
    const std::string out = probe->Out();
    EXPECT_TRUE(InOrder(out, {"down 37", "up 37"})) << out;
    // '+' on the main keyboard: Shift, then '=' with Shift held, giving the character '+'.
    EXPECT_TRUE(InOrder(out, {"up 37", "down 16 shift", "down 187 shift", "char 43", "up 16",
                              "down 107", "char 43", "up 107"}))
        << out;
    // Shift alone: a key-down and no character.
    EXPECT_TRUE(InOrder(out, {"up 107", "down 16 shift", "up 16", "down 189", "char 45", "down 65",
                              "char 97", "down 27", "char 27"}))
        << out;
    EXPECT_EQ(probe->ExitCode(), 0);
}

TEST_F(PlatformE2E, MousePositionsAreInTheModesPixels) {
    // 800 x 600 fills the 1024 x 768 screen: screen pixels are 1.28 mode pixels.
    auto probe = StartProbe({"800", "600", "32"});
    ASSERT_TRUE(x.Xdotool({"mousemove", "640", "384"}));
    ASSERT_TRUE(x.Xdotool({"mousemove", "1023", "0"}));
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    ASSERT_TRUE(probe->Wait(10s));
    EXPECT_TRUE(InOrder(probe->Out(), {"move 500 300", "move 799 0"})) << probe->Out();
}

TEST(PlatformWideScreenE2E, AModeOfAnotherAspectIsCentredAndMousePositionsFollowIt) {
    // 800 x 600 on 1280 x 720: shown 960 x 720 from x = 160, with black bars at the sides.
    e2e::XSession wide(1280, 720);
    ASSERT_TRUE(wide.Ok());
    wide.CreateWindow(0, 0, 1280, 720, 0xFFFFFF, true); // a white desktop under the saver
    e2e::Child probe({std::getenv("LUNAMERE_SCENE_PROBE"), "800", "600", "16"}, wide.Environment());
    ASSERT_TRUE(probe.WaitForOutput("ready", 20s)) << probe.Err();
    EXPECT_EQ(wide.Pixel(0, 0), 0u);
    EXPECT_EQ(wide.Pixel(1279, 719), 0u);
    EXPECT_EQ(wide.Pixel(640, 360), 0u);
    wide.Screenshot(e2e::ScreenshotDir() + "/wide-screen.png");
    ASSERT_TRUE(wide.Xdotool({"mousemove", "640", "360"}));
    ASSERT_TRUE(wide.Xdotool({"mousemove", "170", "10"}));
    ASSERT_TRUE(wide.Xdotool({"key", "Escape"}));
    ASSERT_TRUE(probe.Wait(10s));
    EXPECT_TRUE(InOrder(probe.Out(), {"move 400 300", "move 8 8"})) << probe.Out();
}

TEST_F(PlatformE2E, TheLoopWaitsForEventsWhenTheIdleHandlerIsDone) {
    auto probe = StartProbe({"800", "600", "32", "--wait-when-idle"});
    std::this_thread::sleep_for(
        500ms); // a loop that spun would call the handler thousands of times
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    ASSERT_TRUE(probe->Wait(10s));
    const std::string out = probe->Out();
    const auto at = out.find("idle calls after ready ");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_LT(std::stol(out.substr(at + 23)), 50) << out;
}

TEST_F(PlatformE2E, ARunningSaverHoldsTheKeyboard) {
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "marked running" : "not marked");
        std::vector<std::string> args = {"800", "600", "32"};
        if (running) args.push_back("--saver-running");
        auto probe = StartProbe(args);
        EXPECT_EQ(x.KeyboardGrabbable(), !running);
        ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
        ASSERT_TRUE(probe->Wait(10s));
        EXPECT_EQ(probe->ExitCode(), 0);
    }
}

} // namespace
