// The scene window on the software DirectDraw and the memory display: saved settings written
// first, the form made the way the entry point makes it, message boxes collected instead of shown.
#pragma once

#include "scene/Unit1.h"
#include "scene_pictures.h"

#include "platform/ddraw/ddraw_testing.h"
#include "platform/backend/memory/memory_display.h"
#include "platform/vcl/vcl_forms.h"
#include "winsys.h"
#include "settings/SaverSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

struct Box {
    std::string text;
    std::string caption;
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "[" << b.caption << "] " << b.text;
}

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scenepics::Install();
        ddtest::Reset();
        winsys_testing::ResetModules();
        winsys_testing::ResetCursor();
        scene_testing::ResetLastMouse();
        // A desktop large enough for every mode the dialog offers.
        backend.displays[0].width = 1920;
        backend.displays[0].height = 1080;
        backend.displays[0].bitsPerPixel = 32;
        SetDisplayBackend(&backend);
        winsys_testing::SetMessageBoxHandler(
            [this](HWND, const std::string& text, const std::string& caption, UINT) {
                boxes.push_back({text, caption});
                return IDOK;
            });
        std::filesystem::remove(SettingsFile());
        settings = Defaults();
    }

    void TearDown() override {
        Application->DestroyForms();
        form = nullptr;
        winsys_testing::SetMessageBoxHandler({});
        // Creation may have marked the saver as running; a shutdown takes it back.
        UINT previous = 0;
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, &previous, 0);
        winsys_testing::ResetCursor();
        winsys_testing::ResetModules();
        SetDisplayBackend(nullptr);
        ddtest::Reset();
    }

    static std::filesystem::path SettingsFile() {
        return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "Orvane" / "Lunamere.reg";
    }

    // What the tests start from: a fixed 800 × 600 × 32 mode, clock and frame-rate line off,
    // silent, any key ends the saver.
    static TSaverSettings Defaults() {
        TSaverSettings s;
        s.flag_clock = false;
        s.flag_PlaySound = false;
        s.flag_fps = false;
        s.TermMouse = true;
        s.Gamma = 256;
        s.flag_defres = false;
        s.ResHor = 800;
        s.ResVert = 600;
        s.ColorDepth = 32;
        s.clockRad = 70;
        s.clockX = 800 - 90;
        s.clockY = 90;
        s.ColorClock = 0x80FF;
        s.SetSpeed = 1;
        s.SmoothScale = true;
        return s;
    }

    // Writes every value, in the loader's order; `skip` leaves one out.
    void WriteSettings(const std::string& skip = "") {
        TSetReg reg;
        reg.SetCompanyName(SaverCompanyName);
        reg.SetProductName(SaverProductName);
        const TSaverSettings& s = settings;
        auto put = [&](const char* name, auto value) {
            if (skip != name) reg.Write(name, value);
        };
        put("flag_clock", s.flag_clock);
        put("flag_PlaySound", s.flag_PlaySound);
        put("flag_fps", s.flag_fps);
        put("TermMouse", s.TermMouse);
        put("Gamma", s.Gamma);
        put("flag_defres", s.flag_defres);
        put("ResHor", s.ResHor);
        put("ResVert", s.ResVert);
        put("ColorDepth", s.ColorDepth);
        put("clockX", s.clockX);
        put("clockY", s.clockY);
        put("clockRad", s.clockRad);
        put("ColorClock", s.ColorClock);
        put("SetSpeed", s.SetSpeed);
        put("SmoothScale", s.SmoothScale);
    }

    int ReadInt(const char* name) {
        TSetReg reg;
        reg.SetCompanyName(SaverCompanyName);
        reg.SetProductName(SaverProductName);
        int value = -1;
        reg.Read(name, &value);
        return value;
    }
    void WriteInt(const char* name, int value) {
        TSetReg reg;
        reg.SetCompanyName(SaverCompanyName);
        reg.SetProductName(SaverProductName);
        reg.Write(name, value);
    }

    // Writes the settings and makes the scene window as run mode does.
    void CreateScene() {
        WriteSettings();
        Application->CreateForm(form);
    }

    // Stops the scene's frame timer so that the test alone moves the animation. A tick may have
    // come first: the counters are read after this.
    void StopTimer() { form->DDtimer1->SetEnabled(false); }

    // One pass of the application's idle handler: one frame. Returns its Done flag.
    bool Frame() {
        bool done = true;
        EXPECT_TRUE(Application->OnIdle) << "no idle handler";
        if (Application->OnIdle) Application->OnIdle(Application, done);
        return done;
    }

    COLORREF Shown(int x, int y) const { return backend.ShownPixel(x, y); }

    MemoryDisplayBackend backend;
    TSaverSettings settings;
    TForm1* form = nullptr;
    std::vector<Box> boxes;
};
