// StretchBlt and TransparentBlt in their two modes, and pixels of palette contexts, probed pixel by
// pixel on contexts over small buffers.
#include "gdi.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/pixels/pixel_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A device context over its own pixel memory.
struct Buffer {
    Buffer(int w, int h, int bpp) : bits(static_cast<size_t>(pixfmt::PitchFor(w, bpp)) * h + 4) {
        dc = gdi::CreateMemoryDC(bits.data(), w, h, pixfmt::PitchFor(w, bpp), bpp);
    }
    ~Buffer() { gdi::DestroyDC(dc); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    void Row(int y, std::initializer_list<COLORREF> colours) {
        int x = 0;
        for (COLORREF c : colours)
            SetPixel(dc, x++, y, c);
    }
    std::vector<COLORREF> ReadRow(int y, int n) const {
        std::vector<COLORREF> out;
        for (int x = 0; x < n; ++x)
            out.push_back(GetPixel(dc, x, y));
        return out;
    }
    std::vector<std::uint8_t> bits;
    HDC dc;
};

constexpr COLORREF A = RGB(10, 0, 0), B = RGB(20, 0, 0), C = RGB(30, 0, 0), D = RGB(40, 0, 0);
constexpr COLORREF E = RGB(50, 0, 0), F = RGB(60, 0, 0), G = RGB(70, 0, 0), H = RGB(80, 0, 0);

TEST(StretchBlt, ColorOnColorRepeatsOrDropsWholePixels) {
    for (int bpp : {24, 32}) {
        SCOPED_TRACE(bpp);
        Buffer src(8, 2, bpp);
        src.Row(0, {A, B, C, D, E, F, G, H});
        src.Row(1, {H, G, F, E, D, C, B, A});
        Buffer dst(8, 4, bpp);
        EXPECT_EQ(SetStretchBltMode(dst.dc, COLORONCOLOR), BLACKONWHITE);
        EXPECT_EQ(GetStretchBltMode(dst.dc), COLORONCOLOR);

        // Doubling: every pixel twice, every row twice.
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 8, 4, src.dc, 0, 0, 4, 2, SRCCOPY));
        EXPECT_EQ(dst.ReadRow(0, 8), (std::vector<COLORREF>{A, A, B, B, C, C, D, D}));
        EXPECT_EQ(dst.ReadRow(1, 8), dst.ReadRow(0, 8));
        EXPECT_EQ(dst.ReadRow(3, 2), (std::vector<COLORREF>{H, H}));

        // 8 to 3: the source pixels under the destination centres, 1, 4 and 6.
        ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 8, 1, SRCCOPY));
        EXPECT_EQ(dst.ReadRow(0, 3), (std::vector<COLORREF>{B, E, G}));

        // 1:1 from an offset, partly outside the destination on the left.
        ASSERT_TRUE(StretchBlt(dst.dc, -2, 2, 5, 1, src.dc, 3, 1, 5, 1, SRCCOPY));
        EXPECT_EQ(dst.ReadRow(2, 3), (std::vector<COLORREF>{C, B, A}));
    }
}

TEST(StretchBlt, HalftoneAveragesTheCoveredArea) {
    Buffer src(3, 2, 32);
    src.Row(0, {RGB(0, 0, 0), RGB(90, 90, 90), RGB(255, 255, 255)});
    src.Row(1, {RGB(0, 0, 0), RGB(90, 90, 90), RGB(255, 255, 255)});
    Buffer dst(2, 1, 32);
    SetStretchBltMode(dst.dc, HALFTONE);
    // 3 to 2: the first destination pixel covers pixel 0 and half of pixel 1, the second the
    // other half of pixel 1 and pixel 2; the rows average as well.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 3, 2, SRCCOPY));
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), RGB(30, 30, 30));    // (2*0 + 90) / 3
    EXPECT_EQ(GetPixel(dst.dc, 1, 0), RGB(200, 200, 200)); // (90 + 2*255) / 3
    // Enlarging blends the two source pixels around each destination centre (source positions
    // -0.25 clamped, 0.25, 0.75, 1.25, 1.75, 2.25 clamped); 1:1 copies exactly.
    Buffer big(6, 2, 32);
    SetStretchBltMode(big.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 6, 2, src.dc, 0, 0, 3, 2, SRCCOPY));
    auto grey = [](int v) { return RGB(v, v, v); };
    EXPECT_EQ(big.ReadRow(1, 6), (std::vector<COLORREF>{grey(0), grey(23), grey(68), grey(131),
                                                        grey(214), grey(255)}));
    Buffer same(3, 2, 32);
    SetStretchBltMode(same.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(same.dc, 0, 0, 3, 2, src.dc, 0, 0, 3, 2, SRCCOPY));
    EXPECT_EQ(same.ReadRow(0, 3), src.ReadRow(0, 3));
}

// A flat colour between two 16-bit steps: COLORONCOLOR truncates every pixel to the step below;
// HALFTONE dithers, so a 4 x 4 block mixes both steps and averages back to the colour.
TEST(StretchBlt, HalftoneDithersOntoSixteenBits) {
    const COLORREF colour = RGB(100, 150, 37);
    Buffer src(8, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixel(src.dc, x, y, colour);
    Buffer plain(8, 8, 16), dithered(8, 8, 16);
    SetStretchBltMode(plain.dc, COLORONCOLOR);
    SetStretchBltMode(dithered.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(plain.dc, 0, 0, 8, 8, src.dc, 0, 0, 8, 8, SRCCOPY));
    ASSERT_TRUE(StretchBlt(dithered.dc, 0, 0, 8, 8, src.dc, 0, 0, 8, 8, SRCCOPY));
    EXPECT_EQ(pixfmt::Read(plain.bits.data(), 16), pixfmt::FromColorRef(colour, 16));
    int sum[3] = {}, distinct = 0;
    const DWORD first = pixfmt::Read(dithered.bits.data(), 16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const COLORREF c = GetPixel(dithered.dc, x, y);
            sum[0] += GetRValue(c);
            sum[1] += GetGValue(c);
            sum[2] += GetBValue(c);
            distinct +=
                pixfmt::Read(dithered.bits.data() + y * dithered.dc->pitch + x * 2, 16) != first;
        }
    EXPECT_GT(distinct, 0);
    EXPECT_NEAR(sum[0] / 16.0, 100, 1.5);
    EXPECT_NEAR(sum[1] / 16.0, 150, 1.5);
    EXPECT_NEAR(sum[2] / 16.0, 37, 1.5);
}

// The keyed fixture: a disc on a key-coloured square, enlarged 3 times into a destination filled
// with the key, as the sprites make their keyed surfaces. Colour and coverage are filtered apart:
// every pixel is the key or a colour of the disc itself (no blend with the key: no fringe), and
// the coverage the source mask gives a pixel's centre decides which.
TEST(TransparentBlt, HalftoneKeepsTheKeysEdgeExactWithoutFringe) {
    constexpr COLORREF key = RGB(255, 0, 255);
    constexpr int n = 16, scale = 3, m = n * scale;
    auto inDisc = [](int x, int y) { return (x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) < 36; };
    // The disc's colours: red 60 .. 135 across, green 100, blue 200 .. 125 down.
    auto discColour = [](int x, int y) { return RGB(60 + 5 * x, 100, 200 - 5 * y); };
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        Buffer src(n, n, 24);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                SetPixel(src.dc, x, y, inDisc(x, y) ? discColour(x, y) : key);
        Buffer dst(m, m, bpp);
        const DWORD keyRaw = pixfmt::FromColorRef(key, bpp);
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < m; ++x)
                pixfmt::Write(dst.bits.data() + y * dst.dc->pitch + x * (bpp / 8), bpp, keyRaw);
        SetStretchBltMode(dst.dc, HALFTONE);
        ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, m, m, src.dc, 0, 0, n, n, key));

        // 16 bits round each channel to a step either way.
        const int slack = bpp == 16 ? 8 : 0;
        int covered = 0, fringe = 0, wrong = 0;
        for (int y = 0; y < m; ++y)
            for (int x = 0; x < m; ++x) {
                const DWORD raw =
                    pixfmt::Read(dst.bits.data() + y * dst.dc->pitch + x * (bpp / 8), bpp);
                const bool isKey = raw == keyRaw;
                // The source mask, bilinearly at this pixel's centre.
                const double sx = std::clamp((x + 0.5) / scale - 0.5, 0.0, n - 1.0);
                const double sy = std::clamp((y + 0.5) / scale - 0.5, 0.0, n - 1.0);
                const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
                const int x1 = std::min(x0 + 1, n - 1), y1 = std::min(y0 + 1, n - 1);
                const double fx = sx - x0, fy = sy - y0;
                const double coverage =
                    (1 - fy) * ((1 - fx) * inDisc(x0, y0) + fx * inDisc(x1, y0)) +
                    fy * ((1 - fx) * inDisc(x0, y1) + fx * inDisc(x1, y1));
                if ((coverage > 0.55 && isKey) || (coverage < 0.45 && !isKey)) ++wrong;
                if (isKey) continue;
                ++covered;
                const COLORREF c = pixfmt::ToColorRef(raw, bpp);
                if (GetGValue(c) < 100 - slack || GetGValue(c) > 100 + slack ||
                    GetRValue(c) < 60 - slack || GetRValue(c) > 135 + slack ||
                    GetBValue(c) < 125 - slack || GetBValue(c) > 200 + slack)
                    ++fringe;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(fringe, 0);
        // The disc keeps its area: 9 times the source's, give or take its rim.
        int sourceArea = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                sourceArea += inDisc(x, y);
        EXPECT_NEAR(covered, sourceArea * scale * scale, sourceArea * scale * scale / 10);
        // Far from the disc the destination is left as it was, in the middle it is the picture.
        EXPECT_EQ(pixfmt::Read(dst.bits.data(), bpp), keyRaw);
        EXPECT_NE(pixfmt::Read(dst.bits.data() + 24 * dst.dc->pitch + 24 * (bpp / 8), bpp), keyRaw);
    }
}

// A colour that is not the key in 24 bits but falls on it in 16 (and that dithering may push onto
// it) is moved off it by the smallest step; key pixels stay exactly the key.
TEST(TransparentBlt, NothingButTheKeyIsStoredAsTheKey) {
    constexpr COLORREF key = RGB(255, 0, 255), nearKey = RGB(250, 2, 252);
    Buffer src(8, 8, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixel(src.dc, x, y, x == 0 || y == 0 ? key : nearKey);
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        Buffer dst(8, 8, bpp);
        const DWORD keyRaw = pixfmt::FromColorRef(key, bpp);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixfmt::Write(dst.bits.data() + y * dst.dc->pitch + x * (bpp / 8), bpp, keyRaw);
        SetStretchBltMode(dst.dc, HALFTONE);
        ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, 8, 8, key));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const DWORD raw =
                    pixfmt::Read(dst.bits.data() + y * dst.dc->pitch + x * (bpp / 8), bpp);
                EXPECT_EQ(raw == keyRaw, x == 0 || y == 0) << x << "," << y;
            }
    }
}

// COLORONCOLOR copies the picture's pixels under the destination centres, skipping the key.
TEST(TransparentBlt, ColorOnColorSkipsTheKey) {
    Buffer src(2, 1, 24);
    src.Row(0, {A, B});
    Buffer dst(4, 1, 32);
    dst.Row(0, {H, H, H, H});
    SetStretchBltMode(dst.dc, COLORONCOLOR);
    ASSERT_TRUE(TransparentBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, 2, 1, A));
    EXPECT_EQ(dst.ReadRow(0, 4), (std::vector<COLORREF>{H, H, B, B}));
    EXPECT_FALSE(TransparentBlt(dst.dc, 0, 0, 4, 1, src.dc, 1, 0, 2, 1, A)); // source outside
}

TEST(StretchBlt, ConvertsBetweenFormatsAndPalettes) {
    const COLORREF palette[3] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)};
    Buffer indexed(3, 1, 8);
    indexed.dc->palette = palette;
    indexed.dc->paletteSize = 3;
    indexed.bits[0] = 2;
    indexed.bits[1] = 1;
    indexed.bits[2] = 7; // no such entry: black
    EXPECT_EQ(GetPixel(indexed.dc, 0, 0), RGB(0, 0, 255));
    // Writing a colour stores the nearest entry.
    EXPECT_EQ(SetPixel(indexed.dc, 2, 0, RGB(200, 10, 10)), RGB(255, 0, 0));
    EXPECT_EQ(indexed.bits[2], 1);

    Buffer rgb565(3, 1, 16);
    SetStretchBltMode(rgb565.dc, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(rgb565.dc, 0, 0, 3, 1, indexed.dc, 0, 0, 3, 1, SRCCOPY));
    EXPECT_EQ(pixfmt::Read(rgb565.bits.data(), 16), 0x001Fu);
    EXPECT_EQ(pixfmt::Read(rgb565.bits.data() + 2, 16), 0xF800u);

    Buffer back(3, 1, 8);
    back.dc->palette = palette;
    back.dc->paletteSize = 3;
    ASSERT_TRUE(StretchBlt(back.dc, 0, 0, 3, 1, rgb565.dc, 0, 0, 3, 1, SRCCOPY));
    EXPECT_EQ(back.bits[0], 2);
    EXPECT_EQ(back.bits[1], 1);
}

TEST(StretchBlt, TwentyFourAndThirtyTwoBitsExchangeTheirThreeBytes) {
    Buffer rgb(2, 1, 24);
    rgb.Row(0, {RGB(1, 2, 3), RGB(250, 128, 7)});
    Buffer xrgb(4, 1, 32);
    SetStretchBltMode(xrgb.dc, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(xrgb.dc, 0, 0, 4, 1, rgb.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(pixfmt::Read(xrgb.bits.data(), 32), 0x00010203u);
    EXPECT_EQ(pixfmt::Read(xrgb.bits.data() + 12, 32), 0x00FA8007u);
    // The unused top byte of 32 bits does not reach 24 bits.
    pixfmt::Write(xrgb.bits.data() + 4, 32, 0xAB112233u);
    Buffer back(3, 1, 24);
    ASSERT_TRUE(StretchBlt(back.dc, 0, 0, 3, 1, xrgb.dc, 0, 0, 3, 1, SRCCOPY));
    EXPECT_EQ(pixfmt::Read(back.bits.data() + 3, 24), 0x112233u);
    // The third pixel: blue, green, red bytes.
    EXPECT_EQ(back.bits[6], 0x07);
    EXPECT_EQ(back.bits[8], 0xFA);
}

TEST(StretchBlt, RefusesWhatItCannotDo) {
    Buffer src(4, 4, 32), dst(4, 4, 32);
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 1, 0, 4, 4, SRCCOPY)); // source outside
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, -1, 4, 4, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 4, 4, src.dc, 0, 0, 4, 4, 0x00EE0086)); // SRCPAINT
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, -4, 4, src.dc, 0, 0, 4, 4, SRCCOPY));   // mirrored
    EXPECT_FALSE(StretchBlt(nullptr, 0, 0, 4, 4, src.dc, 0, 0, 4, 4, SRCCOPY));
    // Entirely outside the destination: nothing to do, and no fault.
    EXPECT_TRUE(StretchBlt(dst.dc, 100, -100, 4, 4, src.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(StretchBlt(dst.dc, -2000000000, 0, 2000000000, 4, src.dc, 0, 0, 4, 4, SRCCOPY));
}

} // namespace
