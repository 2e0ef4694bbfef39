// The entry point: mode selection, password mode's boxes and call, the exception box, and the
// switches that only print.
#include "shell/CommandLine.h"
#include "shell/SaverEntry.h"
#include "shell/SaverModes.h"

#include "platform/vcl/vcl_forms.h"
#include "winsys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One recorded message box call: owner window, text, caption and style flags.
struct Box {
    HWND owner;
    std::string text, caption;
    UINT type;
};

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every message box SaverMain raises goes to this handler, which records it and answers
        // IDOK, so tests can count and inspect the boxes.
        winsys_testing::SetMessageBoxHandler(
            [this](HWND owner, const std::string& text, const std::string& caption, UINT type) {
                boxes.push_back({owner, text, caption, type});
                return IDOK;
            });
    }
    // Clears the handler, the modules a test registered and the application state, so a box or
    // module from one test cannot reach the next.
    void TearDown() override {
        winsys_testing::SetMessageBoxHandler(nullptr);
        winsys_testing::ResetModules();
        DoneApplication();
    }
    int Main(std::vector<const char*> args) {
        // Prepends a program name as argv[0]; "lunamere" then appears as the prefix of error lines
        // on standard error.
        args.insert(args.begin(), "lunamere");
        return SaverMain(static_cast<int>(args.size()), args.data());
    }
    std::vector<Box> boxes;
};

// Only the second character of the upper-cased argument counts: "/c:1234" gives Configure, "xp"
// gives Preview, "--help-me" gives Run, and an argument shorter than two characters or any letter
// other than C, P or A falls back to Run.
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

TEST(CommandLine, LongOptionsTheTwoHackWordsAndTheDaemonsVariable) {
    using A = TCommandLine::TAction;
    using M = TSaverMode;
    TRunOverrides fastNoClock;
    // "--speed fast" maps to SetSpeed 2 and "--speed=slow" to 0, covering both spellings of a
    // value option.
    fastNoClock.SetSpeed = 2;
    fastNoClock.flag_clock = false;
    TRunOverrides allOn;
    allOn.flag_fps = true;
    allOn.flag_clock = true;
    allOn.flag_PlaySound = true;
    allOn.SetSpeed = 0;
    TRunOverrides silentNoFps;
    silentNoFps.flag_PlaySound = false;
    silentNoFps.flag_fps = false;
    struct Case {
        std::vector<std::string> args;
        const char* variable; // $XSCREENSAVER_WINDOW
        A action;
        M mode;
        unsigned long window;
        bool preview;
        TRunOverrides overrides;
        AnsiString handle;
    };
    // Preview is true only when --window-id names the window, even when the variable also names
    // one; a variable that is no number yields window 0 without error, whereas a window id of 0,
    // "0x", "12ab" or 0x20000000 fails. "-clock" is Configure by its second character.
    const Case cases[] = {
        // Windows-style switches as before; long options may stand beside them.
        {{}, nullptr, A::Run, M::Run, 0, false, {}, ""},
        {{"/s"}, nullptr, A::Run, M::Run, 0, false, {}, ""},
        {{"/c:77"}, nullptr, A::Run, M::Configure, 0, false, {}, ""},
        {{"/p", "123"}, nullptr, A::Run, M::Preview, 0, false, {}, "123"},
        {{"--speed", "fast", "/s", "--no-clock"},
         nullptr,
         A::Run,
         M::Run,
         0,
         false,
         fastNoClock,
         ""},
        {{"--fps", "--clock", "--sound", "--speed=slow"},
         nullptr,
         A::Run,
         M::Run,
         0,
         false,
         allOn,
         ""},
        {{"--no-sound", "--no-fps"}, nullptr, A::Run, M::Run, 0, false, silentNoFps, ""},
        // A Windows-style switch wins over every hack word.
        {{"/c", "--root"}, "0x400001", A::Run, M::Configure, 0, false, {}, ""},
        {{"-s", "--window-id", "5"}, nullptr, A::Run, M::Run, 0, false, {}, ""},
        // The hack: --window-id, then the variable (hex or decimal), then the root window.
        {{"--root"}, nullptr, A::Run, M::Hack, 0, false, {}, ""},
        {{"-root"}, nullptr, A::Run, M::Hack, 0, false, {}, ""},
        {{"--root"}, "0x2a00007", A::Run, M::Hack, 0x2a00007, false, {}, ""},
        {{}, "44040199", A::Run, M::Hack, 44040199, false, {}, ""},
        {{"--root"}, "junk", A::Run, M::Hack, 0, false, {}, ""},
        {{"--window-id", "0x1200003", "--root"}, "77", A::Run, M::Hack, 0x1200003, true, {}, ""},
        {{"-window-id", "4711"}, nullptr, A::Run, M::Hack, 4711, true, {}, ""},
        {{"--window-id=0X10"}, nullptr, A::Run, M::Hack, 16, true, {}, ""},
        // Single-dash words other than the two are Windows-style switches.
        {{"-rooted"}, nullptr, A::Run, M::Run, 0, false, {}, ""},
        {{"-clock"}, nullptr, A::Run, M::Configure, 0, false, {}, ""},
        // Printing only, and the errors.
        {{"/s", "--help"}, nullptr, A::Help, M::Run, 0, false, {}, ""},
        {{"--version"}, nullptr, A::Version, M::Run, 0, false, {}, ""},
        {{"--frobnicate"}, nullptr, A::Fail, M::Run, 0, false, {}, ""},
        {{"--root=1"}, nullptr, A::Fail, M::Run, 0, false, {}, ""},
        {{"--window-id"}, nullptr, A::Fail, M::Run, 0, false, {}, ""},
        {{"--window-id", "0"}, nullptr, A::Fail, M::Run, 0, false, {}, ""},
        {{"--window-id", "0x"}, nullptr, A::Fail, M::Run, 0, false, {}, ""},
        {{"--window-id", "12ab"}, nullptr, A::Fail, M::Run, 0, false, {}, ""},
        {{"--window-id", "0x20000000"}, nullptr, A::Fail, M::Run, 0, false, {}, ""},
        {{"--speed", "warp"}, nullptr, A::Fail, M::Run, 0, false, {}, ""},
        {{"--speed"}, nullptr, A::Fail, M::Run, 0, false, {}, ""},
        {{"--fps=1"}, nullptr, A::Fail, M::Run, 0, false, {}, ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        const TCommandLine got = ParseCommandLine(c.args, c.variable);
        EXPECT_EQ(got.Action, c.action) << shown;
        // A failure only promises a non-empty message on one line, matching the single line
        // SaverMain prints; the other fields are not checked.
        if (c.action == A::Fail) {
            EXPECT_FALSE(got.Error.empty()) << shown;
            EXPECT_EQ(got.Error.find('\n'), std::string::npos) << shown;
            continue;
        }
        // Help and Version end before any mode is used, so only Run results are compared field by
        // field.
        if (c.action != A::Run) continue;
        EXPECT_EQ(got.Mode, c.mode) << shown;
        EXPECT_EQ(got.HackWindow, c.window) << shown;
        EXPECT_EQ(got.Preview, c.preview) << shown;
        EXPECT_TRUE(got.Overrides == c.overrides) << shown;
        EXPECT_EQ(got.WindowHandle, c.handle) << shown;
    }
}

TEST_F(ShellTest, AnUnknownLongOptionIsOneLineOnStandardErrorAndExitCodeTwo) {
    testing::internal::CaptureStderr();
    // An unknown long option ends with code 2 and one line on standard error, and raises no
    // message box even though a handler is installed.
    EXPECT_EQ(Main({"--no-such-thing"}), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "lunamere: unknown option '--no-such-thing' (see --help)\n");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ShellTest, PasswordModeWithoutTheLibrarySaysSoOwnedByTheWindow) {
    // No module is registered, so the library lookup fails; the box owner is the second argument,
    // 4242, taken as a window handle.
    EXPECT_EQ(Main({"/a", "4242"}), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "MPR.DLL not found: cannot change password.");
    EXPECT_EQ(boxes[0].caption, "Screen saver");
    EXPECT_EQ(boxes[0].type, MB_OK);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(boxes[0].owner), 4242);
}

// Arguments of the last call to FakePwdChangePasswordA and the call count; each test resets it
// with {} before running SaverMain.
struct PwdCall {
    std::string provider;
    HWND owner;
    DWORD a, b;
    int calls = 0;
};
PwdCall gPwdCall;
// Records its arguments in gPwdCall and returns 1; tests register it under a module and export
// name so SaverMain can reach it through the module lookup.
DWORD WINAPI FakePwdChangePasswordA(LPCSTR provider, HWND owner, DWORD a, DWORD b) {
    gPwdCall.provider = provider;
    gPwdCall.owner = owner;
    gPwdCall.a = a;
    gPwdCall.b = b;
    ++gPwdCall.calls;
    return 1;
}

TEST_F(ShellTest, PasswordModeWithoutTheEntryPointSaysSoAndCallsNothing) {
    // The module exports only SomethingElse, so the entry point lookup fails; the message differs
    // from the one with no module, so the lower-case "mpr.dll" is still taken as the library.
    winsys_testing::RegisterModule(
        "mpr.dll", "SomethingElse",
        reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&FakePwdChangePasswordA)));
    gPwdCall = {};
    EXPECT_EQ(Main({"/A", "7"}), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "PwdChangeProc not found: cannot change password");
    EXPECT_EQ(boxes[0].caption, "Screen saver");
    EXPECT_EQ(gPwdCall.calls, 0);
}

TEST_F(ShellTest, PasswordModeCallsTheServiceWithTheProviderAndTheOwner) {
    winsys_testing::RegisterModule(
        "MPR.DLL", "PwdChangePasswordA",
        reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&FakePwdChangePasswordA)));
    gPwdCall = {};
    // Lower-case "/a" here and "/A" above both select password mode, since selection upper-cases
    // the argument.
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
    // A missing, non-numeric or out-of-range handle makes the conversion throw; SaverMain catches
    // it, shows its text in an error box captioned with Application->Title, and still returns 0. A
    // missing handle converts as the empty string.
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
    // A negative id names no window either and ends the same way, with no box.
    EXPECT_EQ(Main({"/p", "-5"}), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ShellTest, HelpAndVersionPrintAndEnd) {
    // --version prints the product, company and two version numbers, and --help shows the preview
    // switch's usage; neither raises a message box.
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
