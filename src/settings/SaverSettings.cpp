#include "SaverSettings.h"

#include "DesktopMode.h"

namespace {

void UseDesktopMode(TSaverSettings& Settings) {
    const DesktopMode desktop = CurrentDesktopMode();
    Settings.ResHor = desktop.Width;
    Settings.ResVert = desktop.Height;
    Settings.ColorDepth = desktop.BitsPerPixel;
}

void SetDefaults(TSaverSettings& Settings) {
    Settings.flag_clock = true;
    Settings.flag_PlaySound = true;
    Settings.flag_fps = true;
    Settings.TermMouse = true;
    Settings.Gamma = 256;
    Settings.flag_defres = true;
    UseDesktopMode(Settings);
    // The clock starts in the top right corner, 20 pixels from both edges.
    Settings.clockRad = 70;
    Settings.clockX = Settings.ResHor - (70 + 20);
    Settings.clockY = 70 + 20;
    Settings.ColorClock = 33023; // 0x80FF: red 255, green 128, blue 0
    Settings.SetSpeed = 1;
}

// First use: the defaults, written value by value. The first write creates the key; if it
// cannot be created the form runs on the defaults all the same, so the results are not looked at.
void WriteDefaults(TSetReg& SetReg, TSaverSettings& Settings) {
    SetDefaults(Settings);
    SetReg.Write("flag_clock", Settings.flag_clock);
    SetReg.Write("flag_PlaySound", Settings.flag_PlaySound);
    SetReg.Write("flag_fps", Settings.flag_fps);
    SetReg.Write("TermMouse", Settings.TermMouse);
    SetReg.Write("Gamma", Settings.Gamma);
    SetReg.Write("flag_defres", Settings.flag_defres);
    SetReg.Write("ResHor", Settings.ResHor);
    SetReg.Write("ResVert", Settings.ResVert);
    SetReg.Write("ColorDepth", Settings.ColorDepth);
    SetReg.Write("clockX", Settings.clockX);
    SetReg.Write("clockY", Settings.clockY);
    SetReg.Write("clockRad", Settings.clockRad);
    SetReg.Write("ColorClock", Settings.ColorClock);
    SetReg.Write("SetSpeed", Settings.SetSpeed);
}

void ReadStored(TSetReg& SetReg, TSaverSettings& Settings) {
    SetReg.Read("flag_PlaySound", &Settings.flag_PlaySound);
    SetReg.Read("flag_fps", &Settings.flag_fps);
    SetReg.Read("TermMouse", &Settings.TermMouse);
    SetReg.Read("Gamma", &Settings.Gamma);
    SetReg.Read("flag_defres", &Settings.flag_defres);
    SetReg.Read("ResHor", &Settings.ResHor);
    SetReg.Read("ResVert", &Settings.ResVert);
    SetReg.Read("ColorDepth", &Settings.ColorDepth);
    // The stored three are then ignored: the desktop's own mode is the one in force.
    if (Settings.flag_defres) UseDesktopMode(Settings);
    SetReg.Read("clockX", &Settings.clockX);
    SetReg.Read("clockY", &Settings.clockY);
    SetReg.Read("clockRad", &Settings.clockRad);
    SetReg.Read("ColorClock", &Settings.ColorClock);
    SetReg.Read("SetSpeed", &Settings.SetSpeed);
}

} // namespace

void LoadSettings(TSetReg& SetReg, TSaverSettings& Settings) {
    // Only this first result decides: the key is there, or this is the first run.
    if (!SetReg.Read("flag_clock", &Settings.flag_clock)) {
        WriteDefaults(SetReg, Settings);
        return;
    }
    ReadStored(SetReg, Settings);
}

void LoadSettingsWithoutWriting(TSetReg& SetReg, TSaverSettings& Settings) {
    if (!SetReg.Read("flag_clock", &Settings.flag_clock)) {
        SetDefaults(Settings);
        return;
    }
    ReadStored(SetReg, Settings);
}
