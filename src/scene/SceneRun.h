// What one run of the scene is told besides the saved settings: switches from the command line
// that hold for this run only (never written back), and, when a desktop's screen-saver daemon
// runs us as one of its hacks, the daemon's window to draw into. The shell sets it before it
// creates the scene window.
#pragma once

#include "settings/SaverSettings.h"
#include "wintypes.h"

#include <optional>

struct TRunOverrides {
    std::optional<bool> flag_fps;
    std::optional<bool> flag_clock;
    std::optional<bool> flag_PlaySound;
    std::optional<int> SetSpeed;
    bool operator==(const TRunOverrides&) const = default;
};

struct TSceneRun {
    TRunOverrides Overrides;
    // The window of another program that is the whole display (hack mode); null in run mode.
    HWND HostWindow = nullptr;
};

void SetSceneRun(const TSceneRun& run);
const TSceneRun& SceneRun();

// Puts the overrides over the loaded settings.
void ApplyOverrides(const TRunOverrides& overrides, TSaverSettings& settings);

// The settings in force in a window of width x height given to us by a daemon: the window is the
// mode (32 bits per pixel whatever was stored), and the clock stands where a first run would put
// it for that size, its radius reduced where the window is too small for it.
void FitSettingsToHostWindow(int width, int height, TSaverSettings& settings);
