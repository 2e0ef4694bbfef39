#include "platform/pixels/frame_converter.h"

#include "ddraw.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUNAMERE_SSSE3 1
#endif

namespace pixconv {

namespace {

// 32-bit surface into an XRGB8888 image, or 16-bit into RGB565, with no ramp: the same bytes.
template <int Bytes>
void CopyRow(const std::uint8_t* src, std::uint8_t* dst, int width, const FrameConverter&) {
    std::memcpy(dst, src, static_cast<size_t>(width) * Bytes);
}

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Packed B,G,R bytes into XRGB8888 with no ramp: four pixels from three 32-bit loads, so no byte
// is loaded on its own. The loads never reach past the row's last pixel.
void Widen24Row(const std::uint8_t* src, std::uint8_t* dst, int width, const FrameConverter&) {
    auto* d = reinterpret_cast<std::uint32_t*>(dst);
    int x = 0;
    for (; x + 4 <= width; x += 4, src += 12) {
        const std::uint32_t a = Load32(src), b = Load32(src + 4), c = Load32(src + 8);
        const std::uint32_t out[4] = {a & 0xFFFFFF, (a >> 24) | ((b & 0xFFFF) << 8),
                                      (b >> 16) | ((c & 0xFF) << 16), c >> 8};
        std::memcpy(d + x, out, 16);
    }
    for (; x < width; ++x, src += 3) {
        const std::uint32_t v = src[0] | (src[1] << 8) | (src[2] << 16);
        std::memcpy(d + x, &v, 4);
    }
}

#ifdef LUNAMERE_SSSE3
// The same with one byte shuffle per four pixels, where the processor has it (chosen once, when
// the converter is made). Each load takes 16 bytes of which it uses 12, so the loop runs while
// the last load of a step (at pixel x + 12) ends inside the row; the rest goes as above.
__attribute__((target("ssse3"))) void Widen24RowShuffled(const std::uint8_t* src, std::uint8_t* dst,
                                                         int width, const FrameConverter& self) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int x = 0;
    for (; (x + 12) * 3 + 16 <= width * 3; x += 16, src += 48) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 12));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 24));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 36));
        auto* out = reinterpret_cast<__m128i*>(dst + static_cast<size_t>(x) * 4);
        _mm_storeu_si128(out, _mm_shuffle_epi8(a, spread));
        _mm_storeu_si128(out + 1, _mm_shuffle_epi8(b, spread));
        _mm_storeu_si128(out + 2, _mm_shuffle_epi8(c, spread));
        _mm_storeu_si128(out + 3, _mm_shuffle_epi8(d, spread));
    }
    Widen24Row(src, dst + static_cast<size_t>(x) * 4, width - x, self);
}
#endif

using RowFunction = void (*)(const std::uint8_t*, std::uint8_t*, int, const FrameConverter&);

RowFunction FastestWiden24() {
#ifdef LUNAMERE_SSSE3
    if (__builtin_cpu_supports("ssse3")) return Widen24RowShuffled;
#endif
    return Widen24Row;
}

} // namespace

// Everything else: each stored channel looked up in its table, which holds the channel's bits in
// the window's format with the widening and the ramp already applied.
template <int Bpp, typename Out>
void LookupRow(const std::uint8_t* src, std::uint8_t* dst, int width, const FrameConverter& self) {
    const std::uint32_t* r = self.red_.data();
    const std::uint32_t* g = self.green_.data();
    const std::uint32_t* b = self.blue_.data();
    for (int x = 0; x < width; ++x) {
        Out v;
        if constexpr (Bpp == 16) {
            const unsigned p = src[2 * x] | (src[2 * x + 1] << 8);
            v = static_cast<Out>(r[p >> 11] | g[(p >> 5) & 0x3F] | b[p & 0x1F]);
        } else {
            const std::uint8_t* p = src + static_cast<size_t>(x) * (Bpp / 8);
            v = static_cast<Out>(r[p[2]] | g[p[1]] | b[p[0]]);
        }
        std::memcpy(dst + static_cast<size_t>(x) * sizeof(Out), &v, sizeof(Out));
    }
}

FrameConverter::FrameConverter(int sourceBpp, const DDGAMMARAMP* gamma, WindowFormat window)
    : sourceBpp_(sourceBpp), window_(window) {
    // The intensity shown for each stored channel value: widened to 8 bits, then through the ramp.
    const auto shown = [&](int value, int bits, const WORD* ramp) {
        const int wide = bits == 8 ? value : value * 255 / ((1 << bits) - 1);
        return ramp ? ramp[wide] >> 8 : wide;
    };
    const int rBits = sourceBpp == 16 ? 5 : 8, gBits = sourceBpp == 16 ? 6 : 8, bBits = rBits;
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t r =
            i < (1 << rBits) ? shown(i, rBits, gamma ? gamma->red : nullptr) : 0;
        const std::uint32_t g =
            i < (1 << gBits) ? shown(i, gBits, gamma ? gamma->green : nullptr) : 0;
        const std::uint32_t b =
            i < (1 << bBits) ? shown(i, bBits, gamma ? gamma->blue : nullptr) : 0;
        if (window == WindowFormat::Xrgb8888) {
            red_[i] = r << 16;
            green_[i] = g << 8;
            blue_[i] = b;
        } else {
            red_[i] = (r >> 3) << 11;
            green_[i] = (g >> 2) << 5;
            blue_[i] = b >> 3;
        }
    }
    const bool xrgb = window == WindowFormat::Xrgb8888;
    if (!gamma && xrgb && sourceBpp == 32)
        row_ = CopyRow<4>;
    else if (!gamma && !xrgb && sourceBpp == 16)
        row_ = CopyRow<2>;
    else if (!gamma && xrgb && sourceBpp == 24)
        row_ = FastestWiden24();
    else if (sourceBpp == 16)
        row_ = xrgb ? LookupRow<16, std::uint32_t> : LookupRow<16, std::uint16_t>;
    else if (sourceBpp == 24)
        row_ = xrgb ? LookupRow<24, std::uint32_t> : LookupRow<24, std::uint16_t>;
    else
        row_ = xrgb ? LookupRow<32, std::uint32_t> : LookupRow<32, std::uint16_t>;
}

void FrameConverter::Convert(const std::uint8_t* src, int srcPitch, std::uint8_t* dst, int dstPitch,
                             const RECT& rect) const {
    const int width = rect.right - rect.left;
    if (width <= 0) return;
    const size_t srcX = static_cast<size_t>(rect.left) * static_cast<size_t>(sourceBpp_ / 8);
    const size_t dstX = static_cast<size_t>(rect.left) * BytesPerPixel(window_);
    for (int y = rect.top; y < rect.bottom; ++y)
        row_(src + static_cast<size_t>(y) * srcPitch + srcX,
             dst + static_cast<size_t>(y) * dstPitch + dstX, width, *this);
}

const FrameConverter& ConverterCache::For(int sourceBpp, const DDGAMMARAMP* gamma,
                                          WindowFormat window) {
    const bool same = converter_ && converter_->SourceBpp() == sourceBpp &&
                      converter_->Window() == window && hasGamma_ == (gamma != nullptr) &&
                      (!gamma || (std::memcmp(ramp_.data(), gamma->red, 512) == 0 &&
                                  std::memcmp(ramp_.data() + 256, gamma->green, 512) == 0 &&
                                  std::memcmp(ramp_.data() + 512, gamma->blue, 512) == 0));
    if (!same) {
        converter_.emplace(sourceBpp, gamma, window);
        hasGamma_ = gamma != nullptr;
        if (gamma) {
            std::memcpy(ramp_.data(), gamma->red, 512);
            std::memcpy(ramp_.data() + 256, gamma->green, 512);
            std::memcpy(ramp_.data() + 512, gamma->blue, 512);
        }
    }
    return *converter_;
}

} // namespace pixconv
