// A display device opened on the memory display, a back buffer that records every BltFast made
// on it, and pictures with a known colour at every pixel: the starting point of the sprite tests.
#pragma once

#include "ddraw/DDmain.h"
#include "platform/ddraw/ddraw_testing.h"
#include "platform/backend/memory/memory_display.h"
#include "platform/pixels/pixel_format.h"
#include "platform/vcl/vcl_graphics.h"
#include "support/forwarding_surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Forwards everything to the real back buffer and keeps the arguments and result of each BltFast.
class RecordingBack final : public ForwardingSurface {
  public:
    struct Call {
        DWORD x, y;
        RECT rect;
        DWORD flags;
        IDirectDrawSurface7* src;
        HRESULT result;
    };
    explicit RecordingBack(IDirectDrawSurface7* inner) : ForwardingSurface(inner) {}
    std::vector<Call> calls;

    HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 src, LPRECT rect, DWORD f) override {
        const HRESULT r = inner_->BltFast(x, y, src, rect, f);
        calls.push_back({x, y, rect ? *rect : RECT{-1, -1, -1, -1}, f, src, r});
        return r;
    }
};

// The raw value of pixel (x, y) of a surface, read under a lock.
inline DWORD RawPixel(IDirectDrawSurface7* s, int x, int y) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    if (s->Lock(nullptr, &d, 0, nullptr) != DD_OK) return 0xDEADBEEF;
    const int bpp = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount);
    const DWORD v = pixfmt::Read(static_cast<const std::uint8_t*>(d.lpSurface) +
                                     static_cast<size_t>(y) * d.lPitch +
                                     static_cast<size_t>(x) * pixfmt::BytesPerPixel(bpp),
                                 bpp);
    s->Unlock(nullptr);
    return v;
}

inline void SurfaceSize(IDirectDrawSurface7* s, int& w, int& h) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    s->GetSurfaceDesc(&d);
    w = static_cast<int>(d.dwWidth);
    h = static_cast<int>(d.dwHeight);
}

// A 32-bit picture with colour(x, y) at every pixel.
inline void Paint(TBitmap& b, int w, int h, const std::function<COLORREF(int, int)>& colour) {
    b.SetPixelFormat(pf32bit);
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<std::uint8_t*>(b.GetScanLine(y));
        for (int x = 0; x < w; ++x)
            pixfmt::Write(row + static_cast<size_t>(x) * 4, 32,
                          pixfmt::FromColorRef(colour(x, y), 32));
    }
}

// The colour the clipping tests give each pixel: its column and row, so any pixel tells where in
// the picture it came from.
inline COLORREF Where(int x, int y) {
    return RGB(x & 255, y & 255, 100 + ((x >> 8) & 7) * 16);
}

class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ddtest::Reset();
        SetDisplayBackend(&backend);
    }
    void TearDown() override {
        if (recorder) dd.FpDDSBack = realBack;
        dd.SetEnabled(false);
        SetDisplayBackend(nullptr);
        ddtest::Reset();
    }

    void Open(int width = 800, int height = 600, int bpp = 32) {
        dd.SetWidth(width);
        dd.SetHeight(height);
        dd.SetColorDepth(bpp);
        dd.SetEnabled(true);
        ASSERT_NE(dd.FpDDSBack, nullptr) << dd.GetErrorResult();
        realBack = dd.FpDDSBack;
    }
    // From now on, sprites made with CreateSurface blit onto the recorder.
    void Record() {
        recorder = std::make_unique<RecordingBack>(realBack);
        dd.FpDDSBack = recorder.get();
    }
    void ClearBack() {
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        ASSERT_EQ(realBack->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    }
    DWORD Back(int x, int y) { return RawPixel(realBack, x, y); }
    static DWORD Raw(COLORREF c, int bpp = 32) { return pixfmt::FromColorRef(c, bpp); }

    // Collects the error texts a sprite reports, checking the sender.
    template <typename Sprite> void Listen(Sprite& s) {
        s.OnError = [this, &s](TObject* sender) {
            EXPECT_EQ(sender, &s);
            errors.push_back(s.GetErrorResult());
        };
    }

    MemoryDisplayBackend backend;
    TForm form;
    TDDmain dd{&form};
    IDirectDrawSurface7* realBack = nullptr;
    std::unique_ptr<RecordingBack> recorder;
    std::vector<std::string> errors;
};

inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& o, const RECT& r) {
    return o << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
