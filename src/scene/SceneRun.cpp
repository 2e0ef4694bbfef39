/*
 * Holds the run description that the shell sets and the form reads. ApplyOverrides replaces only
 * the settings whose switch holds a value, and FitSettingsToHostWindow makes a daemon's window the
 * mode.
 */
#include "SceneRun.h"

#include <algorithm>

namespace {
TSceneRun gRun;
// A first run's clock: this far from the top and right edges, plus its radius.
constexpr int kFirstRunClockMargin = 20;
} // namespace

void SetSceneRun(const TSceneRun& run) {
    gRun = run;
}

const TSceneRun& SceneRun() {
    return gRun;
}

void ApplyOverrides(const TRunOverrides& overrides, TSaverSettings& settings) {
    if (overrides.flag_fps) settings.flag_fps = *overrides.flag_fps;
    if (overrides.flag_clock) settings.flag_clock = *overrides.flag_clock;
    if (overrides.flag_PlaySound) settings.flag_PlaySound = *overrides.flag_PlaySound;
    if (overrides.SetSpeed) settings.SetSpeed = *overrides.SetSpeed;
}

void FitSettingsToHostWindow(int width, int height, TSaverSettings& settings) {
    settings.ResHor = width;
    settings.ResVert = height;
    settings.ColorDepth = 32;
    // An 800 × 600 window gives room = (600 − 40) / 2 = 280, so the radius is cut to at most 280;
    // where the smaller side is under 42 pixels, room falls below 1 and the radius becomes 1.
    const int room = (std::min(width, height) - 2 * kFirstRunClockMargin) / 2;
    settings.clockRad = std::max(1, std::min(settings.clockRad, room));
    settings.clockX = width - (settings.clockRad + kFirstRunClockMargin);
    settings.clockY = settings.clockRad + kFirstRunClockMargin;
}
