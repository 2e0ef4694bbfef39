// The colour-keyed BltFast against a plain reference loop, in every depth, on random sprites:
// fresh keys, cut rectangles, and pixels changed behind the blitter's back through Lock, GetDC
// and Restore.
#include "gdi.h"
#include "platform/pixels/pixel_format.h"
#include "support/soft_display.h"

#include <random>
#include <vector>

namespace {

// A copy of a surface's pixels.
struct Pixels {
    int width = 0, height = 0, bpp = 0, pitch = 0;
    std::vector<std::uint8_t> bytes;
    std::uint8_t* At(int x, int y) {
        return bytes.data() + static_cast<size_t>(y) * pitch +
               static_cast<size_t>(x) * pixfmt::BytesPerPixel(bpp);
    }
};

Pixels Read(IDirectDrawSurface7* s) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    Pixels p;
    p.width = static_cast<int>(d.dwWidth);
    p.height = static_cast<int>(d.dwHeight);
    p.bpp = static_cast<int>(d.ddpfPixelFormat.dwRGBBitCount);
    p.pitch = d.lPitch;
    const auto* base = static_cast<const std::uint8_t*>(d.lpSurface);
    p.bytes.assign(base, base + static_cast<size_t>(p.pitch) * p.height);
    s->Unlock(nullptr);
    return p;
}

void Write(IDirectDrawSurface7* s, const Pixels& p) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    std::memcpy(d.lpSurface, p.bytes.data(), p.bytes.size());
    s->Unlock(nullptr);
}

// The reference: every pixel of the rectangle whose stored value differs from the key.
void Reference(Pixels& dst, int x, int y, Pixels& src, const RECT& r, DWORD key) {
    for (int row = r.top; row < r.bottom; ++row)
        for (int col = r.left; col < r.right; ++col) {
            const DWORD v = pixfmt::Read(src.At(col, row), src.bpp);
            if (v != key) pixfmt::Write(dst.At(x + col - r.left, y + row - r.top), dst.bpp, v);
        }
}

// Pixels only, row padding aside.
void ExpectSame(Pixels& a, Pixels& b) {
    const size_t row = static_cast<size_t>(a.width) * pixfmt::BytesPerPixel(a.bpp);
    for (int y = 0; y < a.height; ++y)
        ASSERT_EQ(std::memcmp(a.At(0, y), b.At(0, y), row), 0) << "row " << y;
}

class KeyedBlit : public SoftDisplayTest {
  protected:
    // Random runs of key and of random other values (any byte pattern, so in 32 bits the top byte
    // varies, and in 24 bits the byte after a key pixel does).
    void Randomise(Pixels& p, DWORD key) {
        const DWORD mask = p.bpp == 32 ? 0xFFFFFFFFu : (1u << p.bpp) - 1u;
        for (int y = 0; y < p.height; ++y) {
            int x = 0;
            while (x < p.width) {
                const bool transparent = rng() % 2 == 0;
                const int n = 1 + static_cast<int>(rng() % 9);
                for (int k = 0; k < n && x < p.width; ++k, ++x) {
                    DWORD v = transparent ? key : static_cast<DWORD>(rng()) & mask;
                    if (v == key) v = transparent ? key : (v ^ 1);
                    pixfmt::Write(p.At(x, y), p.bpp, v);
                }
            }
        }
    }

    // Blits `src`, which holds `s`, keyed at random places and rectangles and compares with the
    // reference. (Reading a surface locks it, which counts as a change: pass what it holds.)
    void CheckBlits(Pixels s, IDirectDrawSurface7* src, IDirectDrawSurface7* dst, DWORD key,
                    int times) {
        for (int i = 0; i < times; ++i) {
            RECT r;
            r.left = static_cast<LONG>(rng() % s.width);
            r.top = static_cast<LONG>(rng() % s.height);
            r.right = r.left + 1 + static_cast<LONG>(rng() % (s.width - r.left));
            r.bottom = r.top + 1 + static_cast<LONG>(rng() % (s.height - r.top));
            if (i == 0) r = {0, 0, s.width, s.height};
            Pixels d = Read(dst);
            const int x = static_cast<int>(rng() % (d.width - (r.right - r.left) + 1));
            const int y = static_cast<int>(rng() % (d.height - (r.bottom - r.top) + 1));
            Reference(d, x, y, s, r, key);
            ASSERT_EQ(dst->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), src, &r,
                                   DDBLTFAST_SRCCOLORKEY),
                      DD_OK);
            Pixels got = Read(dst);
            ExpectSame(got, d);
        }
    }

    std::mt19937 rng{12345};
};

TEST_F(KeyedBlit, MatchesThePlainLoopInEveryDepth) {
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        Open(800, 600, bpp);
        IDirectDrawSurface7* sprite = Offscreen(37, 23);
        IDirectDrawSurface7* target = Offscreen(61, 45);
        const DWORD key = bpp == 16 ? 0xF800u : bpp == 24 ? 0xFE0E02u : 0x00FE0E02u;

        Pixels s = Read(sprite);
        Randomise(s, key);
        Write(sprite, s);
        Pixels t = Read(target);
        Randomise(t, key ^ 0x10);
        Write(target, t);
        DDCOLORKEY ck{key, key};
        ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &ck), DD_OK);
        CheckBlits(s, sprite, target, key, 20);

        // Changed under a lock: the next blits see the new pixels.
        Randomise(s, key);
        Write(sprite, s);
        CheckBlits(s, sprite, target, key, 3);

        // Changed through a device context.
        HDC dc = nullptr;
        ASSERT_EQ(sprite->GetDC(&dc), DD_OK);
        for (int x = 0; x < 37; ++x)
            SetPixel(dc, x, 5, RGB(x * 7, 200, 3));
        for (int y = 0; y < 23; ++y)
            SetPixel(dc, 3, y, pixfmt::ToColorRef(key, bpp));
        sprite->ReleaseDC(dc);
        CheckBlits(Read(sprite), sprite, target, key, 3);

        // A new key on the same pixels.
        Pixels now = Read(sprite);
        const DWORD other = pixfmt::Read(now.At(0, 5), bpp);
        DDCOLORKEY ck2{other, other};
        ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &ck2), DD_OK);
        CheckBlits(now, sprite, target, other, 3);

        // Lost and restored: the memory comes back cleared.
        ddtest::LoseSurfaces(dd);
        ASSERT_EQ(dd->RestoreAllSurfaces(), DD_OK);
        CheckBlits(Read(sprite), sprite, target, other, 2);

        sprite->Release();
        target->Release();
        ReleaseAll();
    }
}

TEST_F(KeyedBlit, UnkeyedAndSelfOverlappingCopies) {
    Open(800, 600, 24);
    IDirectDrawSurface7* s = Offscreen(20, 10);
    Pixels p = Read(s);
    Randomise(p, 0x123456);
    Write(s, p);
    // Within one surface, overlapping: the result is what the source held before the copy.
    RECT r{0, 0, 15, 8};
    Pixels expected = p;
    for (int y = 0; y < 8; ++y)
        std::memcpy(expected.At(3, y + 2), p.At(0, y), 15 * 3);
    ASSERT_EQ(s->BltFast(3, 2, s, &r, DDBLTFAST_NOCOLORKEY), DD_OK);
    Pixels got = Read(s);
    ExpectSame(got, expected);
    s->Release();
}

} // namespace
