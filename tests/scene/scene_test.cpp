// The scene window from creation to its frames: the settings in force, every sprite where the
// layout puts it for the mode opened, the drawing order seen in the flipped frame, the animation
// counters, and the one error box of a display that fails.
#include "scene_fixture.h"

#include "platform/crt/crt_random.h"
#include "support/real_font.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace {

using scenepics::Near;

bool SameState(TDDbmp* s, const scene::Place& p) {
    return s->GetShowX() == p.x && s->GetShowY() == p.y && s->GetStretchWidth() == p.width &&
           s->GetStretchHeight() == p.height && s->GetStretching();
}
bool SameState(TDDani* s, const scene::Place& p) {
    return s->GetShowX() == p.x && s->GetShowY() == p.y && s->GetStretchWidth() == p.width &&
           s->GetStretchHeight() == p.height && s->GetStretching();
}

struct Mode {
    int width, height, bpp;
};

TEST_F(SceneTest, BuildsAndDrawsTheSceneForEveryModeAndDepth) {
    const Mode sizes[] = {
        {800, 600, 0}, {1024, 768, 0}, {1152, 864, 0}, {1280, 1024, 0}, {1920, 1080, 0}};
    for (const Mode& size : sizes) {
        for (int bpp : {16, 24, 32}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << "x" << bpp);
            const int W = size.width, H = size.height;
            settings.ResHor = W;
            settings.ResVert = H;
            settings.ColorDepth = bpp;
            CreateScene();
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(boxes.empty()) << boxes[0];
            ASSERT_EQ(backend.Width(), W);
            ASSERT_EQ(backend.BitsPerPixel(), bpp);
            StopTimer();

            const scene::SceneLayout l = scene::ComputeLayout(W, H);
            EXPECT_TRUE(SameState(form->DDbmp1ground.get(), l.ground));
            EXPECT_TRUE(SameState(form->DDani1lowwater.get(), l.lowWater));
            EXPECT_TRUE(SameState(form->DDani1hileft.get(), l.hiLeft));
            EXPECT_TRUE(SameState(form->DDbmp1mask1.get(), l.mask));
            EXPECT_TRUE(SameState(form->DDbmp1ship.get(), l.ship));
            EXPECT_TRUE(form->DDbmp1mask1->GetTransparency());
            EXPECT_TRUE(form->DDbmp1ship->GetTransparency());
            EXPECT_FALSE(form->DDani1lowwater->GetTransparency());
            ASSERT_EQ(form->GetStarCount(), l.starCount);
            ASSERT_GE(form->GetStarCount(), 70);
            for (int i : {0, 33, 69}) {
                TDDani* star = form->GetStar(i);
                EXPECT_EQ(star->GetShowX(),
                          l.picture.x + scene::StarPlace(i, l.picture.width, l.picture.height).x);
                EXPECT_EQ(star->GetShowY(), scene::StarPlace(i, l.picture.width, H).y);
                EXPECT_FALSE(star->GetStretching());
                EXPECT_TRUE(star->GetTransparency());
            }

            // The frame asks to be called again at once.
            EXPECT_FALSE(Frame());
            // 16 bits keep 5 or 6 bits a channel; JPEG a little less than every bit.
            const int tol = bpp == 16 ? 10 : 4;
            // Nothing is ever drawn on the last column and the last row.
            EXPECT_EQ(Shown(W - 1, H / 2), 0u);
            EXPECT_EQ(Shown(W / 2, H - 1), 0u);
            EXPECT_EQ(Shown(W - 1, 0), 0u);
            // The sky, the near water at its frame, and the ship's body over the sky.
            EXPECT_TRUE(Near(Shown(W / 2, 5), scenepics::kGround, tol));
            EXPECT_TRUE(Near(
                Shown(l.lowWater.x + l.lowWater.width / 2, l.lowWater.y + l.lowWater.height / 2),
                scenepics::LowWater(form->GetWaterFrame()), tol));
            EXPECT_TRUE(Near(Shown(l.ship.x + l.ship.width / 2, l.ship.y + l.ship.height / 2),
                             scenepics::kShip, tol));
            // The key colours never reach the screen: around the ship's body is the sky or the
            // far water, above the silhouette's rock the sky.
            EXPECT_FALSE(Near(Shown(l.ship.x + 1, l.ship.y + 1), scenepics::kShipKey, 12));
            EXPECT_FALSE(Near(Shown(l.mask.x + 1, l.mask.y + 1), scenepics::kMaskKey, 12));
            EXPECT_TRUE(
                Near(Shown(l.mask.x + 2, l.mask.y + l.mask.height - 2), scenepics::kMask, tol));

            Application->DestroyForms();
            form = nullptr;
        }
    }
}

// Every pixel of a frame is a colour of some picture (or the black the device clears the last
// row and column to): no key colour, and no blend of a picture with its key at a keyed edge.
TEST_F(SceneTest, NoKeyColourOrFringeReachesTheScreen) {
    std::vector<COLORREF> pictures = {0,
                                      scenepics::kGround,
                                      scenepics::kMask,
                                      scenepics::kShip,
                                      scenepics::kRockLeft,
                                      scenepics::kSkyTop};
    for (int f = 0; f < 28; ++f)
        for (COLORREF c : {scenepics::LowWater(f), scenepics::HiLeft(f), scenepics::HiRight(f),
                           scenepics::SeaRight(f), scenepics::SeaBelow(f)})
            pictures.push_back(c);
    for (int x = 400; x <= 432; ++x)
        pictures.push_back(scenepics::GroundWide(x));
    for (int kind = 0; kind < 6; ++kind)
        for (int f = 0; f < 16; ++f)
            pictures.push_back(scenepics::Star(kind, f));
    const Mode modes[] = {{800, 600, 16},   {800, 600, 24},   {800, 600, 32},
                          {1920, 1080, 16}, {1920, 1080, 24}, {1920, 1080, 32}};
    for (const Mode& mode : modes) {
        for (bool smooth : {true, false}) {
            SCOPED_TRACE(testing::Message() << mode.width << "x" << mode.height << "x" << mode.bpp
                                            << (smooth ? " smooth" : " nearest"));
            settings.ResHor = mode.width;
            settings.ResVert = mode.height;
            settings.ColorDepth = mode.bpp;
            settings.SmoothScale = smooth;
            CreateScene();
            ASSERT_TRUE(boxes.empty()) << boxes[0];
            StopTimer();
            Frame();
            // The JPEG pictures are flat only to a few levels; 16 bits round (and dither) a step.
            const int tol = mode.bpp == 16 ? 10 : 4;
            int strays = 0;
            for (int y = 0; y < mode.height; ++y)
                for (int x = 0; x < mode.width; ++x) {
                    const COLORREF c = Shown(x, y);
                    bool known = false;
                    for (COLORREF p : pictures)
                        if (Near(c, p, tol)) {
                            known = true;
                            break;
                        }
                    if (!known && ++strays <= 3)
                        ADD_FAILURE() << "stray colour " << std::hex << c << " at " << std::dec << x
                                      << "," << y;
                }
            EXPECT_EQ(strays, 0);
            Application->DestroyForms();
            form = nullptr;
        }
    }
}

TEST_F(SceneTest, TheDesktopsOwnModeIsKeptWhenTheSettingsSaySo) {
    settings.flag_defres = true;
    settings.ResHor = 800; // ignored
    settings.ResVert = 600;
    settings.ColorDepth = 16;
    CreateScene();
    EXPECT_EQ(form->DDmain1->GetWidth(), 1920);
    EXPECT_EQ(form->DDmain1->GetHeight(), 1080);
    EXPECT_EQ(backend.BitsPerPixel(), 32);
    // 240 + 1440 × 689 / 1024: the 4:3 picture in the middle of the wide screen.
    EXPECT_EQ(form->DDbmp1ship->GetShowX(), 1208);
}

TEST_F(SceneTest, CreationPutsEverySettingInForce) {
    settings.SetSpeed = 0;
    settings.clockX = 300;
    settings.clockY = 200;
    settings.clockRad = 80;
    settings.ColorClock = 0x123456;
    settings.flag_fps = true;
    CreateScene();
    EXPECT_EQ(form->DDtimer1->GetInterval(), 60);
    EXPECT_TRUE(form->DDtimer1->GetEnabled());
    EXPECT_EQ(form->DXClock1->GetXcenter(), 300);
    EXPECT_EQ(form->DXClock1->GetYcenter(), 200);
    EXPECT_EQ(form->DXClock1->GetRadius(), 80);
    EXPECT_EQ(form->DXClock1->GetColor(), 0x123456);
    EXPECT_TRUE(form->DDmain1->GetShowFPS());
    EXPECT_EQ(form->GetBorderStyle(), bsNone);
    EXPECT_EQ(form->GetCaption(), "Orvane");
    EXPECT_TRUE(winsys_testing::ScreenSaverRunning());
    EXPECT_EQ(winsys_testing::CursorCounter(), -1);
    // The sound was switched off: never started.
    EXPECT_FALSE(form->ShockwaveFlash1->GetPlaying());
    EXPECT_EQ(form->ShockwaveFlash1->GetErrorResult(), "");
    // One black frame was flipped.
    EXPECT_EQ(backend.FramesPresented(), 1);
    EXPECT_EQ(Shown(400, 300), 0u);
}

TEST_F(SceneTest, SpeedSettingChoosesTheTimerInterval) {
    const struct { int speed, interval; } cases[] = {{0, 60}, {1, 50}, {2, 40}, {7, 50}};
    for (const auto& c : cases) {
        settings.SetSpeed = c.speed;
        CreateScene();
        EXPECT_EQ(form->DDtimer1->GetInterval(), c.interval) << "SetSpeed " << c.speed;
        Application->DestroyForms();
        form = nullptr;
    }
}

TEST_F(SceneTest, TheSoundIsStartedWhenSwitchedOn) {
    settings.flag_PlaySound = true;
    CreateScene();
    // Whether or not this machine can sound, Play was asked: it either plays or says why not.
    EXPECT_TRUE(form->ShockwaveFlash1->GetPlaying() ||
                !form->ShockwaveFlash1->GetErrorResult().empty());
}

TEST_F(SceneTest, TheSavedGammaLevelDimsThePicture) {
    settings.Gamma = 128;
    CreateScene();
    Frame();
    const COLORREF sky = Shown(400, 5);
    // Half the slope: every channel about half the stored colour.
    EXPECT_TRUE(Near(sky, 0x3C2414, 4)) << std::hex << sky;
    EXPECT_EQ(form->DDgamma1->GetRGB(), 128);
    EXPECT_FALSE(form->DDgamma1->GetEnabled());
}

TEST_F(SceneTest, WithoutGammaSupportTheLevelIsNotApplied) {
    backend.gammaSupported = false;
    settings.Gamma = 0;
    CreateScene();
    Frame();
    EXPECT_TRUE(Near(Shown(400, 5), scenepics::kGround, 4));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SceneTest, TheFarRightWaterIsDrawnTwiceWithTheSameFrame) {
    CreateScene();
    StopTimer();
    const scene::SceneLayout l = scene::ComputeLayout(800, 600);
    for (int i = 0; i < 5; ++i)
        form->DDtimer1Timer(nullptr);
    const int water = form->GetWaterFrame();
    ASSERT_NE(water, 0);
    Frame();
    const int y = l.hiRight.y + 10; // above the silhouette's opaque part
    EXPECT_TRUE(Near(Shown(l.hiRight.x + 50, y), scenepics::HiRight(water), 4));
    EXPECT_TRUE(Near(Shown(50, y), scenepics::HiRight(water), 4));
    EXPECT_TRUE(Near(Shown(l.hiLeft.x + 50, y), scenepics::HiLeft(water), 4));
    EXPECT_EQ(form->DDani1hiright->GetShowX(), 0);
}

TEST_F(SceneTest, TheTimerAdvancesWaterAndStarsAndWraps) {
    CreateScene();
    StopTimer();
    const int star = 47; // the one star of kind 0
    const int water0 = form->GetWaterFrame();
    const int phase0 = form->GetStarPhase(star);
    const scene::SceneLayout l = scene::ComputeLayout(800, 600);
    const scene::Place sp = scene::StarPlace(star, 800, 600);
    for (int tick = 1; tick <= 28; ++tick) {
        form->DDtimer1Timer(nullptr);
        EXPECT_EQ(form->GetWaterFrame(), (water0 + tick) % 28);
        EXPECT_EQ(form->GetStarPhase(star), (phase0 + tick) % 16);
        if (tick == 3 || tick == 28) {
            Frame();
            EXPECT_TRUE(Near(Shown(l.lowWater.x + 100, l.lowWater.y + 60),
                             scenepics::LowWater((water0 + tick) % 28), 4));
            EXPECT_TRUE(
                Near(Shown(sp.x + 2, sp.y + 2), scenepics::Star(0, (phase0 + tick) % 16), 4));
            // The key around the cross shows the sky.
            EXPECT_TRUE(Near(Shown(sp.x, sp.y), scenepics::kGround, 4));
        }
    }
}

TEST_F(SceneTest, StarPhasesComeFromTheTimeInWholeSeconds) {
    // The phases are the run time's generator seeded with the second the scene was built in, so
    // two scenes built within one second agree.
    const std::time_t before = std::time(nullptr);
    CreateScene();
    const std::time_t after = std::time(nullptr);
    // A tick that came before the timer was stopped moved every star as far as the water.
    StopTimer();
    const int ticks = form->GetWaterFrame();
    int matches = 0;
    for (std::time_t second = before; second <= after; ++second) {
        crt::srand(static_cast<unsigned>(second));
        bool all = true;
        for (int i = 0; i < 70; ++i)
            all = all && form->GetStarPhase(i) == (crt::rand() % 15 + ticks) % 16;
        matches += all;
    }
    EXPECT_EQ(matches, 1);
}

TEST_F(SceneTest, TheClockAndTheFrameRateLineAreDrawnOnlyWhenSwitchedOn) {
    RealFont font;
    // The quarter mark at 6 o'clock lands on (Xc, Yc + R).
    auto countWhite = [this](int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += Shown(x, y) == 0xFFFFFF;
        return n;
    };
    CreateScene();
    Frame();
    EXPECT_NE(Shown(710, 160), 0x0080FFu);
    EXPECT_EQ(countWhite(20, 570, 200, 590), 0);
    Application->DestroyForms();

    settings.flag_clock = true;
    settings.flag_fps = true;
    CreateScene();
    Frame();
    EXPECT_EQ(Shown(710, 160), 0x0080FFu);
    EXPECT_GT(countWhite(20, 570, 200, 590), 10);
}

TEST_F(SceneTest, FramesPresentedByWhatChangedShowExactlyWhatTheWholeFrameWould) {
    // Two and a half seconds of the scene at 60 flips/s with the clock and the frame-rate line: the
    // memory display keeps its picture and copies only the rectangles each flip names, and after
    // every flip compares that picture with the whole flipped frame; the display device composes
    // each frame only where it changed, and compares that with a whole composition of it. The
    // test steps the animation by hand, every third frame as the 50 ms timer does at 60 flips/s,
    // so that a slow build (under a sanitizer) sees the same frames; the clock's second and the
    // frame-rate figure change with the real time, slept for between frames.
    settings.flag_clock = true;
    settings.flag_fps = true;
    backend.checkPartialFrames = true;
    CreateScene();
    form->DDtimer1->SetEnabled(false);
    ddtest::CheckDeferredComposition(true);
    const long long composedBefore = ddtest::PixelsComposed();
    const int flipsBefore = backend.FramesPresented();
    for (int i = 0; i < 150; ++i) {
        if (i % 3 == 0) form->DDtimer1Timer(nullptr);
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    EXPECT_GT(backend.PartialFrames(), 100);
    EXPECT_GT(backend.UnchangedFrames(), 0) << "frames between animation steps present nothing";
    EXPECT_EQ(backend.Mismatches(), 0);
    EXPECT_EQ(ddtest::DeferredCompositionMismatches(), 0);
    // Most frames redraw what the back buffer already holds: far less than a whole frame each.
    const long long whole = static_cast<long long>(backend.Width()) * backend.Height();
    EXPECT_LT(ddtest::PixelsComposed() - composedBefore,
              whole * (backend.FramesPresented() - flipsBefore) / 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SceneTest, ARefusedModeGivesOneBoxAndTouchesNothing) {
    // Larger than the 1920 x 1080 desktop.
    settings.ResHor = 2560;
    settings.ResVert = 1440;
    CreateScene();
    EXPECT_EQ(boxes, (std::vector<Box>{{"Error SetDisplayMode", "ERROR"}}));
    EXPECT_FALSE(winsys_testing::ScreenSaverRunning());
    EXPECT_EQ(winsys_testing::CursorCounter(), 0);
    EXPECT_FALSE(form->DDtimer1->GetEnabled());
    EXPECT_FALSE(form->DDmain1->GetEnabled());
    EXPECT_EQ(form->GetBorderStyle(), bsSizeable);
    // The application ends without drawing a frame.
    EXPECT_TRUE(Application->Terminated);
    EXPECT_FALSE(Application->OnIdle);
    EXPECT_EQ(boxes.size(), 1u);
}

// The registry's error is the one box: the display was never opened, so no frame is drawn to
// find it missing and say so again.
TEST_F(SceneTest, ARegistryErrorIsTheOneBoxAndEndsTheApplication) {
    WriteSettings("SetSpeed");
    Application->CreateForm(form);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Failed to get data for 'SetSpeed'");
    // Everything up to ColorClock was read; nothing after the loader ran.
    EXPECT_EQ(form->Settings().ColorClock, 0x80FF);
    EXPECT_FALSE(form->DDmain1->GetEnabled());
    EXPECT_FALSE(winsys_testing::ScreenSaverRunning());
    EXPECT_TRUE(Application->Terminated);
    EXPECT_FALSE(Application->OnIdle);
}

TEST_F(SceneTest, ADisplayErrorWhileRunningClosesEverythingWithOneBox) {
    CreateScene();
    Frame();
    // The surfaces are lost and cannot be restored: the device reports the restore's code, then
    // that the clear failed; the user sees the first.
    ddtest::LoseSurfaces(form->DDmain1->FpDD7);
    ddtest::Inject(ddtest::Op::RestoreAllSurfaces, DDERR_GENERIC, 100);
    ddtest::Inject(ddtest::Op::Restore, DDERR_GENERIC, 100);
    const int frames = backend.FramesPresented();
    Frame();
    EXPECT_EQ(boxes,
              (std::vector<Box>{{"Error Primary DDERR_GENERIC (MakeRestSurface)", "ERROR"}}));
    EXPECT_FALSE(form->DDmain1->GetEnabled());
    EXPECT_FALSE(form->DDtimer1->GetEnabled());
    EXPECT_EQ(form->DDmain1->FpDD, nullptr);
    EXPECT_TRUE(Application->Terminated);
    EXPECT_EQ(backend.FramesPresented(), frames);
    // Should the idle handler run again, it draws nothing, reports nothing and lets the
    // application wait.
    EXPECT_TRUE(Frame());
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
