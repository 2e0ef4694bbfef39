// Stretched copies between device contexts (StretchBlt, source copy only) and the stretch mode.
//
// COLORONCOLOR takes for every destination pixel the source pixel under its centre, so rows and
// columns are dropped or repeated and no colour is made up. HALFTONE averages the source area a
// destination pixel covers, weighting each source pixel by how much of it lies inside. The
// monochrome modes BLACKONWHITE and WHITEONBLACK combine dropped pixels of one-bit pictures; our
// pictures are colour, so they copy as COLORONCOLOR does. The destination is clipped to its
// context; the source rectangle must lie inside its own.
#include "platform/gdi/gdi_dc.h"
#include "platform/pixels/pixel_format.h"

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

// How destination pixel i of dstLength covers the source pixels of srcLength: the first source
// pixel and the overlap of each, in units of 1/dstLength source pixel (they add up to srcLength).
struct Coverage {
    int first = 0;
    std::vector<std::int64_t> weights;
};

Coverage CoverageOf(std::int64_t i, std::int64_t dstLength, std::int64_t srcLength) {
    Coverage c;
    const std::int64_t from = i * srcLength, to = (i + 1) * srcLength;
    c.first = static_cast<int>(from / dstLength);
    for (std::int64_t j = c.first; j * dstLength < to; ++j) {
        const std::int64_t w = std::min(to, (j + 1) * dstLength) - std::max(from, j * dstLength);
        c.weights.push_back(w);
    }
    return c;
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

void Halftone(HDC dst, int x0, int x1, int y0, int y1, int x, int y, int width, int height, HDC src,
              int srcX, int srcY, int srcWidth, int srcHeight) {
    std::vector<Coverage> columns;
    columns.reserve(static_cast<size_t>(x1 - x0));
    for (int dx = x0; dx < x1; ++dx)
        columns.push_back(CoverageOf(dx - x, width, srcWidth));
    const std::int64_t total = std::int64_t{srcWidth} * srcHeight;
    const int sbpp = src->bitsPerPixel, dbpp = dst->bitsPerPixel;
    const size_t sbytes = static_cast<size_t>(pixfmt::BytesPerPixel(sbpp));
    const size_t dbytes = static_cast<size_t>(pixfmt::BytesPerPixel(dbpp));
    for (int dy = y0; dy < y1; ++dy) {
        const Coverage rows = CoverageOf(dy - y, height, srcHeight);
        std::uint8_t* d = PixelAt(dst, x0, dy);
        for (const Coverage& cols : columns) {
            std::int64_t r = 0, g = 0, b = 0;
            for (size_t ry = 0; ry < rows.weights.size(); ++ry) {
                const std::uint8_t* srow =
                    PixelAt(src, srcX, srcY + rows.first + static_cast<int>(ry));
                for (size_t cx = 0; cx < cols.weights.size(); ++cx) {
                    const COLORREF c = gdi::ColorOfRaw(
                        src,
                        pixfmt::Read(srow + (static_cast<size_t>(cols.first) + cx) * sbytes, sbpp));
                    const std::int64_t w = rows.weights[ry] * cols.weights[cx];
                    r += w * GetRValue(c);
                    g += w * GetGValue(c);
                    b += w * GetBValue(c);
                }
            }
            const COLORREF avg = RGB(static_cast<int>((r + total / 2) / total),
                                     static_cast<int>((g + total / 2) / total),
                                     static_cast<int>((b + total / 2) / total));
            pixfmt::Write(d, dbpp, gdi::RawOfColor(dst, avg));
            d += dbytes;
        }
    }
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
    // Mirroring (negative sizes) and raster operations other than a copy are not offered.
    if (rop != SRCCOPY || !HasPixels(dest) || !HasPixels(src)) return FALSE;
    if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
    if (srcX < 0 || srcY < 0 || std::int64_t{srcX} + srcWidth > src->width ||
        std::int64_t{srcY} + srcHeight > src->height)
        return FALSE;
    // The part of the destination rectangle inside the context.
    const int x0 = static_cast<int>(std::max<std::int64_t>(x, 0));
    const int y0 = static_cast<int>(std::max<std::int64_t>(y, 0));
    const int x1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + width, dest->width));
    const int y1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{y} + height, dest->height));
    if (x0 >= x1 || y0 >= y1) return TRUE;
    gdi::AddDrawn(dest, x0, y0, x1, y1);
    if (dest->stretchMode == HALFTONE)
        Halftone(dest, x0, x1, y0, y1, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight);
    else
        Nearest(dest, x0, x1, y0, y1, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight);
    return TRUE;
}
