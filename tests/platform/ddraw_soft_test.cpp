/*
 * Tests of the DirectDraw layer drawing into the in-memory display of the SoftDisplayTest fixture.
 * A test opens a mode (which supplies `dd`, `primary` and `back`), draws into surfaces with `Fill`
 * and `BltFast`, flips, and then reads the frame the backend shows as `COLORREF` values. Depth
 * loops call `ReleaseAll` before the next `Open`.
 */
#include "support/soft_display.h"

#include "platform/pixels/pixel_format.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using DdrawSoft = SoftDisplayTest;

// Each depth converts the colours with `FromColorRef`, while `ShownPixel` answers in `RGB`.
// Matching both checks the conversion both ways.
TEST_F(DdrawSoft, FlipShowsTheBackBufferInEveryDepth) {
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        Open(800, 600, bpp);
        const DWORD blue = pixfmt::FromColorRef(RGB(0, 0, 255), bpp);
        const DWORD white = pixfmt::FromColorRef(RGB(255, 255, 255), bpp);
        Fill(back, {0, 0, 800, 600}, blue);
        // This paints only the bottom-right pixel. Reading (798, 599) as blue shows that a
        // one-pixel rectangle spreads no further.
        Fill(back, {799, 599, 800, 600}, white);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(backend.Width(), 800);
        EXPECT_EQ(backend.BitsPerPixel(), bpp);
        EXPECT_EQ(backend.ShownPixel(0, 0), RGB(0, 0, 255));
        EXPECT_EQ(backend.ShownPixel(798, 599), RGB(0, 0, 255));
        EXPECT_EQ(backend.ShownPixel(799, 599), RGB(255, 255, 255));
        ReleaseAll();
    }
}

TEST_F(DdrawSoft, RefusesModesOutsideTheOpenableSet) {
    // The memory display is a 1024x768x32 desktop listing no sizes of its own.
    IDirectDraw* dd1 = nullptr;
    // No `Open` is called here, so no mode is set before the checks. `dd1` is released once the
    // `IDirectDraw7` interface is held in `dd`.
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd1, nullptr), DD_OK);
    ASSERT_EQ(dd1->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&dd)), DD_OK);
    dd1->Release();
    ASSERT_EQ(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    // Only 800x600 and 1024x768 at 16, 24 or 32 bits are accepted. A different size, 8 bits, a
    // mixed width and height, zero and negative sizes must all fail. Any error code counts as a
    // refusal.
    const std::vector<std::tuple<int, int, int, bool>> cases = {
        {800, 600, 16, true},   {1024, 768, 24, true}, {1024, 768, 32, true},
        {1152, 864, 32, false}, {640, 480, 32, false}, {800, 600, 8, false},
        {1024, 600, 32, false}, {0, 0, 32, false},     {-800, 600, 32, false},
    };
    for (auto [w, h, bpp, ok] : cases) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + "x" + std::to_string(bpp));
        EXPECT_EQ(dd->SetDisplayMode(w, h, bpp, 0, 0) == DD_OK, ok);
    }
}

// Inserting into a set makes a mode listed more than once count only once. Returning
// `DDENUMRET_OK` keeps the enumeration going.
HRESULT CALLBACK CollectMode(LPDDSURFACEDESC2 desc, LPVOID context) {
    static_cast<std::set<std::tuple<int, int, int>>*>(context)->insert(
        {static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight),
         static_cast<int>(desc->ddpfPixelFormat.dwRGBBitCount)});
    return DDENUMRET_OK;
}

// The expected set is 2 sizes times 3 depths, which is 6 modes.
TEST_F(DdrawSoft, EnumeratesExactlyTheOpenableModes) {
    Open(1024, 768, 32);
    std::set<std::tuple<int, int, int>> modes;
    ASSERT_EQ(dd->EnumDisplayModes(0, nullptr, &modes, CollectMode), DD_OK);
    std::set<std::tuple<int, int, int>> expected;
    for (int bpp : {16, 24, 32}) {
        expected.insert({800, 600, bpp});
        expected.insert({1024, 768, bpp});
    }
    EXPECT_EQ(modes, expected);
}

// Each device is recorded as whether its `GUID` is null, which marks the default device, together
// with its description.
BOOL WINAPI CollectDevice(GUID* guid, LPSTR description, LPSTR, LPVOID context, HMONITOR) {
    static_cast<std::vector<std::pair<bool, std::string>>*>(context)->push_back(
        {guid == nullptr, description});
    return TRUE;
}

// With one display copied as "Second", there are two displays. So three entries are expected:
// first the default device with a null `GUID`, then one entry for each display.
TEST_F(DdrawSoft, EnumeratesTheDefaultDeviceFirstThenEachDisplay) {
    DisplayDesc second = backend.displays[0];
    second.name = "Second";
    backend.displays.push_back(second);
    std::vector<std::pair<bool, std::string>> seen;
    ASSERT_EQ(DirectDrawEnumerateExA(CollectDevice, &seen, DDENUM_ATTACHEDSECONDARYDEVICES), DD_OK);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].first);
    EXPECT_FALSE(seen[1].first);
    EXPECT_EQ(seen[2].second, "Second");
}

TEST_F(DdrawSoft, LostSurfacesRefuseWorkUntilRestored) {
    Open(800, 600, 32);
    IDirectDrawSurface7* sprite = Offscreen(10, 10);
    // While surfaces are lost, every call is answered with `DDERR_SURFACELOST`. After
    // `RestoreAllSurfaces`, the same `BltFast` succeeds again.
    ddtest::LoseSurfaces(dd);
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(back->BltFast(0, 0, sprite, nullptr, DDBLTFAST_NOCOLORKEY), DDERR_SURFACELOST);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    ASSERT_EQ(dd->RestoreAllSurfaces(), DD_OK);
    EXPECT_EQ(primary->IsLost(), DD_OK);
    EXPECT_EQ(back->BltFast(0, 0, sprite, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
    sprite->Release();
}

TEST_F(DdrawSoft, InjectedFaultsAnswerInPlaceOfTheWork) {
    Open(800, 600, 32);
    // Two `Flip` calls on `primary` are set to fail. `Calls` counts all three attempts, but
    // `FramesPresented` shows that only the third reached the display.
    ddtest::Inject(ddtest::Op::Flip, DDERR_WASSTILLDRAWING, 2, primary);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(primary->Flip(nullptr, 0), DD_OK);
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Flip), 3);
    EXPECT_EQ(backend.FramesPresented(), 1);
}

TEST_F(DdrawSoft, KeyedBltFastSkipsKeyPixelsAndRejectsOutsideRectangles) {
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        Open(800, 600, bpp);
        IDirectDrawSurface7* sprite = Offscreen(4, 2);
        const DWORD key = pixfmt::FromColorRef(RGB(255, 15, 3), bpp);
        const DWORD red = pixfmt::FromColorRef(RGB(255, 0, 0), bpp);
        // The sprite is all key colour except x=1..2 on row 0. Drawn at (10, 20), only (11, 20)
        // and (12, 20) turn red; the other pixels keep the black clear.
        Fill(sprite, {0, 0, 4, 2}, key);
        Fill(sprite, {1, 0, 3, 1}, red);
        DDCOLORKEY ck{key, key};
        ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
        Fill(back, {0, 0, 800, 600}, 0);
        ASSERT_EQ(back->BltFast(10, 20, sprite, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT),
                  DD_OK);
        // A right edge of 5 on a sprite 4 pixels wide, or a destination at 798 with 4 pixels of
        // width on an 800-pixel buffer, runs past the surface, so both calls are refused.
        RECT outside{2, 0, 5, 2};
        EXPECT_EQ(back->BltFast(0, 0, sprite, &outside, DDBLTFAST_NOCOLORKEY), DDERR_INVALIDRECT);
        EXPECT_EQ(back->BltFast(798, 0, sprite, nullptr, DDBLTFAST_NOCOLORKEY), DDERR_INVALIDRECT);
        ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(backend.ShownPixel(10, 20), RGB(0, 0, 0));
        EXPECT_EQ(backend.ShownPixel(11, 20), RGB(255, 0, 0));
        EXPECT_EQ(backend.ShownPixel(12, 20), RGB(255, 0, 0));
        EXPECT_EQ(backend.ShownPixel(13, 20), RGB(0, 0, 0));
        EXPECT_EQ(backend.ShownPixel(11, 21), RGB(0, 0, 0));
        sprite->Release();
        ReleaseAll();
    }
}

TEST_F(DdrawSoft, SurfacesOutliveTheirDirectDrawObject) {
    Open(800, 600, 16);
    IDirectDrawSurface7* sprite = Offscreen(8, 8);
    // The sprite must stay usable after its DirectDraw object is gone.
    dd->Release();
    dd = nullptr;
    EXPECT_EQ(sprite->IsLost(), DD_OK);
    sprite->Release();
}

} // namespace

namespace {

TEST_F(DdrawSoft, AClearFollowedByACopyShowsTheClearAroundTheCopyInEveryDepth) {
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        Open(800, 600, bpp);
        // A 799x599 picture placed at (0, 1) covers x 0..798 and y 1..599. That leaves row 0 and
        // column 799 with the blue clear.
        IDirectDrawSurface7* picture = Offscreen(799, 599);
        const DWORD red = pixfmt::FromColorRef(RGB(255, 0, 0), bpp);
        const DWORD blue = pixfmt::FromColorRef(RGB(0, 0, 255), bpp);
        Fill(picture, {0, 0, 799, 599}, red);
        // Two identical frames are drawn, so the checks run after a flip whose frame matches the
        // previous one.
        for (int frame = 0; frame < 2; ++frame) {
            Fill(back, {0, 0, 800, 600}, blue);
            ASSERT_EQ(back->BltFast(0, 1, picture, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
            ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        }
        EXPECT_EQ(backend.ShownPixel(400, 0), RGB(0, 0, 255));
        EXPECT_EQ(backend.ShownPixel(799, 300), RGB(0, 0, 255));
        EXPECT_EQ(backend.ShownPixel(0, 1), RGB(255, 0, 0));
        EXPECT_EQ(backend.ShownPixel(798, 599), RGB(255, 0, 0));
        picture->Release();
        ReleaseAll();
    }
}

} // namespace
