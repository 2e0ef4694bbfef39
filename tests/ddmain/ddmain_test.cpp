/*
 * Tests the display module against an in-memory display backend, injecting failures into named
 * device operations through ddtest. The fixture opens an 800x600x32 mode and records every error
 * report through OnError, checking that the module itself is the sender. Tests open and close the
 * device, break one step at a time, and read back the last presented frame rather than the back
 * buffer. Teardown disables the module before detaching the backend, then clears the module
 * registry and the injected failures so that no test sees another's state.
 */
#include "ddraw/DDmain.h"
#include "platform/ddraw/ddraw_testing.h"
#include "platform/backend/memory/memory_display.h"
#include "support/real_font.h"
#include "mmtimer.h"
#include "winsys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DDmainTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ddtest::Reset();
        winsys_testing::ResetModules();
        SetDisplayBackend(&backend);
        dd.SetWidth(800);
        dd.SetHeight(600);
        dd.SetColorDepth(32);
        // The text is read inside the handler, at the moment of each report, so tests can compare
        // the whole sequence of reports in order.
        dd.OnError = [this](TObject* sender) {
            EXPECT_EQ(sender, &dd);
            errors.push_back(dd.GetErrorResult());
        };
    }
    void TearDown() override {
        // Disabling comes first so the module releases its surfaces while the memory backend is
        // still installed.
        dd.SetEnabled(false);
        SetDisplayBackend(nullptr);
        winsys_testing::ResetModules();
        ddtest::Reset();
    }
    // True only when the DirectDraw object, its version 7 interface and both surfaces are all
    // released, which shows that a failed step left nothing half open.
    bool AllNull() const { return !dd.FpDD && !dd.FpDD7 && !dd.FpDDSPrimary && !dd.FpDDSBack; }
    // Counts the pixels of the last presented frame in a rectangle that show `color`.
    int CountShown(int left, int top, int right, int bottom, COLORREF color) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += backend.ShownPixel(x, y) == color;
        return n;
    }

    MemoryDisplayBackend backend;
    RealFont font; // the overlays' text
    TForm form;
    TDDmain dd{&form};
    std::vector<std::string> errors;
};

TEST_F(DDmainTest, OpensTheModeWithAPrimaryAndABackBuffer) {
    dd.SetEnabled(true);
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_FALSE(AllNull());
    EXPECT_EQ(backend.OpenCount(), 1);
    EXPECT_EQ(backend.Width(), 800);
    EXPECT_EQ(backend.BitsPerPixel(), 32);
    dd.SetEnabled(true); // already enabled: nothing happens
    EXPECT_EQ(backend.OpenCount(), 1);
    dd.SetEnabled(false);
    EXPECT_TRUE(AllNull());
    EXPECT_FALSE(backend.IsOpen());
}

TEST_F(DDmainTest, EachFailedOpeningStepNamesItselfAndLeavesTheDeviceClosed) {
    struct Case {
        ddtest::Op op;
        const char* text;
    };
    // Cases follow the opening order; QueryInterface is reported as DirectDrawCreate7 and
    // GetAttachedSurface as CreateBackSurface.
    const Case cases[] = {
        {ddtest::Op::DirectDrawCreate, "Error DirectDrawCreate"},
        {ddtest::Op::QueryInterface, "Error DirectDrawCreate7"},
        {ddtest::Op::SetCooperativeLevel, "Error SetCooperativeLevel"},
        {ddtest::Op::SetDisplayMode, "Error SetDisplayMode"},
        {ddtest::Op::CreateSurface, "Error CreatePrimarySurface"},
        {ddtest::Op::GetAttachedSurface, "Error CreateBackSurface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        errors.clear();
        // Clearing here drops the previous case's injection and call counts, so only one step
        // fails in each pass.
        ddtest::Reset();
        ddtest::Inject(c.op, DDERR_GENERIC);
        dd.OnError = [&](TObject*) {
            EXPECT_TRUE(AllNull()); // closed before the handler runs
            errors.push_back(dd.GetErrorResult());
        };
        dd.SetEnabled(true);
        EXPECT_EQ(errors, std::vector<std::string>{c.text});
        // The flag keeps the request rather than the device state, which is why it must be set
        // false before the next attempt: SetEnabled(true) on an enabled module does nothing.
        EXPECT_TRUE(dd.GetEnabled());
        EXPECT_TRUE(AllNull());
        dd.SetEnabled(false); // releases nothing, reports nothing
        EXPECT_EQ(errors.size(), 1u);
    }
    // And a new attempt after false, true works.
    errors.clear();
    dd.SetEnabled(true);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(AllNull());
}

TEST_F(DDmainTest, RefusedModeIsReportedAsSetDisplayMode) {
    // The memory backend refuses 1024x600, and that refusal is reported as the SetDisplayMode
    // step.
    dd.SetWidth(1024);
    dd.SetHeight(600);
    dd.SetEnabled(true);
    EXPECT_EQ(errors, std::vector<std::string>{"Error SetDisplayMode"});
    EXPECT_TRUE(AllNull());
}

TEST_F(DDmainTest, DualMonitorNeedsTwoMonitors) {
    dd.SetDualMonitor(true);
    dd.SetEnabled(true);
    // The report text is compared word for word.
    EXPECT_EQ(errors, std::vector<std::string>{"This program work only in dual monitor system!"});
    EXPECT_TRUE(dd.GetEnabled());
    EXPECT_TRUE(AllNull());
}

TEST_F(DDmainTest, DualMonitorOpensOnTheThirdReportedDevice) {
    // A copy of display 0, so the second display differs only in name and size.
    DisplayDesc second = backend.displays[0];
    second.name = "Second";
    second.width = 800;
    second.height = 600;
    backend.displays.push_back(second);
    dd.SetDualMonitor(true);
    dd.SetEnabled(true);
    ASSERT_TRUE(errors.empty()) << errors[0];
    // The reports are: default (null GUID), display 0, display 1. Display 1 is 800x600, so
    // 1024x768 (fine on display 0) must be refused there.
    dd.SetEnabled(false);
    dd.SetWidth(1024);
    dd.SetHeight(768);
    dd.SetEnabled(true);
    EXPECT_EQ(errors, std::vector<std::string>{"Error SetDisplayMode"});
}

TEST_F(DDmainTest, DualMonitorWithoutTheEnumerationEntryGoesOnOnTheDefaultDevice) {
    backend.displays.push_back(backend.displays[0]);
    // Without the ddraw.dll entry the screen enumeration cannot run; the error is reported, but
    // the device still opens, as the later AllNull check shows.
    winsys_testing::UnregisterModule("ddraw.dll");
    dd.SetDualMonitor(true);
    dd.SetEnabled(true);
    EXPECT_EQ(errors, std::vector<std::string>{"ERROR EnumerateScreens"});
    EXPECT_FALSE(AllNull());
}

TEST_F(DDmainTest, ClearAndFlipShowTheOverlaysInWhite) {
    dd.SetEnabled(true);
    dd.SetshowFPS(true);
    dd.SetTestString("Test line");
    dd.SetShowTestString(true);
    dd.SetShowTestString3(true); // empty text: nothing visible
    dd.ClearBackSurface();
    dd.FlipSurfaces();
    ASSERT_TRUE(errors.empty()) << errors[0];
    const COLORREF white = RGB(255, 255, 255);
    // With a height of 600 the line starts at y 570; more than 20 white pixels in a 16-pixel band
    // shows text was drawn without pinning the exact glyphs.
    EXPECT_GT(CountShown(20, 570, 160, 586, white), 20); // "Frame rate: ..." at (20, H - 30)
    EXPECT_GT(CountShown(20, 20, 100, 36, white), 20);   // the first test line
    EXPECT_EQ(CountShown(0, 0, 20, 600, white), 0);      // nothing left of x = 20
    EXPECT_EQ(CountShown(20, 60, 300, 80, white), 0);    // the empty third line
    // The centre stays black, so ClearBackSurface filled the back buffer black before the flip.
    EXPECT_EQ(backend.ShownPixel(400, 300), RGB(0, 0, 0));
}

TEST_F(DDmainTest, FlipRetriesWhileStillDrawingAndRestoresOnceWhenLost) {
    dd.SetEnabled(true);
    ddtest::Reset();
    // A count of 3 fails the first three Flip calls; the fourth succeeds, giving 4 calls and one
    // presented frame.
    ddtest::Inject(ddtest::Op::Flip, DDERR_WASSTILLDRAWING, 3);
    dd.FlipSurfaces();
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Flip), 4);
    EXPECT_EQ(backend.FramesPresented(), 1);

    ddtest::Reset();
    // A lost surface gets one RestoreAllSurfaces and no second Flip; FramesPresented stays at 1,
    // so this flip presented nothing new.
    ddtest::Inject(ddtest::Op::Flip, DDERR_SURFACELOST);
    dd.FlipSurfaces();
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Flip), 1);
    EXPECT_EQ(ddtest::Calls(ddtest::Op::RestoreAllSurfaces), 1);
    EXPECT_EQ(backend.FramesPresented(), 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(DDmainTest, RestoringLostSurfaces) {
    dd.SetEnabled(true);
    // RestoreAllSurfaces working: nothing else is asked.
    ddtest::LoseSurfaces(dd.FpDD7);
    ddtest::Reset();
    dd.ClearBackSurface();
    EXPECT_EQ(ddtest::Calls(ddtest::Op::RestoreAllSurfaces), 1);
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Restore), 0);
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Blt), 1);
    EXPECT_TRUE(errors.empty());

    // It failing and the primary refusing: two reports, no fill.
    ddtest::LoseSurfaces(dd.FpDD7);
    ddtest::Reset();
    ddtest::Inject(ddtest::Op::RestoreAllSurfaces, DDERR_GENERIC);
    // The last argument aims the failure at the primary only; its report comes before "Cannot
    // RestoreAllSurfaces".
    ddtest::Inject(ddtest::Op::Restore, DDERR_NOEXCLUSIVEMODE, 1, dd.FpDDSPrimary);
    dd.ClearBackSurface();
    EXPECT_EQ(errors,
              (std::vector<std::string>{"Error Primary DDERR_NOEXCLUSIVEMODE (MakeRestSurface)",
                                        "Cannot RestoreAllSurfaces"}));
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Blt), 0);

    // The primary restored, the back buffer refusing.
    errors.clear();
    ddtest::Reset();
    ddtest::Inject(ddtest::Op::RestoreAllSurfaces, DDERR_GENERIC);
    ddtest::Inject(ddtest::Op::Restore, DD_OK, 1, dd.FpDDSPrimary);
    ddtest::Inject(ddtest::Op::Restore, DDERR_IMPLICITLYCREATED, 1, dd.FpDDSBack);
    EXPECT_FALSE(dd.MakeRestSurface());
    EXPECT_EQ(errors, std::vector<std::string>{
                          "Error FpDDSBack DDERR_IMPLICITLYCREATED (MakeRestSurface)"});

    // A code outside the table passes.
    errors.clear();
    ddtest::Reset();
    ddtest::Inject(ddtest::Op::RestoreAllSurfaces, DDERR_GENERIC);
    // DDERR_SURFACEBUSY is outside the reported codes, so both Restore failures pass silently and
    // the call returns true.
    ddtest::Inject(ddtest::Op::Restore, DDERR_SURFACEBUSY, 2);
    EXPECT_TRUE(dd.MakeRestSurface());
    EXPECT_TRUE(errors.empty());
}

TEST_F(DDmainTest, UnknownLostStateIsReportedWithoutFilling) {
    dd.SetEnabled(true);
    ddtest::Reset();
    // IsLost returning neither OK nor lost takes the unrecognised branch: one report and no Blt.
    ddtest::Inject(ddtest::Op::IsLost, DDERR_GENERIC, 1, dd.FpDDSBack);
    dd.ClearBackSurface();
    EXPECT_EQ(errors, std::vector<std::string>{"Unrecognized ERROR ClearBackSurface"});
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Blt), 0);
}

TEST_F(DDmainTest, AFailedOverlayContextClosesTheDeviceAndSkipsTheFlip) {
    dd.SetEnabled(true);
    dd.SetshowFPS(true);
    dd.SetShowTestString(true);
    ddtest::Reset();
    // The GetDC failure for the FPS overlay closes the device, so Flip is never reached.
    ddtest::Inject(ddtest::Op::GetDC, DDERR_GENERIC);
    dd.FlipSurfaces();
    EXPECT_EQ(errors, std::vector<std::string>{"Error FpDDSBack->GetDC (show FPS)"});
    EXPECT_TRUE(AllNull());
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Flip), 0);
    // From now on every operation finds the device closed.
    errors.clear();
    dd.ClearBackSurface();
    dd.FlipSurfaces();
    EXPECT_FALSE(dd.MakeRestSurface());
    // Every later call reports the closed device; MakeRestSurface adds its own suffix.
    EXPECT_EQ(errors, (std::vector<std::string>{"Error FpDD==NULL", "Error FpDD==NULL",
                                                "Error FpDD==NULL (MakeRestSurface)"}));
}

TEST_F(DDmainTest, FrameRateIsRecomputedEveryTenthFrame) {
    dd.SetEnabled(true);
    const DWORD now = timeGetTime();
    // Nine frames counted, the last figure taken 200 s ago: frame ten measures those 200 s.
    ddmain_testing::SetFpsState({9, 77, 0, now - 200000});
    dd.FuncShowFPS();
    auto s = ddmain_testing::GetFpsState();
    EXPECT_EQ(s.frames, 0);
    EXPECT_EQ(s.figure, 0); // 10 / 200 s, truncated
    EXPECT_EQ(s.previous, now - 200000);
    // Frames one to nine show the figure unchanged.
    ddmain_testing::SetFpsState({0, 42, s.previous, s.last});
    for (int i = 0; i < 9; ++i)
        dd.FuncShowFPS();
    EXPECT_EQ(ddmain_testing::GetFpsState().figure, 42);
    EXPECT_EQ(ddmain_testing::GetFpsState().frames, 9);
    // Ten frames in about 160 ms show 62 (10 / 0.16, truncated); a slow machine shows less.
    ddmain_testing::SetFpsState({9, 0, 0, timeGetTime() - 160});
    dd.FuncShowFPS();
    EXPECT_LE(ddmain_testing::GetFpsState().figure, 62);
    EXPECT_GE(ddmain_testing::GetFpsState().figure, 10);
}

} // namespace
