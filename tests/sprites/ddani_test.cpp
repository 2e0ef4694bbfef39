// The strip animation sprite: frames cut into surfaces of their own, per-frame colour keys, the
// 200-frame table, and failures that lose one frame only.
#include "ddraw/DDani.h"
#include "sprite_fixture.h"

namespace {

using ddtest::Op;

class DDaniTest : public SpriteTest {
  protected:
    void Make(TDDani& s, int w, int h, int frameHeight,
              const std::function<COLORREF(int, int)>& colour = Where) {
        Listen(s);
        s.DDmainModule = &dd;
        Paint(*s.GetBitmap(), w, h, colour);
        s.SetYOffsetFrame(frameHeight);
    }
    int Surfaces(const TDDani& s) {
        int n = 0;
        for (int i = 0; i < TDDani::MaxFrames; ++i)
            n += s.GetFrameSurface(i) != nullptr;
        return n;
    }
};

TEST_F(DDaniTest, AStripBecomesOneSurfacePerWholeFrame) {
    Open();
    for (int frameHeight : {5, 6}) {
        SCOPED_TRACE(frameHeight);
        TDDani s(nullptr);
        Make(s, 5, 80, frameHeight);
        s.CreateSurface();
        const int frames = frameHeight == 5 ? 16 : 13; // with 6, the last 2 rows are never shown
        EXPECT_EQ(s.GetCountFrame(), frames);
        EXPECT_EQ(Surfaces(s), frames);
        int w, h;
        SurfaceSize(s.GetFrameSurface(frames - 1), w, h);
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, frameHeight);
        // Each frame holds its own rows.
        EXPECT_EQ(RawPixel(s.GetFrameSurface(2), 4, 1), Raw(Where(4, 2 * frameHeight + 1)));
        s.CloseSurface();
        EXPECT_EQ(Surfaces(s), 0);
        EXPECT_EQ(s.GetCountFrame(), frames); // kept
    }
    EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST_F(DDaniTest, DrawsTheSurfaceOfTheCurrentFrameAndRefusesFramesItHasNot) {
    Open();
    Record();
    TDDani s(nullptr);
    Make(s, 5, 80, 5);
    s.CreateSurface();
    s.SetShowX(20);
    s.SetShowY(30);
    for (int frame = 0; frame < 16; ++frame) {
        s.SetNumberFrame(frame);
        s.DrawAni();
        ASSERT_EQ(recorder->calls.size(), static_cast<size_t>(frame + 1));
        EXPECT_EQ(recorder->calls.back().src, s.GetFrameSurface(frame));
        EXPECT_EQ(recorder->calls.back().rect, (RECT{0, 0, 5, 5}));
        EXPECT_EQ(Back(24, 34), Raw(Where(4, 5 * frame + 4)));
    }
    EXPECT_TRUE(errors.empty()) << errors[0];
    // One past the last frame, and the last slot, hold no surface.
    for (int frame : {16, 199}) {
        s.SetNumberFrame(frame);
        s.DrawAni();
    }
    // Outside the table, neither the draw nor the blit step reads a slot.
    for (int frame : {200, -1, 1000000}) {
        s.SetNumberFrame(frame);
        s.DrawAni();
        s.DrawImageFunc();
    }
    EXPECT_EQ(errors, std::vector<std::string>(8, "Error FpSurface==NULL"));
    EXPECT_EQ(recorder->calls.size(), 16u);
}

TEST_F(DDaniTest, StretchedFramesHaveTheFrameSize) {
    Open(1024, 768, 32);
    TDDani s(nullptr);
    // The near water's strip: 28 frames of 139 rows, scaled to 707 x 177. Each frame one colour.
    Make(s, 553, 3892, 139, [](int, int y) { return RGB(y / 139 * 9, 40, 200); });
    s.SetStretching(true);
    s.SetStretchWidth(707);
    s.SetStretchHeight(177);
    s.CreateSurface();
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(s.GetCountFrame(), 28);
    EXPECT_EQ(Surfaces(s), 28);
    int w, h;
    SurfaceSize(s.GetFrameSurface(27), w, h);
    EXPECT_EQ(w, 707);
    EXPECT_EQ(h, 177);
    EXPECT_EQ(RawPixel(s.GetFrameSurface(27), 706, 176), Raw(RGB(27 * 9, 40, 200)));
    EXPECT_EQ(RawPixel(s.GetFrameSurface(5), 0, 0), Raw(RGB(5 * 9, 40, 200)));
    // Drawn whole at its place of the 1024 x 768 scene.
    Record();
    s.CloseSurface();
    s.CreateSurface();
    s.SetShowX(316);
    s.SetShowY(588);
    s.SetNumberFrame(3);
    s.DrawAni();
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].rect, (RECT{0, 0, 707, 177}));
    EXPECT_EQ(recorder->calls[0].x, 316u);
}

TEST_F(DDaniTest, TwoHundredFramesAreAcceptedAndTwoHundredAndOneRefused) {
    Open();
    {
        TDDani s(nullptr);
        Make(s, 1, 200, 1);
        s.CreateSurface();
        EXPECT_EQ(s.GetCountFrame(), 200);
        EXPECT_EQ(Surfaces(s), 200);
        EXPECT_TRUE(errors.empty());
    }
    TDDani s(nullptr);
    Make(s, 1, 201, 1);
    s.CreateSurface();
    EXPECT_EQ(errors, std::vector<std::string>{"TOO match sprites"});
    EXPECT_EQ(s.GetCountFrame(), 201);
    EXPECT_EQ(Surfaces(s), 0);
    ddtest::Reset();
    s.SetTransparency(true); // keys nothing, reads no slot past 199
    EXPECT_TRUE(s.GetTransparency());
    EXPECT_EQ(ddtest::Calls(Op::SetColorKey), 0);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DDaniTest, WithoutFramesNothingIsMadeOrKeyed) {
    Open();
    TDDani s(nullptr);
    Make(s, 5, 4, 0);
    s.CreateSurface();
    EXPECT_EQ(errors, std::vector<std::string>{"Not defined FYOffsetFrame"});
    // A picture shorter than a frame: no frames, no text.
    s.SetYOffsetFrame(5);
    s.CreateSurface();
    EXPECT_EQ(s.GetCountFrame(), 0);
    s.SetTransparency(true);
    EXPECT_FALSE(s.GetTransparency());
    s.DrawAni();
    EXPECT_EQ(errors.back(), "Error FpSurface==NULL");
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(DDaniTest, EachFrameIsKeyedByItsOwnTopLeftPixel) {
    Open(800, 600, 24);
    TDDani s(nullptr);
    // Three 3 x 2 frames: frame 0 keyed red, frame 1 keyed blue; both hold red and blue pixels.
    const COLORREF red = RGB(255, 20, 2), blue = RGB(0, 0, 255), green = RGB(0, 200, 0);
    Make(s, 3, 6, 2, [&](int x, int y) {
        const COLORREF frames[2][6] = {{red, blue, green, green, red, blue},
                                       {blue, red, green, green, blue, red}};
        return frames[(y / 2) % 2][(y % 2) * 3 + x];
    });
    s.CreateSurface();
    s.SetTransparency(true);
    ASSERT_TRUE(errors.empty()) << errors[0];
    DDCOLORKEY k0{}, k1{};
    ASSERT_EQ(s.GetFrameSurface(0)->GetColorKey(DDCKEY_SRCBLT, &k0), DD_OK);
    ASSERT_EQ(s.GetFrameSurface(1)->GetColorKey(DDCKEY_SRCBLT, &k1), DD_OK);
    EXPECT_EQ(k0.dwColorSpaceLowValue, Raw(red, 24));
    EXPECT_EQ(k1.dwColorSpaceLowValue, Raw(blue, 24));
    ClearBack();
    s.SetShowX(1);
    s.SetShowY(1);
    s.SetNumberFrame(1);
    s.DrawAni();
    EXPECT_EQ(Back(1, 1), 0u);           // blue: the key of frame 1
    EXPECT_EQ(Back(2, 1), Raw(red, 24)); // red is drawn in frame 1
    EXPECT_EQ(Back(3, 2), Raw(red, 24));
    s.SetNumberFrame(0);
    s.DrawAni();
    EXPECT_EQ(Back(1, 1), 0u);            // red: the key of frame 0
    EXPECT_EQ(Back(2, 1), Raw(blue, 24)); // now frame 0's blue
}

TEST_F(DDaniTest, AFailureLosesOnlyItsFrame) {
    Open();
    TDDani s(nullptr);
    Make(s, 5, 80, 5);
    s.CreateSurface();
    IDirectDrawSurface7* frame4 = s.GetFrameSurface(4);
    ddtest::Inject(Op::BltFast, DDERR_SURFACELOST);
    s.SetNumberFrame(3);
    s.DrawAni();
    EXPECT_EQ(errors, std::vector<std::string>{"Error FDDBACK->BltFast (BMP)"});
    EXPECT_EQ(s.GetFrameSurface(3), nullptr);
    EXPECT_EQ(Surfaces(s), 15);
    for (int frame : {0, 2, 4, 15}) {
        s.SetNumberFrame(frame);
        s.DrawAni();
    }
    EXPECT_EQ(errors.size(), 1u);
    s.SetNumberFrame(3);
    s.DrawAni();
    EXPECT_EQ(errors.back(), "Error FpSurface==NULL");

    // A colour key that cannot be set loses that frame; the others are keyed.
    ddtest::Inject(Op::SetColorKey, DDERR_GENERIC, 1, frame4);
    s.SetTransparency(true);
    EXPECT_EQ(errors.back(), "Error SetColorKey (ANI)");
    EXPECT_EQ(s.GetFrameSurface(4), nullptr);
    EXPECT_EQ(Surfaces(s), 14);
    EXPECT_TRUE(s.GetTransparency());
    DDCOLORKEY k{};
    EXPECT_EQ(s.GetFrameSurface(5)->GetColorKey(DDCKEY_SRCBLT, &k), DD_OK);
}

TEST_F(DDaniTest, SurfaceFailuresLeaveTheirSlotsEmptyAndTheLoopGoesOn) {
    Open();
    TDDani s(nullptr);
    Make(s, 5, 20, 5);
    ddtest::Inject(Op::CreateSurface, DDERR_OUTOFMEMORY);
    ddtest::Inject(Op::GetDC, DDERR_GENERIC);
    s.CreateSurface();
    EXPECT_EQ(errors,
              (std::vector<std::string>{"Error CreateSurfaceANI", "Error FpSurface->GetDC (ANI)"}));
    EXPECT_EQ(s.GetFrameSurface(0), nullptr);
    EXPECT_EQ(s.GetFrameSurface(1), nullptr);
    EXPECT_NE(s.GetFrameSurface(2), nullptr);
    EXPECT_NE(s.GetFrameSurface(3), nullptr);
    // Called on its own, a frame outside the table makes nothing.
    s.Create1Surface(200, 5, 5);
    s.Create1Surface(-1, 5, 5);
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors.back(), "Error CreateSurfaceANI");
}

TEST_F(DDaniTest, CreationNeedsTheDevice) {
    TDDani s(nullptr);
    Make(s, 5, 20, 5);
    s.DDmainModule = nullptr;
    s.CreateSurface();
    s.DDmainModule = &dd;
    s.CreateSurface();
    s.Create1Surface(0, 5, 5);
    EXPECT_EQ(errors, (std::vector<std::string>{"Error connect to DDMAIN", "Error FDD==NULL",
                                                "Error FDD==NULL"}));
    EXPECT_EQ(s.GetWidth(), 40);
}

TEST_F(DDaniTest, CreatingAgainReleasesTheEarlierSurfaces) {
    Open();
    TDDani s(nullptr);
    Make(s, 5, 10, 5);
    s.CreateSurface();
    IDirectDrawSurface7* old = s.GetFrameSurface(1);
    old->AddRef();
    s.CreateSurface();
    EXPECT_NE(s.GetFrameSurface(1), nullptr);
    EXPECT_EQ(old->Release(), 0u); // ours was the last reference
}

TEST_F(DDaniTest, CreatingAgainWithFewerFramesKeepsNoFrameOfTheOldStrip) {
    Open();
    Record();
    struct Case {
        int height, frameHeight, frames; // the second strip
        std::vector<std::string> errors;
    };
    for (const Case& c : {Case{80, 10, 8, {}}, Case{201, 1, 201, {"TOO match sprites"}}}) {
        SCOPED_TRACE(c.frameHeight);
        TDDani s(nullptr);
        Make(s, 5, 80, 5);
        s.CreateSurface();
        ASSERT_EQ(Surfaces(s), 16);
        IDirectDrawSurface7* stale = s.GetFrameSurface(12);
        stale->AddRef();
        Paint(*s.GetBitmap(), 5, c.height, Where);
        s.SetYOffsetFrame(c.frameHeight);
        s.CreateSurface();
        EXPECT_EQ(s.GetCountFrame(), c.frames);
        EXPECT_EQ(Surfaces(s), c.frames <= TDDani::MaxFrames ? c.frames : 0);
        EXPECT_EQ(s.GetFrameSurface(12), nullptr);
        EXPECT_EQ(stale->Release(), 0u); // ours was the last reference
        EXPECT_EQ(errors, c.errors);
        // The old frame is not drawn: the slot is reported empty.
        recorder->calls.clear();
        errors.clear();
        s.SetNumberFrame(12);
        s.DrawAni();
        EXPECT_TRUE(recorder->calls.empty());
        EXPECT_EQ(errors, std::vector<std::string>{"Error FpSurface==NULL"});
        errors.clear();
    }
}

} // namespace
