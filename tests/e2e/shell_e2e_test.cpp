// The real executable: its modes from the command line, on a private X server or without one.
#include "e2e/x_session.h"

#include "platform/vcl/vcl_graphics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;

namespace {

std::string Exe() {
    return std::getenv("LUNAMERE_EXE");
}

// Runs the executable without any display and returns what it wrote on standard error.
std::string RunHeadless(std::vector<std::string> args, int* exitCode = nullptr) {
    args.insert(args.begin(), Exe());
    e2e::Child child(args, e2e::CleanEnvironment());
    EXPECT_TRUE(child.Wait(30s)) << args[1];
    if (exitCode) *exitCode = child.ExitCode();
    return child.Err();
}

TEST(ShellE2E, WithoutADisplayBoxesBecomeLinesOnStandardError) {
    // (Other lines may come first: the display libraries' own complaints about the missing
    // display.)
    auto lastLine = [](const std::string& line) {
        return testing::AnyOf(testing::Eq(line), testing::EndsWith("\n" + line));
    };
    // Each line also says why there is no box and what to do about it.
    const std::string why =
        " (no X display could be opened: DISPLAY must name one, such as DISPLAY=:0)\n";
    int code = -1;
    EXPECT_THAT(RunHeadless({"/a", "123"}, &code),
                lastLine("Screen saver: MPR.DLL not found: cannot change password." + why));
    EXPECT_EQ(code, 0);
    EXPECT_THAT(RunHeadless({"/p", "abc"}, &code),
                lastLine("lunamere: 'abc' is not a valid integer value." + why));
    EXPECT_EQ(code, 0);
    EXPECT_THAT(RunHeadless({"/s"}, &code), lastLine("ERROR: Error DirectDrawCreate" + why));
    EXPECT_EQ(code, 0);
    EXPECT_THAT(RunHeadless({"/c"}, &code),
                lastLine("lunamere: no X display could be opened to show the settings dialog on: "
                         "DISPLAY must name one\n"));
    EXPECT_EQ(code, 0);
}

TEST(ShellE2E, EverySpellingOfAModeRunsTheSameMode) {
    const std::string run = RunHeadless({"/s"});
    EXPECT_FALSE(run.empty());
    for (std::vector<std::string> args :
         std::vector<std::vector<std::string>>{{}, {""}, {"S"}, {"-S"}, {"/x"}, {"/scr"}})
        EXPECT_EQ(RunHeadless(args), run) << (args.empty() ? "(none)" : args[0]);
    const std::string configure = RunHeadless({"/c"});
    EXPECT_NE(configure, run);
    for (const char* spelling : {"/C", "-c", "/c:4711"})
        EXPECT_EQ(RunHeadless({spelling}), configure) << spelling;
}

class ShellOnXE2E : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.Ok()) << "Xvfb did not start"; }
    e2e::XSession x{1024, 768};
};

TEST_F(ShellOnXE2E, PasswordModeShowsTheSystemsBoxAndEndsWhenItIsConfirmed) {
    e2e::Child saver({Exe(), "/a", "123"}, x.Environment());
    const unsigned long box = x.FindWindow("^Screen saver$", 20s);
    ASSERT_NE(box, 0u) << saver.Err();
    x.Screenshot(e2e::ScreenshotDir() + "/password-box.png");
    EXPECT_TRUE(saver.Running());
    ASSERT_TRUE(x.Xdotool({"mousemove", "--window", std::to_string(box), "5", "5"}));
    ASSERT_TRUE(x.Xdotool({"key", "Return"}));
    ASSERT_TRUE(saver.Wait(20s));
    EXPECT_EQ(saver.ExitCode(), 0);
}

} // namespace

TEST_F(ShellOnXE2E, APreviewIdThatIsNoWindowOrGoesAwayEndsQuietly) {
    const unsigned long gone = x.CreateWindow(0, 0, 50, 50, 0x00FF00, true);
    x.DestroyWindow(gone);
    for (const std::string& id :
         {std::string("1"), std::to_string(gone), std::string("536870912")}) {
        e2e::Child saver({Exe(), "/p", id}, x.Environment());
        // A box would keep the process waiting for its OK.
        ASSERT_TRUE(saver.Wait(10s)) << id;
        EXPECT_EQ(saver.ExitCode(), 0) << id;
    }
    // A preview window closed before it was ever shown.
    const unsigned long hidden = x.CreateWindow(0, 0, 154, 116, 0x00FF00, false);
    e2e::Child saver({Exe(), "/p", std::to_string(hidden)}, x.Environment());
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(saver.Running()); // still waiting for the window to show
    x.DestroyWindow(hidden);
    ASSERT_TRUE(saver.Wait(10s));
    EXPECT_EQ(saver.ExitCode(), 0);
}

TEST_F(ShellOnXE2E, PreviewPaintsThePictureUnscaledAtTheTopLeftOnceTheWindowShows) {
    constexpr unsigned long kBackground = 0x336699;
    const unsigned long window = x.CreateWindow(100, 80, 200, 150, kBackground, false);
    e2e::Child saver({Exe(), "/p", std::to_string(window)}, x.Environment());
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(saver.Running()); // waiting for the window to show
    x.MapWindow(window);
    ASSERT_TRUE(saver.Wait(10s));
    EXPECT_EQ(saver.ExitCode(), 0) << saver.Err();
    x.Screenshot(e2e::ScreenshotDir() + "/preview.png");

    TBitmap picture;
    picture.LoadFromResourceName(HInstance, "PREV_BITMAP");
    ASSERT_EQ(picture.GetWidth(), 154);
    ASSERT_EQ(picture.GetHeight(), 116);
    // TColor is 0x00BBGGRR, the X server's pixels 0xRRGGBB.
    auto expected = [&](int px, int py) {
        const auto c = static_cast<unsigned long>(picture.GetCanvas()->GetPixels(px, py));
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    };
    for (const auto& [px, py] : {std::pair{0, 0},
                                 {153, 0},
                                 {0, 115},
                                 {153, 115},
                                 {77, 58},
                                 {30, 90},
                                 {120, 20},
                                 {100, 100}})
        EXPECT_EQ(x.WindowPixel(window, px, py), expected(px, py)) << px << "," << py;
    // Nothing outside the picture is touched.
    for (const auto& [px, py] : {std::pair{154, 0}, {0, 116}, {199, 149}, {154, 115}})
        EXPECT_EQ(x.WindowPixel(window, px, py), kBackground) << px << "," << py;
}
