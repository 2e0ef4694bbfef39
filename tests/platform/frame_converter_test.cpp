// The frame converters: every surface depth, with and without a ramp, into every window format,
// pixel for pixel against a plain loop, and a few colours whose window bits are known by heart.
#include "platform/pixels/frame_converter.h"

#include "ddraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using pixconv::FrameConverter;
using pixconv::WindowFormat;

// A ramp that moves every channel differently: red inverted, green halved, blue squared.
DDGAMMARAMP OddRamp() {
    DDGAMMARAMP ramp{};
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = static_cast<WORD>((255 - i) * 257);
        ramp.green[i] = static_cast<WORD>(i / 2 * 256 + 0x7F);
        ramp.blue[i] = static_cast<WORD>(i * i / 255 * 256);
    }
    return ramp;
}

// The plain loop: one pixel at a time, channels taken apart by their documented layout.
std::uint32_t Reference(const std::uint8_t* p, int bpp, const DDGAMMARAMP* ramp,
                        WindowFormat window) {
    int r, g, b;
    if (bpp == 16) {
        const int v = p[0] | (p[1] << 8);
        r = ((v >> 11) & 31) * 255 / 31;
        g = ((v >> 5) & 63) * 255 / 63;
        b = (v & 31) * 255 / 31;
    } else {
        b = p[0];
        g = p[1];
        r = p[2];
    }
    if (ramp) {
        r = ramp->red[r] >> 8;
        g = ramp->green[g] >> 8;
        b = ramp->blue[b] >> 8;
    }
    if (window == WindowFormat::Xrgb8888) return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    return static_cast<std::uint32_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

std::uint32_t WindowPixel(const std::vector<std::uint8_t>& image, int pitch, int x, int y,
                          WindowFormat window) {
    const int bytes = pixconv::BytesPerPixel(window);
    std::uint32_t v = 0;
    std::memcpy(&v, image.data() + static_cast<size_t>(y) * pitch + x * bytes, bytes);
    return v;
}

struct Case {
    int bpp;
    bool ramp;
    WindowFormat window;
};

TEST(FrameConverter, EveryDepthAndRampMatchesThePlainLoopInsideTheRectangleOnly) {
    constexpr int kWidth = 37, kHeight = 9; // odd widths leave tails after groups of four
    const DDGAMMARAMP ramp = OddRamp();
    std::mt19937 random(7);
    for (const Case c :
         {Case{16, false, WindowFormat::Xrgb8888}, Case{16, true, WindowFormat::Xrgb8888},
          Case{24, false, WindowFormat::Xrgb8888}, Case{24, true, WindowFormat::Xrgb8888},
          Case{32, false, WindowFormat::Xrgb8888}, Case{32, true, WindowFormat::Xrgb8888},
          Case{16, false, WindowFormat::Rgb565}, Case{16, true, WindowFormat::Rgb565},
          Case{24, false, WindowFormat::Rgb565}, Case{24, true, WindowFormat::Rgb565},
          Case{32, false, WindowFormat::Rgb565}, Case{32, true, WindowFormat::Rgb565}}) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp, ramp " << c.ramp << ", window "
                                        << static_cast<int>(c.window));
        const int srcPitch = (kWidth * c.bpp / 8 + 3) & ~3;
        std::vector<std::uint8_t> src(static_cast<size_t>(srcPitch) * kHeight);
        for (auto& byte : src)
            byte = static_cast<std::uint8_t>(random());
        if (c.bpp == 32) // the unused top byte of a stored pixel is zero
            for (size_t i = 3; i < src.size(); i += 4)
                src[i] = 0;
        const int dstPitch = kWidth * pixconv::BytesPerPixel(c.window) + 8;
        constexpr std::uint8_t kUntouched = 0xA5;
        std::vector<std::uint8_t> dst(static_cast<size_t>(dstPitch) * kHeight, kUntouched);
        const FrameConverter converter(c.bpp, c.ramp ? &ramp : nullptr, c.window);
        for (const RECT rect : {RECT{1, 2, 36, 8}, RECT{0, 0, 5, 1}}) {
            converter.Convert(src.data(), srcPitch, dst.data(), dstPitch, rect);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const bool inside =
                        x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                    if (!inside) continue;
                    const std::uint8_t* p = src.data() + y * srcPitch + x * (c.bpp / 8);
                    ASSERT_EQ(WindowPixel(dst, dstPitch, x, y, c.window),
                              Reference(p, c.bpp, c.ramp ? &ramp : nullptr, c.window))
                        << x << "," << y;
                }
        }
        // Outside both rectangles nothing was written.
        EXPECT_EQ(dst[static_cast<size_t>(8) * dstPitch], kUntouched);
        EXPECT_EQ(dst[static_cast<size_t>(1) * dstPitch + 36 * pixconv::BytesPerPixel(c.window)],
                  kUntouched);
    }
}

TEST(FrameConverter, KnownColoursLandInTheirChannels) {
    struct Known {
        int bpp;
        std::vector<std::uint8_t> stored;
        std::uint32_t xrgb;
    };
    const DDGAMMARAMP ramp = OddRamp();
    for (const Known& k :
         {Known{24, {0x11, 0x22, 0x33}, 0x332211u}, Known{32, {0x11, 0x22, 0x33, 0x00}, 0x332211u},
          Known{16, {0x00, 0xF8}, 0xFF0000u}, // pure red
          Known{16, {0x1F, 0x00}, 0x0000FFu}, // pure blue
          Known{16, {0xE0, 0x07}, 0x00FF00u}}) {
        SCOPED_TRACE(k.bpp);
        std::vector<std::uint8_t> src = k.stored;
        src.resize(8, 0);
        std::uint32_t out = 0;
        FrameConverter(k.bpp, nullptr, WindowFormat::Xrgb8888)
            .Convert(src.data(), 8, reinterpret_cast<std::uint8_t*>(&out), 4, RECT{0, 0, 1, 1});
        EXPECT_EQ(out, k.xrgb);
    }
    // Through the ramp: 0x33 red shows as 0xCC, 0x22 green as 0x11, 0x11 blue as 0x01.
    const std::uint8_t src[8] = {0x11, 0x22, 0x33};
    std::uint32_t out = 0;
    FrameConverter(24, &ramp, WindowFormat::Xrgb8888)
        .Convert(src, 8, reinterpret_cast<std::uint8_t*>(&out), 4, RECT{0, 0, 1, 1});
    EXPECT_EQ(out, 0xCC1101u);
}

TEST(ConverterCache, KeepsItsConverterUntilTheRampOrFormatChanges) {
    pixconv::ConverterCache cache;
    DDGAMMARAMP ramp = OddRamp();
    const std::uint8_t src[8] = {0x10, 0x20, 0x30};
    const auto convert = [&](const FrameConverter& c) {
        std::uint32_t out = 0;
        c.Convert(src, 8, reinterpret_cast<std::uint8_t*>(&out), 4, RECT{0, 0, 1, 1});
        return out;
    };
    EXPECT_EQ(convert(cache.For(24, nullptr, WindowFormat::Xrgb8888)), 0x302010u);
    const std::uint32_t ramped = convert(cache.For(24, &ramp, WindowFormat::Xrgb8888));
    EXPECT_EQ(ramped, Reference(src, 24, &ramp, WindowFormat::Xrgb8888));
    // The same ramp object with new contents (a fade step) is a new converter.
    for (auto& v : ramp.red)
        v = 0;
    EXPECT_EQ(convert(cache.For(24, &ramp, WindowFormat::Xrgb8888)) >> 16, 0u);
    EXPECT_EQ(convert(cache.For(32, nullptr, WindowFormat::Xrgb8888)), 0x302010u);
}

} // namespace
