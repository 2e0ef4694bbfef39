// The bitmap sprite: its surface, frames of a strip, colour keys and every failure with its
// release rule.
#include "ddraw/DDbmp.h"
#include "sprite_fixture.h"

namespace {

using ddtest::Op;

class DDbmpTest : public SpriteTest {
  protected:
    // A sprite linked to the device with a w x h picture coloured by Where.
    void Make(TDDbmp& s, int w, int h) {
        Listen(s);
        s.DDmainModule = &dd;
        Paint(*s.GetBitmap(), w, h, Where);
    }
};

TEST_F(DDbmpTest, StartsAsAFortyPixelControlWithNothingSet) {
    TDDbmp s(nullptr);
    EXPECT_EQ(s.GetWidth(), 40);
    EXPECT_EQ(s.GetHeight(), 40);
    EXPECT_TRUE(s.GetBitmap()->GetEmpty());
    EXPECT_FALSE(s.GetTransparency());
    EXPECT_FALSE(s.GetStretching());
    EXPECT_EQ(s.GetStretchWidth(), 0);
    EXPECT_EQ(s.GetStretchHeight(), 0);
    EXPECT_EQ(s.GetErrorResult(), "");
    EXPECT_EQ(s.DDmainModule, nullptr);
}

TEST_F(DDbmpTest, StripFramesAreBandsOfRows) {
    Open();
    Record();
    TDDbmp s(nullptr);
    Make(s, 5, 80);
    s.SetYOffsetFrame(5);
    s.CreateSurface();
    s.SetShowX(100);
    s.SetShowY(50);
    for (int frame = 0; frame < 16; ++frame) {
        s.SetNumberFrame(frame);
        s.DrawAni();
        ASSERT_EQ(recorder->calls.size(), static_cast<size_t>(frame + 1));
        EXPECT_EQ(recorder->calls.back().rect, (RECT{0, 5 * frame, 5, 5 * frame + 5}));
    }
    EXPECT_EQ(Back(100, 50), Raw(Where(0, 75)));
    s.SetNumberFrame(16);
    s.DrawAni();
    EXPECT_EQ(errors, std::vector<std::string>{"Error FNumberFrame (Ani)"});
    EXPECT_EQ(recorder->calls.size(), 16u);
    // The refusal keeps the surface.
    s.SetNumberFrame(2);
    s.DrawAni();
    EXPECT_EQ(recorder->calls.size(), 17u);
}

TEST_F(DDbmpTest, StretchedStripFramesUseTheTruncatedFrameHeight) {
    Open();
    Record();
    TDDbmp s(nullptr);
    Make(s, 2, 3892);
    s.SetYOffsetFrame(139);
    s.SetStretching(true);
    s.SetStretchWidth(4);
    s.SetStretchHeight(100);
    s.CreateSurface();
    ASSERT_TRUE(errors.empty()) << errors[0];
    // 139 * 100 / 3892 = 3 rows per frame.
    s.SetNumberFrame(32);
    s.DrawAni();
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].rect, (RECT{0, 96, 4, 99}));
    s.SetNumberFrame(33); // would end at row 102 of 100
    s.DrawAni();
    EXPECT_EQ(errors, std::vector<std::string>{"Error FNumberFrame (Ani Stretch)"});
    EXPECT_EQ(recorder->calls.size(), 1u);
    // A picture emptied after the surface was made: no frame height, no division.
    s.GetBitmap()->SetSize(0, 0);
    s.SetNumberFrame(0);
    s.DrawAni();
    EXPECT_EQ(errors.back(), "Error FNumberFrame (Ani Stretch)");
}

TEST_F(DDbmpTest, ANegativeFrameIsRejectedByTheBlitAndLosesTheSurface) {
    Open();
    TDDbmp s(nullptr);
    Make(s, 5, 80);
    s.SetYOffsetFrame(5);
    s.CreateSurface();
    s.SetNumberFrame(-1);
    s.DrawAni();
    s.DrawImage();
    EXPECT_EQ(errors,
              (std::vector<std::string>{"Error FDDBACK->BltFast (BMP)", "Error FpSurface==NULL"}));
    // Absurd frame numbers overflow nothing.
    s.CreateSurface();
    s.SetNumberFrame(-2000000000);
    s.SetYOffsetFrame(2000000000);
    s.DrawAni();
    EXPECT_EQ(errors.back(), "Error FNumberFrame (Ani)");
}

TEST_F(DDbmpTest, StretchedSurfaceHoldsThePictureScaled) {
    Open(800, 600, 16);
    TDDbmp s(nullptr);
    Make(s, 4, 2);
    s.SetStretching(true);
    s.SetStretchWidth(8);
    s.SetStretchHeight(6);
    s.CreateSurface();
    s.SetShowX(1);
    s.SetShowY(1);
    ClearBack();
    s.DrawImage();
    ASSERT_TRUE(errors.empty()) << errors[0];
    // Columns and rows repeated: (7, 5) of the surface is (3, 1) of the picture.
    EXPECT_EQ(Back(1, 1), Raw(Where(0, 0), 16));
    EXPECT_EQ(Back(8, 6), Raw(Where(3, 1), 16));
    EXPECT_EQ(Back(9, 7), 0u);
}

TEST_F(DDbmpTest, FailuresReportTheirTextAndReleaseAsListed) {
    // Each case: what goes wrong, the text, and whether the surface is gone afterwards (the next
    // DrawImage then reports "Error FpSurface==NULL").
    Open();
    struct Case {
        const char* text;
        std::function<void(TDDbmp&)> act;
        bool surfaceGone;
    };
    const Case cases[] = {
        {"Error connect to DDMAIN",
         [](TDDbmp& s) {
             s.DDmainModule = nullptr;
             s.CreateSurface();
         },
         false},
        {"Error CreateSurfaceBMP",
         [](TDDbmp& s) {
             s.CloseSurface();
             s.SetStretching(true); // with the start sizes of 0
             s.CreateSurface();
         },
         true},
        {"Error CreateSurfaceBMP",
         [](TDDbmp& s) {
             s.CloseSurface();
             s.GetBitmap()->SetSize(0, 0);
             s.CreateSurface();
         },
         true},
        {"Error FpSurface->GetDC (BMP)",
         [](TDDbmp& s) {
             s.CloseSurface();
             ddtest::Inject(Op::GetDC, DDERR_SURFACEBUSY);
             s.CreateSurface();
         },
         true},
        {"Error FDDBACK->BltFast (BMP)",
         [](TDDbmp& s) {
             ddtest::Inject(Op::BltFast, DDERR_SURFACELOST);
             s.DrawImage();
         },
         true},
        {"Error SetColorKey (BMP)",
         [](TDDbmp& s) {
             ddtest::Inject(Op::SetColorKey, DDERR_GENERIC);
             s.SetTransparency(true);
             EXPECT_TRUE(s.GetTransparency());
         },
         true},
        {"Error FDDBACK==NULL",
         [this](TDDbmp& s) {
             // The old surface stays; the sprite has no back buffer to draw it on any more.
             dd.FpDDSBack = nullptr;
             s.CreateSurface();
             dd.FpDDSBack = realBack;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDDbmp s(nullptr);
        Make(s, 6, 6);
        s.CreateSurface();
        errors.clear();
        c.act(s);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.text);
        EXPECT_EQ(s.GetErrorResult(), c.text);
        s.DDmainModule = &dd;
        s.DrawImage();
        EXPECT_EQ(errors.size() == 2 && errors[1] == "Error FpSurface==NULL", c.surfaceGone);
        ddtest::Reset();
    }
}

TEST_F(DDbmpTest, WithoutAnOpenDeviceOrASurfaceNothingIsDrawn) {
    TDDbmp s(nullptr);
    Make(s, 6, 6);
    s.CreateSurface();
    s.SetTransparency(true);
    s.DrawImage();
    s.DrawAni();
    s.DrawImageFunc();
    EXPECT_EQ(errors, (std::vector<std::string>{"Error FDD==NULL", "Error FpSurface==NULL",
                                                "Error FpSurface==NULL", "Error FpSurface==NULL",
                                                "Error FpSurface==NULL"}));
    EXPECT_FALSE(s.GetTransparency());
}

TEST_F(DDbmpTest, TheBlitIsRetriedWhileTheBlitterIsBusy) {
    Open();
    TDDbmp s(nullptr);
    Make(s, 6, 6);
    s.CreateSurface();
    s.SetShowX(3);
    s.SetShowY(3);
    ddtest::Reset();
    ddtest::Inject(Op::BltFast, DDERR_WASSTILLDRAWING, 5);
    s.DrawImage();
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ddtest::Calls(Op::BltFast), 6);
    EXPECT_EQ(Back(3, 3), Raw(Where(0, 0)));
}

// In every depth, the key is the raw top-left pixel, and exactly the pixels stored with that value
// are left alone.
TEST_F(DDbmpTest, TheColourKeyIsTheRawTopLeftPixelInEveryDepth) {
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        Open(800, 600, bpp);
        TDDbmp s(nullptr);
        Listen(s);
        s.DDmainModule = &dd;
        // Pure red at the top left; a red that 16 bits cannot tell apart from it, whose first
        // byte in 24-bit memory is the fourth byte of a 32-bit read at the top left; red again;
        // a nearly red pixel; blue; red.
        Paint(*s.GetBitmap(), 6, 1, [](int x, int) {
            const COLORREF row[] = {RGB(255, 0, 0), RGB(250, 1, 2),  RGB(255, 0, 0),
                                    RGB(255, 0, 8), RGB(0, 0, 0xAB), RGB(255, 0, 0)};
            return row[x];
        });
        s.CreateSurface();
        s.SetTransparency(true);
        ASSERT_TRUE(s.GetTransparency());
        const DWORD background = Raw(RGB(1, 2, 3), bpp);
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = background;
        ASSERT_EQ(realBack->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        s.SetShowX(10);
        s.SetShowY(10);
        s.DrawImage();
        ASSERT_TRUE(errors.empty()) << errors[0];
        const bool sameIn16 = bpp == 16; // 250, 1, 2 stores as 255, 0, 0 in RGB565
        EXPECT_EQ(Back(10, 10), background);
        EXPECT_EQ(Back(11, 10), sameIn16 ? background : Raw(RGB(250, 1, 2), bpp));
        EXPECT_EQ(Back(12, 10), background);
        EXPECT_EQ(Back(13, 10), Raw(RGB(255, 0, 8), bpp));
        EXPECT_EQ(Back(14, 10), Raw(RGB(0, 0, 0xAB), bpp));
        EXPECT_EQ(Back(15, 10), background);
        // Switched off, the key stays but is not used.
        s.SetTransparency(false);
        s.DrawImage();
        EXPECT_EQ(Back(10, 10), Raw(RGB(255, 0, 0), bpp));
        s.CloseSurface();
        dd.SetEnabled(false);
    }
}

TEST_F(DDbmpTest, InThirtyTwoBitsTheUnusedTopByteIsPartOfTheKey) {
    Open(800, 600, 32);
    Record();
    TDDbmp s(nullptr);
    Make(s, 3, 2); // two rows: a single row at y = 0 is never drawn
    s.CreateSurface();
    s.DrawImage(); // names the sprite's surface to the recorder
    ASSERT_EQ(recorder->calls.size(), 1u);
    IDirectDrawSurface7* surface = recorder->calls[0].src;
    // Top-left and the next pixel differ only in the byte no colour uses.
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(surface->Lock(nullptr, &d, 0, nullptr), DD_OK);
    auto* p = static_cast<std::uint32_t*>(d.lpSurface);
    p[0] = 0x00FF0000;
    p[1] = 0x01FF0000;
    p[2] = 0x00FF0000;
    surface->Unlock(nullptr);
    s.SetTransparency(true);
    DDCOLORKEY key{};
    ASSERT_EQ(surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0x00FF0000u);
    ClearBack();
    s.SetShowX(1);
    s.DrawImage();
    EXPECT_EQ(Back(1, 0), 0u);
    EXPECT_EQ(Back(2, 0), 0x01FF0000u);
    EXPECT_EQ(Back(3, 0), 0u);
}

TEST_F(DDbmpTest, ColorMatchConvertsAColourAndRestoresThePixel) {
    Open(800, 600, 16);
    Record();
    TDDbmp s(nullptr);
    Make(s, 2, 2);
    s.CreateSurface();
    s.DrawImage();
    IDirectDrawSurface7* surface = recorder->calls.at(0).src;
    const DWORD before = RawPixel(surface, 0, 0);
    EXPECT_EQ(s.DDColorMatch(surface, RGB(255, 255, 255)), 0xFFFFu);
    EXPECT_EQ(s.DDColorMatch(surface, RGB(0, 0, 255)), 0x001Fu);
    EXPECT_EQ(RawPixel(surface, 0, 0), before);
    EXPECT_EQ(s.DDColorMatch(surface, CLR_INVALID), before);
    ddtest::Inject(Op::Lock, DDERR_WASSTILLDRAWING, 3);
    EXPECT_EQ(s.DDColorMatch(surface, CLR_INVALID), before);
    ddtest::Inject(Op::Lock, DDERR_SURFACELOST);
    EXPECT_EQ(s.DDColorMatch(surface, CLR_INVALID), CLR_INVALID);
}

TEST_F(DDbmpTest, BitmapIsCopiedAndPaintedAtTheControlsCorner) {
    TDDbmp s(nullptr);
    TBitmap picture;
    Paint(picture, 3, 3, Where);
    s.SetBitmap(&picture);
    s.SetBitmap(nullptr);  // ignored
    picture.SetSize(1, 1); // the sprite keeps its own copy
    EXPECT_EQ(s.GetBitmap()->GetWidth(), 3);
    EXPECT_TRUE(s.GetInvalid());
    s.Update();
    EXPECT_EQ(static_cast<COLORREF>(s.GetCanvas()->GetPixels(2, 1)), Where(2, 1));
}

TEST_F(DDbmpTest, CreatingAgainReleasesTheEarlierSurface) {
    Open();
    Record();
    TDDbmp s(nullptr);
    Make(s, 4, 4);
    s.CreateSurface();
    s.DrawImage();
    IDirectDrawSurface7* old = recorder->calls.at(0).src;
    old->AddRef();
    s.CreateSurface();
    s.DrawImage();
    EXPECT_NE(recorder->calls.at(1).src, nullptr);
    EXPECT_EQ(old->Release(), 0u); // ours was the last reference
}

} // namespace
