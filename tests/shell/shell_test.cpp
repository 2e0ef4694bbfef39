// The entry point: mode selection, password mode's boxes and call, the exception box, and the
// switches that only print.
#include "shell/SaverEntry.h"
#include "shell/SaverModes.h"

#include "platform/vcl/vcl_application.h"
#include "winsys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Box {
    HWND owner;
    std::string text, caption;
    UINT type;
};

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        winsys_testing::SetMessageBoxHandler(
            [this](HWND owner, const std::string& text, const std::string& caption, UINT type) {
                boxes.push_back({owner, text, caption, type});
                return IDOK;
            });
    }
    void TearDown() override {
        winsys_testing::SetMessageBoxHandler(nullptr);
        winsys_testing::ResetModules();
        DoneApplication();
    }
    int Main(std::vector<const char*> args) {
        args.insert(args.begin(), "lunamere");
        return SaverMain(static_cast<int>(args.size()), args.data());
    }
    std::vector<Box> boxes;
};

TEST(ModeSelection, FollowsTheSecondCharacterOfTheUpperCasedFirstArgument) {
    struct Case {
        const char* argument;
        TSaverMode mode;
    };
    const Case cases[] = {
        {"", TSaverMode::Run},
        {"S", TSaverMode::Run},
        {"C", TSaverMode::Run},
        {"/s", TSaverMode::Run},
        {"/S", TSaverMode::Run},
        {"-s", TSaverMode::Run},
        {"/x", TSaverMode::Run},
        {"/", TSaverMode::Run},
        {"/c", TSaverMode::Configure},
        {"/C", TSaverMode::Configure},
        {"/c:1234", TSaverMode::Configure},
        {"-c", TSaverMode::Configure},
        {"/p", TSaverMode::Preview},
        {"/P", TSaverMode::Preview},
        {"/a", TSaverMode::Password},
        {"/Ascii", TSaverMode::Password},
        // The switch character is not looked at.
        {"xp", TSaverMode::Preview},
        {"--help-me", TSaverMode::Run},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectSaverMode(c.argument), c.mode) << '"' << c.argument << '"';
}

TEST_F(ShellTest, PasswordModeWithoutTheLibrarySaysSoOwnedByTheWindow) {
    EXPECT_EQ(Main({"/a", "4242"}), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "MPR.DLL not found: cannot change password.");
    EXPECT_EQ(boxes[0].caption, "Screen saver");
    EXPECT_EQ(boxes[0].type, MB_OK);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(boxes[0].owner), 4242);
}

struct PwdCall {
    std::string provider;
    HWND owner;
    DWORD a, b;
    int calls = 0;
};
PwdCall gPwdCall;
DWORD WINAPI FakePwdChangePasswordA(LPCSTR provider, HWND owner, DWORD a, DWORD b) {
    gPwdCall.provider = provider;
    gPwdCall.owner = owner;
    gPwdCall.a = a;
    gPwdCall.b = b;
    ++gPwdCall.calls;
    return 1;
}

TEST_F(ShellTest, PasswordModeWithoutTheEntryPointSaysSoAndCallsNothing) {
    winsys_testing::RegisterModule("mpr.dll", "SomethingElse",
                                   reinterpret_cast<FARPROC>(&FakePwdChangePasswordA));
    gPwdCall = {};
    EXPECT_EQ(Main({"/A", "7"}), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "PwdChangeProc not found: cannot change password");
    EXPECT_EQ(boxes[0].caption, "Screen saver");
    EXPECT_EQ(gPwdCall.calls, 0);
}

TEST_F(ShellTest, PasswordModeCallsTheServiceWithTheProviderAndTheOwner) {
    winsys_testing::RegisterModule("MPR.DLL", "PwdChangePasswordA",
                                   reinterpret_cast<FARPROC>(&FakePwdChangePasswordA));
    gPwdCall = {};
    EXPECT_EQ(Main({"/a", "99"}), 0);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(gPwdCall.calls, 1);
    EXPECT_EQ(gPwdCall.provider, "SCRSAVE");
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(gPwdCall.owner), 99);
    EXPECT_EQ(gPwdCall.a, 0u);
    EXPECT_EQ(gPwdCall.b, 0u);
}

TEST_F(ShellTest, AHandleThatIsNoNumberShowsTheConversionErrorAndEndsWithZero) {
    struct Case {
        std::vector<const char*> args;
        const char* text;
    };
    const Case cases[] = {
        {{"/p"}, "'' is not a valid integer value."},
        {{"/p", "abc"}, "'abc' is not a valid integer value."},
        {{"/a", "12x"}, "'12x' is not a valid integer value."},
        {{"/a", "99999999999"}, "'99999999999' is not a valid integer value."},
    };
    for (const Case& c : cases) {
        boxes.clear();
        EXPECT_EQ(Main(c.args), 0);
        ASSERT_EQ(boxes.size(), 1u) << c.text;
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].caption, Application->Title);
        EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
    }
}

TEST_F(ShellTest, APreviewHandleThatIsNoWindowEndsWithoutPaintingOrBoxes) {
    // No X server is reachable from here either way: an id that names no window ends at once.
    EXPECT_EQ(Main({"/p", "0"}), 0);
    EXPECT_EQ(Main({"/p", "-5"}), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ShellTest, HelpAndVersionPrintAndEnd) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Main({"--version"}), 0);
    const std::string version = testing::internal::GetCapturedStdout();
    EXPECT_NE(version.find("Lunamere Seaside Screensaver"), std::string::npos);
    EXPECT_NE(version.find("Orvane SoftWare"), std::string::npos);
    EXPECT_NE(version.find("2.0.1.25"), std::string::npos);
    EXPECT_NE(version.find("1.0.0.0"), std::string::npos);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Main({"--help"}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("/p <window id>"), std::string::npos);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
