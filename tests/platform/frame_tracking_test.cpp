// What a flip presents: the rectangles where the new frame differs from the one on the screen,
// nothing for the same frame, the whole frame when the screen's picture or the ramp changed. A
// small scene drawn as the real one is (a cleared back buffer, a background, a keyed sprite, a
// water frame out of a strip, the clock's second hand and the frame-rate line through device
// contexts), with one thing changed at a time.
#include "support/real_font.h"
#include "support/soft_display.h"

#include "gdi.h"
#include "platform/pixels/pixel_format.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kW = 320, kH = 240;

struct SceneState {
    int spriteX = 100, spriteY = 60;
    int waterFrame = 0;
    int second = 0;
    int fps = 60;
};

class FrameTracking : public SoftDisplayTest {
  protected:
    void SetUp() override {
        SoftDisplayTest::SetUp();
        backend.displays[0].width = kW;
        backend.displays[0].height = kH;
        backend.displays[0].sizes = {{kW, kH}};
        backend.checkPartialFrames = true;
        Open(kW, kH, 32);
        background = Offscreen(kW, kH);
        Fill(background, {0, 0, kW, kH}, 0x102040);
        Fill(background, {0, 150, kW, kH}, 0x203060);
        sprite = Offscreen(20, 20);
        Fill(sprite, {0, 0, 20, 20}, 0xFF00FF);
        Fill(sprite, {5, 5, 15, 15}, 0xE0E0E0);
        DDCOLORKEY key{0xFF00FF, 0xFF00FF};
        ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        water = Offscreen(64, 16 * 4);
        for (int i = 0; i < 4; ++i)
            Fill(water, {0, 16 * i, 64, 16 * i + 16}, 0x000080u + 0x101000u * i);
    }
    void TearDown() override {
        for (IDirectDrawSurface7* s : {background, sprite, water})
            if (s) s->Release();
        SoftDisplayTest::TearDown();
    }

    void Draw(const SceneState& s) {
        Fill(back, {0, 0, kW, kH}, 0);
        ASSERT_EQ(back->BltFast(0, 0, background, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
        RECT frame{0, 16 * s.waterFrame, 64, 16 * s.waterFrame + 16};
        ASSERT_EQ(back->BltFast(40, 150, water, &frame, DDBLTFAST_NOCOLORKEY), DD_OK);
        ASSERT_EQ(back->BltFast(s.spriteX, s.spriteY, sprite, nullptr, DDBLTFAST_SRCCOLORKEY),
                  DD_OK);
        HDC dc = nullptr;
        ASSERT_EQ(back->GetDC(&dc), DD_OK);
        // The second hand: a short line from the clock's centre.
        MoveToEx(dc, 280, 40, nullptr);
        LineTo(dc, 280 + (s.second % 4) * 6 - 9, 40 - 12);
        ASSERT_EQ(back->ReleaseDC(dc), DD_OK);
        ASSERT_EQ(back->GetDC(&dc), DD_OK);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        const std::string text = "Frame rate: " + std::to_string(s.fps) + " FPS";
        TextOutA(dc, 20, kH - 30, text.c_str(), static_cast<int>(text.size()));
        ASSERT_EQ(back->ReleaseDC(dc), DD_OK);
    }

    // Draws and flips the same frame twice, so that both buffers hold it and the screen shows it.
    void Settle(const SceneState& s) {
        for (int i = 0; i < 2; ++i) {
            Draw(s);
            ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        }
    }

    // Every pixel the screen keeps equals the flipped frame's.
    void ExpectScreenIsTheFrame() {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        ASSERT_EQ(primary->Lock(nullptr, &desc, DDLOCK_READONLY, nullptr), DD_OK);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                wrong +=
                    backend.RawPixel(x, y) !=
                    pixfmt::Read(
                        static_cast<std::uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * 4, 32);
        primary->Unlock(nullptr);
        EXPECT_EQ(wrong, 0);
    }

    static bool Inside(const RECT& r, const RECT& area) {
        return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
               r.bottom <= area.bottom;
    }
    static long long Area(const RECT& r) {
        return static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    }
    static bool Overlaps(const RECT& a, const RECT& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    RealFont font; // the frame-rate line
    IDirectDrawSurface7* background = nullptr;
    IDirectDrawSurface7* sprite = nullptr;
    IDirectDrawSurface7* water = nullptr;
};

TEST_F(FrameTracking, EachChangePresentsOnlyWhereItDrew) {
    struct Case {
        const char* what;
        std::function<void(SceneState&)> change;
        RECT area; // what changed lies inside it, and the presented rectangles cover it
    };
    const RECT text{20, kH - 30, 200, kH};
    // What the two device contexts draw is composed again under them every frame; nothing else
    // is, unless it changed.
    const long long contexts = Area(text) + Area(RECT{260, 20, 300, 50});
    const std::vector<Case> cases = {
        {"a moved sprite", [](SceneState& s) { s.spriteX += 30; }, RECT{100, 60, 150, 80}},
        {"a new water frame", [](SceneState& s) { s.waterFrame = 2; }, RECT{40, 150, 104, 166}},
        {"a clock second", [](SceneState& s) { s.second = 1; }, RECT{271, 28, 290, 41}},
        {"the frame-rate figure", [](SceneState& s) { s.fps = 59; }, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneState state;
        Settle(state);
        c.change(state);
        long long composed = ddtest::PixelsComposed();
        Draw(state);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_LE(ddtest::PixelsComposed() - composed, contexts + 2 * Area(c.area));
        ASSERT_FALSE(backend.LastWasWhole());
        const std::vector<RECT> changed = backend.LastChanged();
        ASSERT_FALSE(changed.empty());
        for (const RECT& r : changed) {
            EXPECT_TRUE(Inside(r, c.area))
                << r.left << "," << r.top << " " << r.right << "," << r.bottom;
        }
        bool covered = false;
        for (const RECT& r : changed)
            covered = covered || Overlaps(r, c.area);
        EXPECT_TRUE(covered);
        ExpectScreenIsTheFrame();
        // The same frame again: the back buffer catches up, then nothing is presented.
        Draw(state);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        composed = ddtest::PixelsComposed();
        Draw(state);
        const int frames = backend.FramesPresented();
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_LE(ddtest::PixelsComposed() - composed, contexts);
        EXPECT_GT(ddtest::PixelsComposed() - composed, 0) << "the contexts' pixels";
        EXPECT_EQ(backend.FramesPresented(), frames + 1) << "every flip reaches the presenter";
        EXPECT_FALSE(backend.LastWasWhole());
        EXPECT_TRUE(backend.LastChanged().empty());
        ExpectScreenIsTheFrame();
    }
    EXPECT_EQ(backend.Mismatches(), 0);
}

TEST_F(FrameTracking, AGammaChangeOrALostSurfacePresentsTheWholeFrame) {
    SceneState state;
    Settle(state);
    IDirectDrawGammaControl* gamma = nullptr;
    ASSERT_EQ(
        primary->QueryInterface(IID_IDirectDrawGammaControl, reinterpret_cast<void**>(&gamma)),
        DD_OK);
    DDGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 128);
    ASSERT_EQ(gamma->SetGammaRamp(0, &ramp), DD_OK);
    Draw(state);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_TRUE(backend.LastWasWhole());
    // The same ramp on the next frame: nothing more.
    Draw(state);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_FALSE(backend.LastWasWhole());
    EXPECT_TRUE(backend.LastChanged().empty());
    gamma->Release();

    ddtest::LoseSurfaces(dd);
    ASSERT_EQ(dd->RestoreAllSurfaces(), DD_OK);
    for (IDirectDrawSurface7* s : {background, sprite, water})
        ASSERT_EQ(s->IsLost(), DD_OK);
    Fill(background, {0, 0, kW, kH}, 0x102040);
    Draw(state);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_TRUE(backend.LastWasWhole());
    ExpectScreenIsTheFrame();
}

TEST_F(FrameTracking, ACopyShowsTheSourceAsItWasWhenTheCopyWasAsked) {
    // The device carries copies out later; what happens to their source in between must not
    // show. The sprite's centre is 0xE0E0E0 and its border the colour key.
    struct Case {
        const char* what;
        std::function<void(IDirectDrawSurface7*&)> afterCopy;
    };
    // The primary's own pixels are brought to the shown frame only when read (by the lock of
    // ExpectScreenIsTheFrame): the same changes made after the flip must not show there either.
    const std::vector<Case> cases = {
        {"the source drawn over",
         [this](IDirectDrawSurface7*& s) {
             Fill(s, {0, 0, 20, 20}, 0x00FF00);
         }},
        {"the source's colour key changed",
         [](IDirectDrawSurface7*& s) {
             DDCOLORKEY key{0xE0E0E0, 0xE0E0E0};
             ASSERT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
         }},
        {"the source locked and written",
         [](IDirectDrawSurface7*& s) {
             DDSURFACEDESC2 desc{};
             desc.dwSize = sizeof desc;
             ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
             static_cast<std::uint32_t*>(desc.lpSurface)[10 * desc.lPitch / 4 + 10] = 0x123456;
             ASSERT_EQ(s->Unlock(nullptr), DD_OK);
         }},
        {"the source released",
         [](IDirectDrawSurface7*& s) {
             s->Release();
             s = nullptr;
         }},
    };
    for (const bool afterFlip : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(afterFlip ? "after the flip" : "before the flip");
            SceneState state;
            Settle(state);
            IDirectDrawSurface7* copied = Offscreen(20, 20);
            Fill(copied, {0, 0, 20, 20}, 0xFF00FF);
            Fill(copied, {5, 5, 15, 15}, 0xE0E0E0);
            DDCOLORKEY key{0xFF00FF, 0xFF00FF};
            ASSERT_EQ(copied->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
            Fill(back, {0, 0, kW, kH}, 0);
            ASSERT_EQ(back->BltFast(0, 0, background, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
            ASSERT_EQ(back->BltFast(200, 100, copied, nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
            if (!afterFlip) c.afterCopy(copied);
            ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            if (afterFlip) c.afterCopy(copied);
            EXPECT_EQ(backend.RawPixel(210, 110), 0xE0E0E0u);
            EXPECT_EQ(backend.RawPixel(201, 101), 0x102040u) << "the key as it was";
            ExpectScreenIsTheFrame();
            if (copied) copied->Release();
        }
}

TEST_F(FrameTracking, AFrameThatDoesNotCoverTheBackBufferStillShowsExactlyItsPixels) {
    // No clear: each frame draws on what the back buffer held, the frame before the last.
    SceneState state;
    Settle(state);
    for (int i = 0; i < 6; ++i) {
        Fill(back, {10 * i, 10, 10 * i + 8, 18}, 0xFFFFFF);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        ExpectScreenIsTheFrame();
    }
    // A lock writes where nothing tells: the next frames go whole until a clear.
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    static_cast<std::uint8_t*>(desc.lpSurface)[4 * 5 + desc.lPitch * 5] = 0x77;
    ASSERT_EQ(back->Unlock(nullptr), DD_OK);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    const std::vector<RECT> changed = backend.LastChanged();
    EXPECT_TRUE(backend.LastWasWhole() ||
                (changed.size() == 1 && Inside(RECT{0, 0, kW, kH}, changed[0])));
    ExpectScreenIsTheFrame();
    EXPECT_EQ(backend.Mismatches(), 0);
}

} // namespace
