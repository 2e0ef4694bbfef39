// Stretched copies between device contexts (StretchBlt, source copy only; TransparentBlt) and the
// stretch mode.
//
// COLORONCOLOR takes for every destination pixel the source pixel under its centre, so rows and
// columns are dropped or repeated and no colour is made up. HALFTONE filters: shrinking averages
// the source area a destination pixel covers, enlarging blends the nearest source pixels
// bilinearly, 1:1 copies exactly, and 16-bit destinations are dithered. The monochrome modes
// BLACKONWHITE and WHITEONBLACK combine dropped pixels of one-bit pictures; our pictures are
// colour, so they copy as COLORONCOLOR does. The destination is clipped to its context; the
// source rectangle must lie inside its own.
#include "platform/gdi/gdi_dc.h"
#include "platform/pixels/filtered_store.h"
#include "platform/pixels/pixel_format.h"
#include "platform/pixels/smooth_scale.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

std::uint8_t* PixelAt(HDC dc, int x, int y) {
    return dc->bits + static_cast<size_t>(y) * static_cast<size_t>(dc->pitch) +
           static_cast<size_t>(x) * static_cast<size_t>(pixfmt::BytesPerPixel(dc->bitsPerPixel));
}

bool HasPixels(HDC dc) {
    return dc && dc->bits && dc->width > 0 && dc->height > 0 &&
           (dc->bitsPerPixel == 8 || pixfmt::IsSupportedDepth(dc->bitsPerPixel));
}

// Turns stored values of the source format into stored values of the destination format.
class Converter {
  public:
    Converter(HDC src, HDC dst) : src_(src), dst_(dst) {
        same_ = src->bitsPerPixel == dst->bitsPerPixel &&
                (src->bitsPerPixel != 8 ||
                 (src->paletteSize == dst->paletteSize &&
                  std::equal(src->palette, src->palette + src->paletteSize, dst->palette)));
        truecolour_ = !same_ && src->bitsPerPixel >= 24 && dst->bitsPerPixel >= 24;
        if (!same_ && src->bitsPerPixel == 8) {
            for (int i = 0; i < 256; ++i)
                lut_[static_cast<size_t>(i)] =
                    gdi::RawOfColor(dst, gdi::ColorOfRaw(src, static_cast<DWORD>(i)));
        }
    }
    bool Same() const { return same_; }
    DWORD operator()(DWORD raw) {
        if (same_) return raw;
        // 24 and 32 bits store the same three bytes; the 32-bit top byte is unused.
        if (truecolour_) return raw & 0x00FFFFFFu;
        if (src_->bitsPerPixel == 8) return lut_[raw & 0xFF];
        if (dst_->bitsPerPixel == 8) {
            // Finding the nearest palette entry is slow: remember the last answer.
            if (raw != lastRaw_ || !haveLast_) {
                lastRaw_ = raw;
                lastOut_ = gdi::RawOfColor(dst_, gdi::ColorOfRaw(src_, raw));
                haveLast_ = true;
            }
            return lastOut_;
        }
        return pixfmt::FromColorRef(pixfmt::ToColorRef(raw, src_->bitsPerPixel),
                                    dst_->bitsPerPixel);
    }

  private:
    HDC src_, dst_;
    bool same_ = false;
    bool truecolour_ = false;
    std::array<DWORD, 256> lut_{};
    bool haveLast_ = false;
    DWORD lastRaw_ = 0, lastOut_ = 0;
};

// The source index (0 .. srcLength - 1) under the centre of destination pixel i of dstLength.
int NearestSource(std::int64_t i, std::int64_t dstLength, std::int64_t srcLength) {
    return static_cast<int>(((2 * i + 1) * srcLength) / (2 * dstLength));
}

// One destination row of COLORONCOLOR between the 24 and 32-bit formats, which store the same
// three bytes (a 32-bit copy keeps its top byte; one made from 24 bits gets 0 there).
template <int S, int D>
void TruecolourRow(std::uint8_t* d, const std::uint8_t* srow, const std::vector<int>& columns) {
    for (int sx : columns) {
        const std::uint8_t* p = srow + static_cast<size_t>(sx) * (S / 8);
        if constexpr (D == 32) {
            std::uint32_t v;
            if constexpr (S == 32) {
                std::memcpy(&v, p, 4);
            } else {
                v = static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
            }
            std::memcpy(d, &v, 4);
            d += 4;
        } else {
            d[0] = p[0];
            d[1] = p[1];
            d[2] = p[2];
            d += 3;
        }
    }
}

void Nearest(HDC dst, int x0, int x1, int y0, int y1, int x, int y, int width, int height, HDC src,
             int srcX, int srcY, int srcWidth, int srcHeight) {
    Converter convert(src, dst);
    const int sbpp = src->bitsPerPixel, dbpp = dst->bitsPerPixel;
    const size_t dbytes = static_cast<size_t>(pixfmt::BytesPerPixel(dbpp));
    if (convert.Same() && width == srcWidth) {
        // Columns map one to one: whole rows are copied.
        for (int dy = y0; dy < y1; ++dy) {
            const int sy = srcY + NearestSource(dy - y, height, srcHeight);
            // memmove: a context may be copied onto itself.
            std::memmove(PixelAt(dst, x0, dy), PixelAt(src, srcX + (x0 - x), sy),
                         static_cast<size_t>(x1 - x0) * dbytes);
        }
        return;
    }
    std::vector<int> columns(static_cast<size_t>(x1 - x0));
    for (int dx = x0; dx < x1; ++dx)
        columns[static_cast<size_t>(dx - x0)] = srcX + NearestSource(dx - x, width, srcWidth);
    // Pictures are made into surfaces this way once each, many megapixels at start-up: the usual
    // formats get a loop of their own.
    void (*row)(std::uint8_t*, const std::uint8_t*, const std::vector<int>&) = nullptr;
    if (sbpp == 24 && dbpp == 32) row = TruecolourRow<24, 32>;
    if (sbpp == 32 && dbpp == 32) row = TruecolourRow<32, 32>;
    if (sbpp == 24 && dbpp == 24) row = TruecolourRow<24, 24>;
    if (sbpp == 32 && dbpp == 24) row = TruecolourRow<32, 24>;
    for (int dy = y0; dy < y1; ++dy) {
        const int sy = srcY + NearestSource(dy - y, height, srcHeight);
        const std::uint8_t* srow = PixelAt(src, 0, sy);
        std::uint8_t* d = PixelAt(dst, x0, dy);
        if (row) {
            row(d, srow, columns);
            continue;
        }
        const size_t sbytes = static_cast<size_t>(pixfmt::BytesPerPixel(sbpp));
        for (int sx : columns) {
            pixfmt::Write(d, dbpp,
                          convert(pixfmt::Read(srow + static_cast<size_t>(sx) * sbytes, sbpp)));
            d += dbytes;
        }
    }
}

// The source rectangle's row `y` as 0x00RRGGBB words.
void ReadRgbRow(HDC src, int srcX, int y, int width, std::uint32_t* out) {
    const std::uint8_t* p = PixelAt(src, srcX, y);
    switch (src->bitsPerPixel) {
    case 32:
        for (int i = 0; i < width; ++i, p += 4)
            out[i] = pixfmt::Read(p, 32) & 0x00FFFFFFu;
        break;
    case 24:
        for (int i = 0; i < width; ++i, p += 3)
            out[i] = pixfmt::Read(p, 24);
        break;
    default: {
        const size_t bytes = static_cast<size_t>(pixfmt::BytesPerPixel(src->bitsPerPixel));
        for (int i = 0; i < width; ++i, p += bytes)
            out[i] =
                pixfmt::FromColorRef(gdi::ColorOfRaw(src, pixfmt::Read(p, src->bitsPerPixel)), 32);
        break;
    }
    }
}

// HALFTONE: filtered (see smooth_scale.h), and dithered onto 16 bits. A keyed copy leaves the
// destination alone where the picture covers less than half a pixel.
void Smooth(HDC dst, int x0, int x1, int y0, int y1, int x, int y, int width, int height, HDC src,
            int srcX, int srcY, int srcWidth, int srcHeight, bool keyed, COLORREF key) {
    pixfmt::SmoothScaler scaler(
        [src, srcX, srcY, srcWidth](int row, std::uint32_t* out) {
            ReadRgbRow(src, srcX, srcY + row, srcWidth, out);
        },
        srcWidth, srcHeight, width, height, x0 - x, x1 - x, y0 - y, y1 - y, keyed,
        pixfmt::FromColorRef(key, 32));
    const pixfmt::FilteredStore how{dst->bitsPerPixel, keyed,
                                    keyed ? gdi::RawOfColor(dst, key) : 0};
    for (int dy = y0; dy < y1; ++dy) {
        const std::uint8_t* row = scaler.Row(dy - y);
        if (dst->bitsPerPixel != 8) {
            pixfmt::StoreFiltered(how, row, x1 - x0, PixelAt(dst, x0, dy), x0, dy);
            continue;
        }
        // A palette takes the nearest entry of each colour.
        for (int dx = x0; dx < x1; ++dx, row += 4) {
            if (keyed && row[3] < 128) continue;
            pixfmt::Write(PixelAt(dst, dx, dy), 8,
                          gdi::RawOfColor(dst, RGB(row[2], row[1], row[0])));
        }
    }
}

// COLORONCOLOR of a keyed copy: the source pixel under each destination pixel's centre, unless it
// has the transparent colour.
void NearestKeyed(HDC dst, int x0, int x1, int y0, int y1, int x, int y, int width, int height,
                  HDC src, int srcX, int srcY, int srcWidth, int srcHeight, COLORREF key) {
    Converter convert(src, dst);
    const int sbpp = src->bitsPerPixel, dbpp = dst->bitsPerPixel;
    const size_t sbytes = static_cast<size_t>(pixfmt::BytesPerPixel(sbpp));
    for (int dy = y0; dy < y1; ++dy) {
        const std::uint8_t* srow = PixelAt(src, 0, srcY + NearestSource(dy - y, height, srcHeight));
        for (int dx = x0; dx < x1; ++dx) {
            const int sx = srcX + NearestSource(dx - x, width, srcWidth);
            const DWORD raw = pixfmt::Read(srow + static_cast<size_t>(sx) * sbytes, sbpp);
            if (gdi::ColorOfRaw(src, raw) == key) continue;
            pixfmt::Write(PixelAt(dst, dx, dy), dbpp, convert(raw));
        }
    }
}

// The destination part of a copy, cut to the context, or false when the copy cannot be made.
struct Cut {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

bool CutCopy(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
             int srcWidth, int srcHeight, Cut& cut) {
    // Mirroring (negative sizes) is not offered.
    if (!HasPixels(dest) || !HasPixels(src)) return false;
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return false;
    if (srcX < 0 || srcY < 0 || std::int64_t{srcX} + srcWidth > src->width ||
        std::int64_t{srcY} + srcHeight > src->height)
        return false;
    cut.x0 = static_cast<int>(std::max<std::int64_t>(x, 0));
    cut.y0 = static_cast<int>(std::max<std::int64_t>(y, 0));
    cut.x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + width, dest->width));
    cut.y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + height, dest->height));
    return true;
}

} // namespace

int SetStretchBltMode(HDC dc, int mode) {
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    const int previous = dc->stretchMode;
    dc->stretchMode = mode;
    return previous;
}

int GetStretchBltMode(HDC dc) {
    return dc ? dc->stretchMode : 0;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
    // Raster operations other than a copy are not offered.
    Cut c;
    if (rop != SRCCOPY ||
        !CutCopy(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, c))
        return FALSE;
    if (c.Empty()) return TRUE;
    gdi::AddDrawn(dest, c.x0, c.y0, c.x1, c.y1);
    if (dest->stretchMode == HALFTONE)
        Smooth(dest, c.x0, c.x1, c.y0, c.y1, x, y, width, height, src, srcX, srcY, srcWidth,
               srcHeight, false, 0);
    else
        Nearest(dest, c.x0, c.x1, c.y0, c.y1, x, y, width, height, src, srcX, srcY, srcWidth,
                srcHeight);
    return TRUE;
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                    int srcWidth, int srcHeight, UINT transparent) {
    Cut c;
    if (!CutCopy(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, c)) return FALSE;
    if (c.Empty()) return TRUE;
    gdi::AddDrawn(dest, c.x0, c.y0, c.x1, c.y1);
    const COLORREF key = static_cast<COLORREF>(transparent) & 0x00FFFFFFu;
    if (dest->stretchMode == HALFTONE)
        Smooth(dest, c.x0, c.x1, c.y0, c.y1, x, y, width, height, src, srcX, srcY, srcWidth,
               srcHeight, true, key);
    else
        NearestKeyed(dest, c.x0, c.x1, c.y0, c.y1, x, y, width, height, src, srcX, srcY, srcWidth,
                     srcHeight, key);
    return TRUE;
}
