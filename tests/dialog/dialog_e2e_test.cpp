// The settings dialog of the real executable (`lunamere /c`) on a private X server: found by its
// caption, driven with xdotool, its settings file checked after OK, Cancel and the close box. Every
// tab is photographed into the screenshot folder on the way.
#include "e2e/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// After gtest: Xlib's macros (None, Bool) would otherwise rename gtest's own types.
#include <X11/Xlib.h>

using namespace std::chrono_literals;

namespace {

const char* const kCaption = "^Lunamere Seaside Screensaver Setup$";

// Points of the dialog's client area, as laid out (tabs start at 8, 128; pages at 12, 152).
struct Point {
    int x, y;
};
constexpr Point kTabSettings{30, 139}, kTabDisplay{85, 139}, kTabClock{128, 139};
constexpr Point kShowFps{40, 304};                // CheckBox2ShowFPS
constexpr Point kFast{290, 296};                  // RadioButton5Fast
constexpr Point kRes1024{60, 200};                // RadioButton71024x768
constexpr Point kDepth32{60, 320};                // RadioButton12_32
constexpr Point kEditY{180, 250};                 // EditY
constexpr Point kEditRadius{341, 250};            // Edit3R
constexpr Point kPanel{268, 196};                 // PanelColor
constexpr Point kSetColor{338, 196};              // Button1
constexpr Point kSmooth{36, 350};                 // CheckBox4Smooth
constexpr Point kOk{333, 388}, kCancel{413, 388}; // Button1OK, Button1Cancel

std::string KeyText(const std::string& values) {
    return "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvane\\Lunamere]\n" + values;
}

std::string Dword(const char* name, unsigned value) {
    char line[96];
    std::snprintf(line, sizeof line, "\"%s\"=dword:%08x\n", name, value);
    return line;
}

// A stored key: fixed 800 x 600 x 16, clock at 700, 100 with radius 80 in colour 0x123456.
std::string StoredValues() {
    return Dword("flag_clock", 1) + Dword("flag_PlaySound", 1) + Dword("flag_fps", 1) +
           Dword("TermMouse", 1) + Dword("Gamma", 200) + Dword("flag_defres", 0) +
           Dword("ResHor", 800) + Dword("ResVert", 600) + Dword("ColorDepth", 16) +
           Dword("clockX", 700) + Dword("clockY", 100) + Dword("clockRad", 80) +
           Dword("ColorClock", 0x123456) + Dword("SetSpeed", 1);
}

class DialogE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
        const char* base = std::getenv("XDG_CONFIG_HOME");
        std::filesystem::path root = base && *base ? base : "/tmp";
        std::filesystem::create_directories(root);
        std::string dir = (root / "dialog-e2e-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        config = dir;
        std::filesystem::create_directories(KeyFile().parent_path());
        std::ofstream(KeyFile(), std::ios::binary) << KeyText(StoredValues());
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(config, ignored);
    }

    std::filesystem::path KeyFile() const { return config / "Orvane" / "Lunamere.reg"; }
    std::string ReadKey() const {
        std::ifstream in(KeyFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Starts `lunamere /c` and waits for its dialog to be on screen; returns the window. With
    // `errorFirst`, the registry's error box comes first and is confirmed with Return.
    unsigned long Open(std::unique_ptr<e2e::Child>& child, bool errorFirst = false) {
        auto env = x.Environment();
        env["XDG_CONFIG_HOME"] = config.string();
        env["SDL_AUDIODRIVER"] = "dummy";
        // Under the leak checker: the caches fontconfig keeps for FLTK's fonts, besides SDL's.
        if (const char* source = std::getenv("LUNAMERE_SOURCE_DIR"))
            env["LSAN_OPTIONS"] = std::string("suppressions=") + source + "/tests/dialog/lsan.supp";
        const auto start = std::chrono::steady_clock::now();
        child = std::make_unique<e2e::Child>(
            std::vector<std::string>{std::getenv("LUNAMERE_EXE"), "/c"}, env);
        if (errorFirst) {
            const unsigned long box = x.FindWindow("^Wavelorn Sunset Screensaver $", 20s);
            if (box == 0) return 0;
            Shot("dialog-registry-error");
            const std::string id = std::to_string(box);
            if (!x.Xdotool({"mousemove", "--window", id, "5", "5"}) ||
                !x.Xdotool({"key", "--window", id, "Return"}))
                return 0;
        }
        // The application's own hidden window carries the caption too: only the shown one counts.
        for (;;) {
            std::string out;
            if (x.Xdotool({"search", "--onlyvisible", "--name", kCaption}, &out) && !out.empty()) {
                const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - start);
                RecordProperty("ms_to_dialog", static_cast<int>(shown.count()));
                std::printf("dialog on screen %d ms after the command\n",
                            static_cast<int>(shown.count()));
                return std::stoul(out.substr(0, out.find('\n')));
            }
            if (std::chrono::steady_clock::now() - start > 20s || !child->Running()) return 0;
            std::this_thread::sleep_for(5ms);
        }
    }

    void Click(unsigned long window, Point p) {
        // The pointer settles over the control before the press, as a user's does: a press that
        // arrives with the move can reach the control before it knows the pointer is over it.
        ASSERT_TRUE(x.Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(p.x),
                               std::to_string(p.y)}));
        std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(x.Xdotool({"click", "1"}));
        // Let the dialog draw the result before the next look.
        std::this_thread::sleep_for(150ms);
    }
    void Keys(std::vector<std::string> keys) {
        keys.insert(keys.begin(), "key");
        ASSERT_TRUE(x.Xdotool(keys));
        std::this_thread::sleep_for(100ms);
    }
    // What a window manager does when the user clicks the window's close box.
    void CloseBox(unsigned long window) {
        Display* display = XOpenDisplay(x.Name().c_str());
        ASSERT_NE(display, nullptr);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XCloseDisplay(display);
    }
    void Shot(const std::string& name) {
        EXPECT_TRUE(x.Screenshot(e2e::ScreenshotDir() + "/" + name + ".png")) << name;
    }

    e2e::XSession x{1280, 1024};
    std::filesystem::path config;
};

TEST_F(DialogE2E, OkWritesWhatWasChangedInTheDialog) {
    std::unique_ptr<e2e::Child> saver;
    const unsigned long w = Open(saver);
    ASSERT_NE(w, 0u) << saver->Err();
    // Centred on the 1280 x 1024 screen, with the client area the dialog is laid out in.
    std::string geometry;
    ASSERT_TRUE(x.Xdotool({"getwindowgeometry", std::to_string(w)}, &geometry));
    EXPECT_NE(geometry.find("Position: 411,309"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 457x405"), std::string::npos) << geometry;

    Shot("dialog-settings");
    Click(w, kShowFps);
    Click(w, kFast);

    Click(w, kTabDisplay);
    Shot("dialog-display");
    Click(w, kRes1024); // the release puts the clock into the new mode's corner
    Click(w, kDepth32);
    Click(w, kSmooth); // a file from before it: shown checked, its default

    Click(w, kTabClock);
    Shot("dialog-clock");
    // The colour panel shows the stored clock colour 0x123456 (blue 0x12, green 0x34, red 0x56).
    EXPECT_EQ(x.WindowPixel(w, kPanel.x, kPanel.y), 0x563412u);
    // The centre's y: Backspace and letters are refused, Delete works.
    Click(w, kEditY);
    Keys({"End", "BackSpace", "a", "Home", "Delete", "Delete", "Delete", "3", "0", "0"});
    Click(w, kEditRadius); // leaving the edit clamps it: 300 fits
    Shot("dialog-clock-edited");

    Click(w, kOk);
    ASSERT_TRUE(saver->Wait(20s)) << "the dialog did not end on OK";
    EXPECT_EQ(saver->ExitCode(), 0) << saver->Err();
    EXPECT_EQ(ReadKey(),
              KeyText(Dword("flag_clock", 1) + Dword("flag_PlaySound", 1) + Dword("flag_fps", 0) +
                      Dword("TermMouse", 1) + Dword("Gamma", 200) + Dword("flag_defres", 0) +
                      Dword("ResHor", 1024) + Dword("ResVert", 768) + Dword("ColorDepth", 32) +
                      Dword("clockX", 934) + Dword("clockY", 300) + Dword("clockRad", 70) +
                      Dword("ColorClock", 0x123456) + Dword("SetSpeed", 2) +
                      Dword("SmoothScale", 0)));
}

TEST_F(DialogE2E, CancelLeavesTheFileAsItWas) {
    const std::string before = ReadKey();
    std::unique_ptr<e2e::Child> saver;
    const unsigned long w = Open(saver);
    ASSERT_NE(w, 0u) << saver->Err();
    Click(w, kTabSettings);
    Click(w, kShowFps);
    Click(w, kTabDisplay);
    Click(w, kRes1024);
    Click(w, kCancel);
    ASSERT_TRUE(saver->Wait(20s)) << "the dialog did not end on Cancel";
    EXPECT_EQ(saver->ExitCode(), 0) << saver->Err();
    EXPECT_EQ(ReadKey(), before);
}

TEST_F(DialogE2E, TheCloseBoxEndsTheProgramWithoutSaving) {
    const std::string before = ReadKey();
    std::unique_ptr<e2e::Child> saver;
    const unsigned long w = Open(saver);
    ASSERT_NE(w, 0u) << saver->Err();
    Click(w, kShowFps);
    // Esc is no way out: the dialog has no cancel key.
    Keys({"Escape"});
    EXPECT_TRUE(saver->Running());
    CloseBox(w);
    ASSERT_TRUE(saver->Wait(20s)) << "the dialog did not end on its close box";
    EXPECT_EQ(saver->ExitCode(), 0) << saver->Err();
    EXPECT_EQ(ReadKey(), before);
}

TEST_F(DialogE2E, TheColourChosenBecomesTheClocksColour) {
    std::unique_ptr<e2e::Child> saver;
    const unsigned long w = Open(saver);
    ASSERT_NE(w, 0u) << saver->Err();
    Click(w, kTabClock);
    Click(w, kSetColor);
    // The chooser starts from its own colour, black, not from the clock's; Enter accepts it.
    std::string chooser;
    for (int i = 0; i < 100 && chooser.empty(); ++i) {
        x.Xdotool({"search", "--onlyvisible", "--name", "^Color$"}, &chooser);
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_FALSE(chooser.empty()) << "no colour chooser";
    Keys({"Return"});
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(x.WindowPixel(w, kPanel.x, kPanel.y), 0x000000u);
    Click(w, kOk);
    ASSERT_TRUE(saver->Wait(20s));
    EXPECT_NE(ReadKey().find(Dword("ColorClock", 0)), std::string::npos) << ReadKey();
}

// A damaged key: the registry's error, then the dialog on the defaults for what could not be read
// and the stored values for the rest. OK repairs the file; Cancel leaves it byte for byte.
TEST_F(DialogE2E, ADamagedKeyIsReportedAndOkRepairsItWhileCancelKeepsIt) {
    std::string damaged = KeyText(StoredValues());
    damaged.replace(damaged.find(Dword("Gamma", 200)), Dword("Gamma", 200).size(),
                    "\"Gamma\"=\"200\"\n");
    damaged.erase(damaged.find("\"SetSpeed\""));
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        std::ofstream(KeyFile(), std::ios::binary | std::ios::trunc) << damaged;
        std::unique_ptr<e2e::Child> saver;
        const unsigned long w = Open(saver, true);
        ASSERT_NE(w, 0u) << saver->Err();
        Shot(ok ? "dialog-after-registry-error" : "dialog-after-registry-error-cancel");
        Click(w, ok ? kOk : kCancel);
        ASSERT_TRUE(saver->Wait(20s)) << "the dialog did not end";
        EXPECT_EQ(saver->ExitCode(), 0) << saver->Err();
        if (!ok) {
            EXPECT_EQ(ReadKey(), damaged);
            continue;
        }
        std::string repaired = StoredValues();
        repaired.replace(repaired.find(Dword("Gamma", 200)), Dword("Gamma", 200).size(),
                         Dword("Gamma", 256));
        // The text is replaced where it stood; the missing speed (normal) is added at the end,
        // and after it the smooth scaling the file did not have yet (its default, on).
        EXPECT_EQ(ReadKey(), KeyText(repaired + Dword("SmoothScale", 1)));
    }
}

} // namespace
