// The saver itself, run as the screen-saver machinery runs it (`/s`), on a private X server with
// a settings folder of its own: the first run's defaults, the picture read back from the server,
// the ways it ends, the live gamma keys, and the boxes of a refused mode and a damaged key.
#include "e2e/x_session.h"
#include "settings/SetReg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using e2e::Blue;
using e2e::Green;
using e2e::Red;
using e2e::Sum;

class SceneE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
        static int counter = 0;
        home = std::filesystem::temp_directory_path() /
               ("lunamere-scene-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        // The settings this test writes or reads go to the same place as the saver's.
        setenv("XDG_CONFIG_HOME", home.c_str(), 1);
        reg.SetCompanyName("Orvane");
        reg.SetProductName("Lunamere");
    }
    void TearDown() override { std::filesystem::remove_all(home); }

    std::filesystem::path SettingsFile() const { return home / "Orvane" / "Lunamere.reg"; }

    // Stored settings for a fixed mode; `skip` leaves one value out.
    void WriteSettings(bool termMouse, int resHor, int resVert, int depth,
                       const std::string& skip = "") {
        auto put = [&](const char* name, auto value) {
            if (skip != name) reg.Write(name, value);
        };
        put("flag_clock", true);
        put("flag_PlaySound", false);
        put("flag_fps", true);
        put("TermMouse", termMouse);
        put("Gamma", 256);
        put("flag_defres", false);
        put("ResHor", resHor);
        put("ResVert", resVert);
        put("ColorDepth", depth);
        put("clockX", resHor - 90);
        put("clockY", 90);
        put("clockRad", 70);
        put("ColorClock", 0x80FF);
        put("SetSpeed", 1);
    }

    // `prefix` runs the saver through another program (setpriv, to run it as another user).
    std::unique_ptr<e2e::Child> StartSaver(std::vector<std::string> prefix = {}) {
        auto env = x.Environment();
        env["XDG_CONFIG_HOME"] = home.string();
        env["HOME"] = home.string();
        prefix.push_back(std::getenv("LUNAMERE_EXE"));
        prefix.push_back("/s");
        return std::make_unique<e2e::Child>(prefix, env);
    }

    std::string KeyText() const {
        std::ifstream in(SettingsFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Runs the saver with the gamma keys live, steps the gamma down three times while the
    // settings cannot be saved, and checks that the picture went on darkening, that standard
    // error said once where and why, and that the stored file stayed whole.
    // `breakSaving` runs once the scene is up.
    template <typename F>
    void StepGammaWhileSavesFail(std::vector<std::string> prefix, F breakSaving,
                                 const std::string& reason) {
        const std::string before = KeyText();
        auto saver = StartSaver(std::move(prefix));
        ASSERT_TRUE(WaitForScene(*saver)) << saver->Err();
        breakSaving();
        ASSERT_TRUE(x.Xdotool({"mousemove", "1000", "700"}));
        const unsigned long bright = x.Pixel(200, 60);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(x.Xdotool({"key", "minus"}));
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(saver->Running()) << "no box holds the picture: " << saver->Err();
        EXPECT_LT(Blue(x.Pixel(200, 60)), Blue(bright)) << "the new level is in force";
        ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
        ASSERT_TRUE(saver->Wait(10s));
        EXPECT_EQ(saver->ExitCode(), 0);
        const std::string expected = "Lunamere: the settings could not be saved (Gamma): ";
        const std::string err = saver->Err();
        const auto at = err.find(expected);
        ASSERT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(expected, at + 1), std::string::npos) << "once per run:\n" << err;
        EXPECT_NE(err.find(reason, at), std::string::npos) << err;
        EXPECT_EQ(KeyText(), before);
    }

    // Waits until the sky is on the screen: its top middle is no longer black.
    bool WaitForScene(e2e::Child& saver) {
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end) {
            if (Sum(x.Pixel(x.Width() / 2, 40)) > 30) return true;
            if (!saver.Running()) return false;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // True when the saver is still running after `wait`.
    static bool StillRunning(e2e::Child& saver, std::chrono::milliseconds wait) {
        return !saver.Wait(wait);
    }

    int ReadInt(const char* name) {
        int value = -1;
        reg.Read(name, &value);
        return value;
    }

    e2e::XSession x{1024, 768};
    std::filesystem::path home;
    TSetReg reg;
};

TEST_F(SceneE2E, FirstRunSavesTheDefaultsShowsTheSceneAndAKeyEndsIt) {
    // The pointer rests where the saver will not see it move.
    ASSERT_TRUE(x.Xdotool({"mousemove", "1000", "700"}));
    auto saver = StartSaver();
    ASSERT_TRUE(WaitForScene(*saver)) << saver->Err();
    // Let a few frames through so the clock and the water are drawn.
    std::this_thread::sleep_for(500ms);
    x.Screenshot(e2e::ScreenshotDir() + "/scene-1024x768.png");

    // The key was created with the desktop's mode and the clock in the top right corner.
    ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
    EXPECT_EQ(ReadInt("ResHor"), 1024);
    EXPECT_EQ(ReadInt("ResVert"), 768);
    EXPECT_EQ(ReadInt("clockX"), 934);
    EXPECT_EQ(ReadInt("clockY"), 90);
    EXPECT_EQ(ReadInt("Gamma"), 256);

    // Night sky at the top: blue above red and green.
    const unsigned long sky = x.Pixel(200, 60);
    EXPECT_GT(Blue(sky), Red(sky)) << std::hex << sky;
    // The sea under the horizon is not black, and the last row and column are.
    EXPECT_GT(Sum(x.Pixel(600, 650)), 30);
    EXPECT_EQ(x.Pixel(1023, 300), 0u);
    EXPECT_EQ(x.Pixel(600, 767), 0u);
    // The clock's quarter mark at 6 o'clock, (934, 90 + 70), in its orange.
    const unsigned long mark = x.Pixel(934, 160);
    EXPECT_GT(Red(mark), 200) << std::hex << mark;
    EXPECT_GT(Green(mark), 90);
    EXPECT_LT(Blue(mark), 60);

    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_TRUE(x.Xdotool({"key", "a"}));
    ASSERT_TRUE(saver->Wait(10s));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - pressed);
    EXPECT_EQ(saver->ExitCode(), 0);
    RecordProperty("key_to_exit_ms", static_cast<int>(took.count()));
    std::printf("key press to exit: %lld ms\n", static_cast<long long>(took.count()));
}

TEST_F(SceneE2E, ASmallMouseMoveIsIgnoredALargerOneEndsTheSaver) {
    WriteSettings(true, 800, 600, 32);
    ASSERT_TRUE(x.Xdotool({"mousemove", "500", "400"}));
    auto saver = StartSaver();
    ASSERT_TRUE(WaitForScene(*saver)) << saver->Err();
    x.Screenshot(e2e::ScreenshotDir() + "/scene-800x600.png");
    ASSERT_TRUE(x.Xdotool({"mousemove", "503", "400"}));
    EXPECT_TRUE(StillRunning(*saver, 1000ms));
    // 10 screen pixels are 7 or 8 pixels of the 800 × 600 mode.
    ASSERT_TRUE(x.Xdotool({"mousemove", "513", "400"}));
    ASSERT_TRUE(saver->Wait(10s));
    EXPECT_EQ(saver->ExitCode(), 0);
}

TEST_F(SceneE2E, WithoutTermMouseTheMinusKeyDarkensAndOnlyEscEnds) {
    WriteSettings(false, 1024, 768, 32);
    auto saver = StartSaver();
    ASSERT_TRUE(WaitForScene(*saver)) << saver->Err();
    const unsigned long before = x.Pixel(200, 60);
    ASSERT_TRUE(x.Xdotool({"mousemove", "100", "100"}));
    ASSERT_TRUE(x.Xdotool({"mousemove", "600", "500"}));
    ASSERT_TRUE(x.Xdotool({"key", "a", "space", "Return"}));
    EXPECT_TRUE(StillRunning(*saver, 500ms));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(x.Xdotool({"key", "minus"}));
    // The ramp applies at the next frame.
    std::this_thread::sleep_for(300ms);
    const unsigned long after = x.Pixel(200, 60);
    EXPECT_LT(Blue(after), Blue(before)) << std::hex << before << " " << after;
    EXPECT_EQ(ReadInt("Gamma"), 246);
    x.Screenshot(e2e::ScreenshotDir() + "/scene-gamma-246.png");
    ASSERT_TRUE(x.Xdotool({"key", "Escape"}));
    ASSERT_TRUE(saver->Wait(10s));
    EXPECT_EQ(saver->ExitCode(), 0);
}

// The settings folder turns read-only while the saver runs (the tests run as root, who may write
// anywhere: the saver runs as "nobody" here).
TEST_F(SceneE2E, ARefusedSaveInAReadOnlyFolderIsOneLineAndThePictureGoesOn) {
    WriteSettings(false, 1024, 768, 32);
    const std::filesystem::path folder = SettingsFile().parent_path();
    for (const auto& p : {home, folder, SettingsFile()})
        ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0) << p;
    StepGammaWhileSavesFail(
        {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"},
        [&] {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_exec);
        },
        folder.string() + ": Permission denied");
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

// A full disk: the settings folder on a small tmpfs filled to the last byte.
TEST_F(SceneE2E, AFailedSaveOnAFullDiskIsOneLineAndThePictureGoesOn) {
    const std::filesystem::path folder = SettingsFile().parent_path();
    std::filesystem::create_directories(folder);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                     << "): the full-disk case is not run";
    struct Unmount {
        std::filesystem::path at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{folder};
    WriteSettings(false, 1024, 768, 32);
    StepGammaWhileSavesFail(
        {},
        [&] {
            std::ofstream filler(folder / "filler", std::ios::binary);
            const std::string block(1024, 'x');
            for (int i = 0; i < 128 && filler; ++i)
                filler.write(block.data(), static_cast<std::streamsize>(block.size()));
        },
        "No space left on device");
}

TEST_F(SceneE2E, ARefusedModeShowsOneErrorBoxAndEnds) {
    // Larger than the 1024 x 768 screen.
    WriteSettings(true, 1280, 1024, 32);
    auto saver = StartSaver();
    const unsigned long box = x.FindWindow("^ERROR$", 20s);
    ASSERT_NE(box, 0u) << saver->Err();
    x.Screenshot(e2e::ScreenshotDir() + "/scene-error-box.png");
    ASSERT_TRUE(x.Xdotool({"mousemove", "--window", std::to_string(box), "5", "5"}));
    ASSERT_TRUE(x.Xdotool({"key", "--window", std::to_string(box), "Return"}));
    ASSERT_TRUE(saver->Wait(10s));
    EXPECT_EQ(saver->ExitCode(), 0);
    EXPECT_EQ(x.FindWindow("^ERROR$", 0ms), 0u);
}

TEST_F(SceneE2E, ADamagedKeyShowsTheRegistryErrorAloneAndTheSaverEnds) {
    WriteSettings(true, 1024, 768, 32, "SetSpeed");
    const std::string before = [&] {
        std::ifstream in(SettingsFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    auto saver = StartSaver();
    // The registry's error in the application's box, captioned with the program's name...
    const unsigned long first = x.FindWindow("^lunamere$", 20s);
    ASSERT_NE(first, 0u) << saver->Err();
    x.Screenshot(e2e::ScreenshotDir() + "/scene-registry-error.png");
    ASSERT_TRUE(x.Xdotool({"mousemove", "--window", std::to_string(first), "5", "5"}));
    ASSERT_TRUE(x.Xdotool({"key", "--window", std::to_string(first), "Return"}));
    // ...and nothing after it: no display was opened, so no frame finds it missing.
    ASSERT_TRUE(saver->Wait(10s));
    EXPECT_EQ(saver->ExitCode(), 0);
    EXPECT_EQ(x.FindWindow("^ERROR$", 0ms), 0u);
    std::ifstream in(SettingsFile(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before)
        << "reading never rewrites the file";
}

} // namespace
