// What a run adds to the saved settings: switches for this run only, and, in a daemon's window,
// the window's size as the mode with the clock fitted to it.
#include "scene/SceneRun.h"

#include <gtest/gtest.h>

namespace {

TEST(SceneRun, OverridesReplaceOnlyWhatTheyName) {
    TSaverSettings s;
    s.flag_fps = true;
    s.flag_clock = true;
    s.flag_PlaySound = true;
    s.SetSpeed = 1;
    s.Gamma = 200;
    TRunOverrides o;
    ApplyOverrides(o, s);
    EXPECT_TRUE(s.flag_fps && s.flag_clock && s.flag_PlaySound);
    EXPECT_EQ(s.SetSpeed, 1);
    o.flag_clock = false;
    o.SetSpeed = 2;
    ApplyOverrides(o, s);
    EXPECT_TRUE(s.flag_fps);
    EXPECT_FALSE(s.flag_clock);
    EXPECT_TRUE(s.flag_PlaySound);
    EXPECT_EQ(s.SetSpeed, 2);
    EXPECT_EQ(s.Gamma, 200);
}

TEST(SceneRun, AHostWindowIsTheModeAndTheClockStandsWhereAFirstRunPutsIt) {
    struct Case {
        int width, height, storedRadius;
        int radius, x, y;
    };
    const Case cases[] = {
        {1920, 1080, 70, 70, 1830, 90}, // a monitor: the stored radius, the first run's corner
        {725, 407, 70, 70, 635, 90},    // a settings tool's preview
        {725, 407, 300, 183, 522, 203}, // too big a clock is made to fit the height
        {160, 120, 70, 40, 100, 60},    {30, 30, 70, 1, 9, 21}, // nothing fits: the smallest clock
    };
    for (const Case& c : cases) {
        TSaverSettings s;
        s.ResHor = 1024;
        s.ResVert = 768;
        s.ColorDepth = 16;
        s.clockX = 500;
        s.clockY = 500;
        s.clockRad = c.storedRadius;
        FitSettingsToHostWindow(c.width, c.height, s);
        EXPECT_EQ(s.ResHor, c.width);
        EXPECT_EQ(s.ResVert, c.height);
        EXPECT_EQ(s.ColorDepth, 32);
        EXPECT_EQ(s.clockRad, c.radius) << c.width << "x" << c.height;
        EXPECT_EQ(s.clockX, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(s.clockY, c.y) << c.width << "x" << c.height;
    }
}

} // namespace
