// Converting a flipped frame from the surface's pixel format (16 bpp RGB565, packed 24 bpp or
// 32 bpp XRGB8888, with or without a gamma ramp) into the format of the image a presenter shows
// (a window surface, a shared-memory X image). The loop is chosen once per combination, not per
// row or pixel, and converts straight into the presenter's image, one rectangle at a time, so a
// presenter that knows what changed converts only that.
#pragma once

#include "wintypes.h"

#include <array>
#include <cstdint>
#include <optional>

struct DDGAMMARAMP;

namespace pixconv {

// The layouts a presenter can write into, little-endian: XRGB8888 is what an X server of depth
// 24 keeps (four bytes a pixel); RGB565 that of depth 16.
enum class WindowFormat { Xrgb8888, Rgb565 };

constexpr int BytesPerPixel(WindowFormat f) {
    return f == WindowFormat::Xrgb8888 ? 4 : 2;
}

// The converter for one (surface depth, gamma ramp, window format). A ramp is applied by the high
// byte of each entry; a null ramp leaves colours as they are. 5- and 6-bit channels widen to
// c * 255 / 31 (or / 63), rounded down.
class FrameConverter {
  public:
    FrameConverter(int sourceBpp, const DDGAMMARAMP* gamma, WindowFormat window);

    // Converts `rect` of the frame whose pixel (0, 0) is at `src` into the same rectangle of the
    // image whose pixel (0, 0) is at `dst`. The rectangle lies inside both: the caller has checked.
    void Convert(const std::uint8_t* src, int srcPitch, std::uint8_t* dst, int dstPitch,
                 const RECT& rect) const;

    int SourceBpp() const { return sourceBpp_; }
    WindowFormat Window() const { return window_; }

  private:
    // One row of `width` pixels from `src` to `dst`, both at the rectangle's left edge.
    using RowFn = void (*)(const std::uint8_t* src, std::uint8_t* dst, int width,
                           const FrameConverter& self);
    template <int Bpp, typename Out>
    friend void LookupRow(const std::uint8_t*, std::uint8_t*, int, const FrameConverter&);

    int sourceBpp_;
    WindowFormat window_;
    RowFn row_;
    // Per channel: the window's bits for each stored channel value, ramp and widening applied.
    std::array<std::uint32_t, 256> red_{}, green_{}, blue_{};
};

// A presenter's converter: kept while the depth, the ramp and the window format stay the same,
// made anew when one of them changes (a gamma fade changes the ramp every frame; building the
// tables costs about as much as converting a few hundred pixels).
class ConverterCache {
  public:
    const FrameConverter& For(int sourceBpp, const DDGAMMARAMP* gamma, WindowFormat window);

  private:
    std::optional<FrameConverter> converter_;
    bool hasGamma_ = false;
    std::array<WORD, 3 * 256> ramp_{}; // the ramp the converter was made for, when it has one
};

} // namespace pixconv
