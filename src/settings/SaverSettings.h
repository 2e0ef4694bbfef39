// The saver's saved values and the loader both forms run when they are created. The values live
// under HKEY_CURRENT_USER\SOFTWARE\Orvane\Lunamere, one registry value per field, named as the
// fields are; their types, defaults, ranges and order are in SaverSettingsTable.h.
#pragma once

#include "SetReg.h"

struct TSaverSettings {
    bool flag_clock = false;     // draw the analog clock
    bool flag_PlaySound = false; // play the background sound
    bool flag_fps = false;       // draw the frames-per-second line
    bool TermMouse = false;      // any key or mouse movement ends the saver (else only Esc)
    int Gamma = 0;               // 0 darkest .. 256 lightest
    bool flag_defres = false;    // use the desktop's own mode instead of the three below
    int ResHor = 0;
    int ResVert = 0;
    int ColorDepth = 0;
    int clockX = 0; // clock centre and radius, in pixels of the display mode
    int clockY = 0;
    int clockRad = 0;
    int ColorClock = 0;       // a TColor, 0x00BBGGRR
    int SetSpeed = 0;         // 0 slow, 1 normal, 2 fast
    bool SmoothScale = false; // scaled pictures filtered (else nearest pixel, the classic look)
};

// The company and product names of the saver's key, as both forms set them on their SetReg1.
constexpr const char* SaverCompanyName = "Orvane";
constexpr const char* SaverProductName = "Lunamere";

// Fills `Settings` from the key, or, when the key is absent, sets the defaults and writes all the
// values (creating the key). A value outside its range is brought into it as its row in
// SaverSettingsTable.h says; the file is not rewritten for it. A value missing or of another type
// raises the registry's ERegistryException naming it: the values read before it keep what was
// read, it and the later ones keep what they held.
void LoadSettings(TSetReg& SetReg, TSaverSettings& Settings);
// The same for the settings dialog, which must offer a complete, valid set to save: a value that
// cannot be read takes its default, the others are read and kept in range all the same, and then
// the first such value's error is raised.
void LoadSettingsForEditing(TSetReg& SetReg, TSaverSettings& Settings);
// The same, but a first run only puts the defaults in `Settings` and writes nothing: a saver
// drawing into a daemon's window must not store that window's size as the display mode.
void LoadSettingsWithoutWriting(TSetReg& SetReg, TSaverSettings& Settings);

// Every value's default; the desktop's mode is read now. Nothing is written.
void SetDefaultSettings(TSaverSettings& Settings);

// Every value, in the table's order, value by value. False when any could not be stored (the key
// cannot be created); the others are written all the same.
bool WriteSettings(TSetReg& SetReg, const TSaverSettings& Settings);
