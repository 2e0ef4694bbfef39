// StretchBlt in its two modes, and pixels of palette contexts, probed pixel by pixel on contexts
// over small buffers.
#include "gdi.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/pixels/pixel_format.h"

#include <gtest/gtest.h>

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
    // Enlarging keeps the colours; 1:1 copies exactly.
    Buffer big(6, 2, 32);
    SetStretchBltMode(big.dc, HALFTONE);
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 6, 2, src.dc, 0, 0, 3, 2, SRCCOPY));
    EXPECT_EQ(big.ReadRow(1, 6),
              (std::vector<COLORREF>{RGB(0, 0, 0), RGB(0, 0, 0), RGB(90, 90, 90), RGB(90, 90, 90),
                                     RGB(255, 255, 255), RGB(255, 255, 255)}));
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
