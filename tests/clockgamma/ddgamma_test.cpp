// The gamma ramp component on the software display: enabling and its failures, the ramps written
// for a level or three slopes, the picture shown through the ramp after a flip, and failed reads
// and writes of the ramp.
#include "ddraw/DDgamma.h"
#include "platform/ddraw/ddraw_testing.h"
#include "gdi.h"
#include "platform/backend/memory/memory_display.h"
#include "platform/pixels/pixel_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The memory display, remembering whether the last flipped frame came with a ramp to apply.
class RecordingBackend final : public IDisplayBackend {
  public:
    std::vector<DisplayDesc> Displays() override { return memory.Displays(); }
    bool SupportsGamma() override { return memory.SupportsGamma(); }
    std::unique_ptr<IPresenter> OpenPresenter(int display, HWND window, int width, int height,
                                              int bpp) override {
        auto inner = memory.OpenPresenter(display, window, width, height, bpp);
        if (!inner) return nullptr;
        return std::make_unique<Presenter>(*this, std::move(inner));
    }

    MemoryDisplayBackend memory;
    bool lastFrameHadRamp = false;

  private:
    class Presenter final : public IPresenter {
      public:
        Presenter(RecordingBackend& owner, std::unique_ptr<IPresenter> inner)
            : owner_(owner), inner_(std::move(inner)) {}
        void Present(const PresentedFrame& frame) override {
            owner_.lastFrameHadRamp = frame.gamma != nullptr;
            inner_->Present(frame);
        }

      private:
        RecordingBackend& owner_;
        std::unique_ptr<IPresenter> inner_;
    };
};

class DDgammaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ddtest::Reset();
        SetDisplayBackend(&backend);
        gamma.DDmainModule = &dd;
        gamma.OnError = [this](TObject* sender) {
            EXPECT_EQ(sender, &gamma);
            errors.push_back(gamma.GetErrorResult());
        };
        Open(32);
    }
    void TearDown() override {
        gamma.SetEnabled(false);
        dd.SetEnabled(false);
        SetDisplayBackend(nullptr);
        ddtest::Reset();
    }
    void Open(int bpp) {
        dd.SetEnabled(false);
        dd.SetWidth(800);
        dd.SetHeight(600);
        dd.SetColorDepth(bpp);
        dd.SetEnabled(true);
        ASSERT_NE(dd.FpDDSPrimary, nullptr);
    }
    // The ramp the primary surface holds now.
    DDGAMMARAMP Ramp() {
        DDGAMMARAMP ramp{};
        void* control = nullptr;
        EXPECT_EQ(dd.FpDDSPrimary->QueryInterface(IID_IDirectDrawGammaControl, &control), S_OK);
        auto* gc = static_cast<IDirectDrawGammaControl*>(control);
        EXPECT_EQ(gc->GetGammaRamp(0, &ramp), DD_OK);
        gc->Release();
        return ramp;
    }
    // Every entry of the channel is (i * slope) mod 65536.
    static bool Slope(const WORD (&channel)[256], int slope) {
        for (int i = 0; i < 256; ++i)
            if (channel[i] != static_cast<WORD>((i * slope) & 0xFFFF)) return false;
        return true;
    }
    // Paints one back-buffer pixel, flips, and returns what the display shows there.
    COLORREF ShownAfterFlip(COLORREF color) {
        HDC dc = nullptr;
        EXPECT_EQ(dd.FpDDSBack->GetDC(&dc), DD_OK);
        SetPixel(dc, 10, 10, color);
        dd.FpDDSBack->ReleaseDC(dc);
        dd.FlipSurfaces();
        return backend.memory.ShownPixel(10, 10);
    }

    RecordingBackend backend;
    TForm form;
    TDDmain dd{&form};
    TDDgamma gamma{&form};
    std::vector<std::string> errors;
};

TEST_F(DDgammaTest, EnablingFailuresNameTheirCauseAndLeaveItDisabled) {
    EXPECT_EQ(gamma.GetRGB(), 256);
    EXPECT_FALSE(gamma.GetEnabled());
    TDDmain closed{&form};
    TDDmain noPrimary{&form};
    noPrimary.FpDD = dd.FpDD; // a device part-way open: borrowed, never released by it
    struct Case {
        TDDmain* device;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, "Error connect to DDMAIN"},
        {&closed, "Error FpDD==NULL"},
        {&noPrimary, "Error FpDDSPrimary==NULL"},
    };
    for (const Case& c : cases) {
        errors.clear();
        gamma.DDmainModule = c.device;
        gamma.SetEnabled(true);
        EXPECT_FALSE(gamma.GetEnabled()) << c.text;
        EXPECT_EQ(errors, std::vector<std::string>{c.text});
    }
    noPrimary.FpDD = nullptr;
    // The control promised by the capability cannot be had: still disabled, and reported.
    errors.clear();
    gamma.DDmainModule = &dd;
    ddtest::Inject(ddtest::Op::QueryInterface, E_NOINTERFACE, 1, dd.FpDDSPrimary);
    gamma.SetEnabled(true);
    EXPECT_FALSE(gamma.GetEnabled());
    EXPECT_EQ(errors.size(), 1u);
    // And once it can be had, enabling works; enabling twice does nothing more.
    gamma.SetEnabled(true);
    gamma.SetEnabled(true);
    EXPECT_TRUE(gamma.GetEnabled());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DDgammaTest, ADisplayWithoutGammaIsSilentlyLeftAlone) {
    backend.memory.gammaSupported = false;
    Open(32);
    gamma.SetEnabled(true);
    EXPECT_FALSE(gamma.GetEnabled());
    EXPECT_TRUE(errors.empty());
    gamma.SetRGB(200);
    EXPECT_EQ(gamma.GetRGB(), 200);
    EXPECT_EQ(ddtest::Calls(ddtest::Op::GetGammaRamp), 0);
    EXPECT_EQ(ddtest::Calls(ddtest::Op::SetGammaRamp), 0);
}

TEST_F(DDgammaTest, LevelSetsTheSameWrappingSlopeOnAllThreeChannels) {
    gamma.SetEnabled(true);
    ASSERT_TRUE(gamma.GetEnabled());
    for (int level : {256, 0, 128, 257, 300, 512, -1, 65536 + 100}) {
        gamma.SetRGB(level);
        EXPECT_EQ(gamma.GetRGB(), level);
        const DDGAMMARAMP r = Ramp();
        EXPECT_TRUE(Slope(r.red, level) && Slope(r.green, level) && Slope(r.blue, level))
            << "level " << level;
    }
    // The worked entries: the identity's top, the full-scale ramp, and where products wrap.
    const struct {
        int level, entry;
        WORD value;
    } worked[] = {
        {256, 255, 65280}, {257, 255, 65535}, {300, 218, 65400}, {300, 219, 164}, {512, 128, 0}};
    for (const auto& w : worked) {
        gamma.SetRGB(w.level);
        EXPECT_EQ(Ramp().green[w.entry], w.value) << w.level << " entry " << w.entry;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(DDgammaTest, LinearSlopesPerChannelLeaveTheLevelAlone) {
    gamma.SetLinearRGB(256, 128, 0); // disabled: nothing happens
    EXPECT_EQ(ddtest::Calls(ddtest::Op::SetGammaRamp), 0);
    gamma.SetRGB(100);
    gamma.SetEnabled(true);
    gamma.SetLinearRGB(256, 128, 0);
    const DDGAMMARAMP r = Ramp();
    EXPECT_TRUE(Slope(r.red, 256));
    EXPECT_TRUE(Slope(r.green, 128));
    EXPECT_TRUE(Slope(r.blue, 0));
    EXPECT_EQ(gamma.GetRGB(), 100);
}

TEST_F(DDgammaTest, TheRampStaysOnTheDisplayWhileDisabled) {
    gamma.SetEnabled(true);
    gamma.SetRGB(128);
    gamma.SetEnabled(false);
    gamma.SetRGB(64); // stored only
    EXPECT_EQ(gamma.GetRGB(), 64);
    EXPECT_TRUE(Slope(Ramp().red, 128));
    gamma.SetEnabled(true);
    EXPECT_TRUE(Slope(Ramp().red, 128));
    gamma.SetRGB(64);
    EXPECT_TRUE(Slope(Ramp().red, 64));
}

TEST_F(DDgammaTest, FlippedFramesAreShownThroughTheRamp) {
    const COLORREF color = RGB(200, 100, 50);
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        gamma.SetEnabled(false);
        Open(bpp);
        gamma.SetEnabled(true);
        ASSERT_TRUE(gamma.GetEnabled());
        // Level 256 changes nothing, and the presenter is handed no ramp at all.
        gamma.SetRGB(256);
        const COLORREF plain = ShownAfterFlip(color);
        EXPECT_FALSE(backend.lastFrameHadRamp);
        EXPECT_EQ(plain, pixfmt::ToColorRef(pixfmt::FromColorRef(color, bpp), bpp));
        gamma.SetRGB(128);
        EXPECT_EQ(ShownAfterFlip(color),
                  RGB(GetRValue(plain) / 2, GetGValue(plain) / 2, GetBValue(plain) / 2));
        EXPECT_TRUE(backend.lastFrameHadRamp);
        // Only what is shown changes: the stored pixel is as drawn.
        EXPECT_EQ(backend.memory.RawPixel(10, 10), pixfmt::FromColorRef(color, bpp));
        gamma.SetRGB(0);
        EXPECT_EQ(ShownAfterFlip(color), RGB(0, 0, 0));
    }
}

TEST_F(DDgammaTest, FailedReadStillWritesAndFailedWriteKeepsTheOldRamp) {
    gamma.SetEnabled(true);
    gamma.SetRGB(128);
    ddtest::Inject(ddtest::Op::GetGammaRamp, DDERR_GENERIC);
    gamma.SetRGB(64);
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot GetGammaRamp"});
    EXPECT_TRUE(Slope(Ramp().red, 64));
    errors.clear();
    ddtest::Inject(ddtest::Op::SetGammaRamp, DDERR_GENERIC);
    gamma.SetLinearRGB(10, 20, 30);
    EXPECT_EQ(errors, std::vector<std::string>{"Cannot SetGammaRamp"});
    EXPECT_EQ(gamma.GetErrorResult(), "Cannot SetGammaRamp");
    EXPECT_TRUE(Slope(Ramp().blue, 64));
    // A handler that disables the component on a failed read: nothing is written, no fault.
    gamma.OnError = [this](TObject*) { gamma.SetEnabled(false); };
    ddtest::Inject(ddtest::Op::GetGammaRamp, DDERR_GENERIC);
    gamma.SetRGB(32);
    EXPECT_FALSE(gamma.GetEnabled());
    EXPECT_TRUE(Slope(Ramp().red, 64));
}

} // namespace
