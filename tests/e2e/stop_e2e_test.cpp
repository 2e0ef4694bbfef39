// The real executable asked to stop: the four stop signals in run mode, SIGTERM while it waits on
// a box, the dialog, the dialog's colour chooser or a preview window, a box whose program is
// killed outright, and the X server going away under it. Each case waits with a generous bound
// and prints how long the program took.
#include "e2e/x_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kDialogCaption = "^Lunamere Seaside Screensaver Setup$";

std::string Dword(const char* name, unsigned value) {
    char line[96];
    std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name, value);
    return line;
}

// A key for a fixed mode of `width` x `height` at 32 bits, clock and frame-rate line off, silent.
std::string KeyText(int width, int height) {
    return "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n" +
           Dword("flag_clock", 0) + Dword("flag_PlaySound", 0) + Dword("flag_fps", 0) +
           Dword("TermMouse", 1) + Dword("Gamma", 256) + Dword("flag_defres", 0) +
           Dword("ResHor", width) + Dword("ResVert", height) + Dword("ColorDepth", 32) +
           Dword("clockX", width - 90) + Dword("clockY", 90) + Dword("clockRad", 70) +
           Dword("ColorClock", 0x80FF) + Dword("SetSpeed", 1);
}

class StopE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
        std::string dir = (std::filesystem::temp_directory_path() / "stop-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        home = dir;
        std::filesystem::create_directories(KeyFile().parent_path());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    std::filesystem::path KeyFile() const { return home / "Orvane" / "Lunamere.reg"; }
    void WriteKey(const std::string& text) const {
        std::ofstream(KeyFile(), std::ios::binary) << text;
    }
    std::string ReadKey() const {
        std::ifstream in(KeyFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::unique_ptr<e2e::Child> Start(e2e::XSession& session, std::vector<std::string> args) {
        auto env = session.Environment();
        env["XDG_CONFIG_HOME"] = home.string();
        env["HOME"] = home.string();
        args.insert(args.begin(), std::getenv("LUNAMERE_EXE"));
        return std::make_unique<e2e::Child>(args, env);
    }

    // Waits until the scene is on the screen: the sky's top middle is no longer black.
    static bool WaitForScene(e2e::XSession& session, e2e::Child& saver) {
        const auto end = Clock::now() + 30s;
        while (Clock::now() < end && saver.Running()) {
            const unsigned long p = session.Pixel(session.Width() / 2, 40);
            if ((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF) > 30) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // A shown window of this name, waiting up to 20 s; 0 when none.
    unsigned long ShownWindow(const char* pattern, e2e::Child& child) {
        const auto end = Clock::now() + 20s;
        while (Clock::now() < end && child.Running()) {
            std::string out;
            if (x.Xdotool({"search", "--onlyvisible", "--name", pattern}, &out) && !out.empty())
                return std::stoul(out.substr(0, out.find('\n')));
            std::this_thread::sleep_for(20ms);
        }
        return 0;
    }

    // Sends `signal` and waits up to 20 s for the end; the milliseconds it took, or -1.
    long StopWith(e2e::Child& child, int signal, const char* what) {
        const auto sent = Clock::now();
        child.Signal(signal);
        if (!child.Wait(20s)) return -1;
        const long ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count());
        std::printf("%s: ended %ld ms after signal %d, exit code %d\n", what, ms, signal,
                    child.ExitCode());
        return ms;
    }

    // Processes still running with this test's settings folder in their environment: a box's
    // process is a copy of the program and keeps it.
    int ProcessesOfThisTest() const {
        const std::string marker = "XDG_CONFIG_HOME=" + home.string();
        int found = 0;
        DIR* proc = opendir("/proc");
        while (const dirent* entry = proc ? readdir(proc) : nullptr) {
            if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
            std::ifstream in(std::string("/proc/") + entry->d_name + "/environ", std::ios::binary);
            const std::string env{std::istreambuf_iterator<char>(in), {}};
            if (env.find(marker + '\0') != std::string::npos) ++found;
        }
        if (proc) closedir(proc);
        return found;
    }

    // Waits up to 10 s for every process of this test to be gone.
    bool NoProcessLeft() const {
        const auto end = Clock::now() + 10s;
        while (ProcessesOfThisTest() > 0) {
            if (Clock::now() >= end) return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    e2e::XSession x{1024, 768};
    std::filesystem::path home;
};

TEST_F(StopE2E, EachStopSignalEndsRunModeInOrder) {
    WriteKey(KeyText(800, 600));
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
        auto saver = Start(x, {"/s"});
        ASSERT_TRUE(WaitForScene(x, *saver)) << saver->Err();
        const long ms = StopWith(*saver, signal, "run mode");
        ASSERT_GE(ms, 0) << "still running 20 s after signal " << signal;
        EXPECT_EQ(saver->ExitCode(), 0) << signal;
        // The orderly path ended it, not the watchdog.
        EXPECT_EQ(saver->Err().find("did not end"), std::string::npos) << saver->Err();
    }
}

TEST_F(StopE2E, AnOpenBoxEndsWithTheProgramAndItsProcessWithIt) {
    // A mode the 1024 x 768 screen cannot show: the "ERROR" box waits for the user.
    WriteKey(KeyText(1280, 1024));
    auto saver = Start(x, {"/s"});
    ASSERT_NE(x.FindWindow("^ERROR$", 20s), 0u) << saver->Err();
    ASSERT_EQ(ProcessesOfThisTest(), 2) << "the program and its box";
    ASSERT_GE(StopWith(*saver, SIGTERM, "box open"), 0);
    EXPECT_EQ(saver->ExitCode(), 0);
    EXPECT_TRUE(NoProcessLeft());
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(x.FindWindow("^ERROR$", 0ms), 0u);
}

TEST_F(StopE2E, ABoxsProcessDoesNotOutliveAProgramKilledOutright) {
    WriteKey(KeyText(1280, 1024));
    auto saver = Start(x, {"/s"});
    ASSERT_NE(x.FindWindow("^ERROR$", 20s), 0u) << saver->Err();
    const auto sent = Clock::now();
    saver->Signal(SIGKILL);
    ASSERT_TRUE(saver->Wait(10s));
    EXPECT_TRUE(NoProcessLeft());
    std::printf(
        "box process gone %ld ms after SIGKILL of the program\n",
        static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count()));
}

TEST_F(StopE2E, TheDialogAndItsColourChooserEndAsCancelled) {
    const std::string stored = KeyText(800, 600);
    WriteKey(stored);
    {
        auto dialog = Start(x, {"/c"});
        ASSERT_NE(ShownWindow(kDialogCaption, *dialog), 0u) << dialog->Err();
        ASSERT_GE(StopWith(*dialog, SIGTERM, "dialog"), 0);
        EXPECT_EQ(dialog->ExitCode(), 0);
    }
    {
        auto dialog = Start(x, {"/c"});
        const unsigned long w = ShownWindow(kDialogCaption, *dialog);
        ASSERT_NE(w, 0u) << dialog->Err();
        // The "Clock" tab, then "Set color".
        for (auto [px, py] : {std::pair{128, 139}, std::pair{338, 196}}) {
            ASSERT_TRUE(x.Xdotool({"mousemove", "--window", std::to_string(w), std::to_string(px),
                                   std::to_string(py)}));
            std::this_thread::sleep_for(50ms);
            ASSERT_TRUE(x.Xdotool({"click", "1"}));
            std::this_thread::sleep_for(150ms);
        }
        ASSERT_NE(ShownWindow("^Color$", *dialog), 0u) << dialog->Err();
        ASSERT_GE(StopWith(*dialog, SIGTERM, "colour chooser"), 0);
        EXPECT_EQ(dialog->ExitCode(), 0);
    }
    EXPECT_EQ(ReadKey(), stored) << "nothing written";
    EXPECT_TRUE(NoProcessLeft());
}

TEST_F(StopE2E, APreviewWaitingForItsWindowEnds) {
    const unsigned long window = x.CreateWindow(10, 10, 160, 120, 0x808080, false);
    auto preview = Start(x, {"/p", std::to_string(window)});
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(preview->Running()) << "waits for the window to be shown";
    ASSERT_GE(StopWith(*preview, SIGTERM, "preview"), 0);
    EXPECT_EQ(preview->ExitCode(), 0);
}

// The X server goes away under the scene and under the dialog: one line, exit code 1, promptly,
// never a spin over the dead connection.
TEST_F(StopE2E, ALostDisplayEndsRunModeAndTheDialogPromptly) {
    WriteKey(KeyText(800, 600));
    for (const char* mode : {"/s", "/c"}) {
        e2e::XSession server(1024, 768);
        ASSERT_TRUE(server.Ok());
        auto child = Start(server, {mode});
        if (std::string(mode) == "/s") {
            ASSERT_TRUE(WaitForScene(server, *child)) << child->Err();
        } else {
            std::this_thread::sleep_for(1500ms);
            ASSERT_TRUE(child->Running()) << child->Err();
        }
        const auto lost = Clock::now();
        server.KillServer();
        ASSERT_TRUE(child->Wait(20s)) << mode << " still running 20 s after the display went";
        std::printf(
            "%s: ended %ld ms after the X server, exit code %d\n", mode,
            static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lost).count()),
            child->ExitCode());
        EXPECT_EQ(child->ExitCode(), 1) << mode;
        EXPECT_NE(child->Err().find("the X display was lost"), std::string::npos) << child->Err();
    }
}

// Another program destroys the saver's window: one line and exit code 1, promptly.
TEST_F(StopE2E, AVanishedWindowEndsRunModePromptly) {
    WriteKey(KeyText(800, 600));
    auto saver = Start(x, {"/s"});
    ASSERT_TRUE(WaitForScene(x, *saver)) << saver->Err();
    std::string ids;
    ASSERT_TRUE(x.Xdotool({"search", "--onlyvisible", "--name", "^Orvane$"}, &ids) && !ids.empty());
    const auto gone = Clock::now();
    ASSERT_TRUE(x.Xdotool({"windowclose", ids.substr(0, ids.find('\n'))}));
    ASSERT_TRUE(saver->Wait(20s)) << "still running 20 s after its window went";
    std::printf(
        "run mode: ended %ld ms after its window was destroyed, exit code %d\n",
        static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gone).count()),
        saver->ExitCode());
    EXPECT_EQ(saver->ExitCode(), 1);
    EXPECT_NE(saver->Err().find("a window of ours is gone; ending\n"), std::string::npos)
        << saver->Err();
}

// As a daemon's hack: a signal and a lost display are ordinary ends (exit code 0), and an
// unreadable setting is a line on standard error, never a box over the daemon's window.
TEST_F(StopE2E, AHackEndsQuietlyAndNeverShowsABox) {
    WriteKey(KeyText(800, 600));
    {
        const unsigned long window = x.CreateWindow(0, 0, 640, 480, 0xFF0000, true);
        auto hack = Start(x, {"--window-id", std::to_string(window)});
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(hack->Running()) << hack->Err();
        ASSERT_GE(StopWith(*hack, SIGTERM, "hack"), 0);
        EXPECT_EQ(hack->ExitCode(), 0);
    }
    {
        e2e::XSession server(1024, 768);
        ASSERT_TRUE(server.Ok());
        const unsigned long window = server.CreateWindow(0, 0, 640, 480, 0xFF0000, true);
        auto hack = Start(server, {"--window-id", std::to_string(window)});
        std::this_thread::sleep_for(1500ms);
        ASSERT_TRUE(hack->Running()) << hack->Err();
        const auto lost = Clock::now();
        server.KillServer();
        ASSERT_TRUE(hack->Wait(20s)) << "still running 20 s after the display went";
        std::printf(
            "hack: ended %ld ms after the X server, exit code %d\n",
            static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lost).count()),
            hack->ExitCode());
        EXPECT_EQ(hack->ExitCode(), 0);
    }
    {
        WriteKey("REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n" +
                 Dword("flag_clock", 1));
        const unsigned long window = x.CreateWindow(0, 0, 640, 480, 0xFF0000, true);
        auto hack = Start(x, {"--window-id", std::to_string(window)});
        ASSERT_TRUE(hack->Wait(20s));
        EXPECT_EQ(hack->ExitCode(), 0);
        EXPECT_NE(hack->Err().find("Failed to get data for 'flag_PlaySound'"), std::string::npos)
            << hack->Err();
        EXPECT_EQ(x.FindWindow("^lunamere$", 0ms), 0u);
    }
}

} // namespace
