/*
 * Writes and reads Windows BMP files in two forms: 24 bits per pixel uncompressed, and 8 bits with
 * a 256-entry palette compressed as RLE8. PutHeaders writes the 14-byte file header and 40-byte
 * info header for both encoders, placing the pixel data just past a palette of four bytes per
 * entry. The encoders then append rows bottom row first, as the positive height in the header
 * requires. DecodeBmp reverses either form, checking each read against the byte count, and refuses
 * any other depth or compression. All multi-byte fields are little-endian through the Put and Get
 * helpers.
 */
#include "bmp.h"

#include <cstring>

namespace artgen {

namespace {

void Put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Callers must have checked that the bytes exist; DecodeBmp does so by requiring all 54 header
// bytes first.
unsigned Get16(const Bytes& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
std::uint32_t Get32(const Bytes& b, size_t at) {
    return Get16(b, at) | (static_cast<std::uint32_t>(Get16(b, at + 2)) << 16);
}

constexpr std::uint32_t kFileHeader = 14, kInfoHeader = 40;
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1;
// 72 dots per inch, as pixels per metre.
constexpr std::uint32_t kPixelsPerMetre = 2835;

void PutHeaders(Bytes& b, int w, int h, unsigned bits, std::uint32_t compression,
                std::uint32_t paletteEntries, std::uint32_t imageSize) {
    // 14 + 40 + 4 per palette entry: 54 for the 24-bit form, 1,078 for the 256-entry RLE8 palette;
    // the file size is this plus imageSize.
    const std::uint32_t offset = kFileHeader + kInfoHeader + paletteEntries * 4;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + imageSize);
    // The two reserved 16-bit fields.
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, kInfoHeader);
    Put32(b, static_cast<std::uint32_t>(w));
    Put32(b, static_cast<std::uint32_t>(h)); // positive: bottom row first
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, compression);
    Put32(b, imageSize);
    Put32(b, kPixelsPerMetre);
    Put32(b, kPixelsPerMetre);
    Put32(b, paletteEntries);
    // Zero important colours means every colour is important.
    Put32(b, 0);
}

} // namespace

Bytes EncodeBmp24(const Picture& p) {
    // Rows are padded to a multiple of four bytes: width 5 takes 15 bytes, stride 16.
    const int stride = (p.w * 3 + 3) & ~3;
    Bytes b;
    PutHeaders(b, p.w, p.h, 24, kBiRgb, 0, static_cast<std::uint32_t>(stride * p.h));
    for (int y = p.h - 1; y >= 0; --y) {
        for (int x = 0; x < p.w; ++x) {
            // BMP stores each pixel as blue, green, red.
            const Rgb8 c = p.At(x, y);
            b.push_back(c.b);
            b.push_back(c.g);
            b.push_back(c.r);
        }
        for (int i = p.w * 3; i < stride; ++i)
            b.push_back(0);
    }
    return b;
}

Bytes EncodeRle8Row(const std::uint8_t* row, int width) {
    Bytes out;
    int x = 0;
    while (x < width) {
        // A run of at least three equal indices is worth an encoded run.
        int run = 1;
        // A run stops at 255 because its count is one byte.
        while (x + run < width && run < 255 && row[x + run] == row[x])
            ++run;
        // A run that reaches the row's end is written even when shorter than three, e.g. a row of
        // 5 5 gives 02 05.
        if (run >= 3 || x + run == width) {
            out.push_back(static_cast<std::uint8_t>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        // Otherwise collect literal indices until the next run of three.
        int lit = 0;
        // Stops before three equal indices in a row so they can become a run, and at 255 because
        // the count is one byte.
        while (x + lit < width && lit < 255) {
            if (x + lit + 2 < width && row[x + lit] == row[x + lit + 1] &&
                row[x + lit] == row[x + lit + 2])
                break;
            ++lit;
        }
        // E.g. row 1 2 2 2: one literal index goes as a run of one, then the three 2s as a run,
        // giving 01 01 03 02.
        if (lit < 3) {
            // Absolute mode needs three or more; short pieces go as runs of one or two.
            for (int i = 0; i < lit; ++i) {
                out.push_back(1);
                out.push_back(row[x + i]);
            }
        } else {
            // Escape byte 0, then a count of 3 to 255, then the indices themselves.
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(lit));
            out.insert(out.end(), row + x, row + x + lit);
            if (lit & 1) out.push_back(0); // absolute runs end on a 16-bit boundary
        }
        x += lit;
    }
    return out;
}

Bytes EncodeBmpRle8(const IndexedPicture& p) {
    Bytes data;
    for (int y = p.h - 1; y >= 0; --y) {
        // Rows from the bottom one up, matching the positive height.
        const Bytes row = EncodeRle8Row(&p.index[static_cast<size_t>(y * p.w)], p.w);
        data.insert(data.end(), row.begin(), row.end());
        data.push_back(0);
        data.push_back(y == 0 ? 1 : 0); // end of line; after the top row, end of bitmap
    }
    Bytes b;
    // imageSize is the encoded byte count; all 256 palette entries are written, those past the
    // picture's palette as zeros.
    PutHeaders(b, p.w, p.h, 8, kBiRle8, 256, static_cast<std::uint32_t>(data.size()));
    for (size_t i = 0; i < 256; ++i) {
        const Rgb8 c = i < p.palette.size() ? p.palette[i] : Rgb8{};
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::optional<Picture> DecodeBmp(const Bytes& b) {
    // At least the 54 header bytes; fields are read at 10 (data offset), 18 (width), 22 (height),
    // 28 (bits) and 30 (compression).
    if (b.size() < kFileHeader + kInfoHeader || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const std::uint32_t offset = Get32(b, 10);
    const auto w = static_cast<int>(Get32(b, 18));
    const auto h = static_cast<int>(Get32(b, 22));
    const unsigned bits = Get16(b, 28);
    const std::uint32_t compression = Get32(b, 30);
    // A negative height, as top-down files store, and anything over 4096 by 8192 are refused.
    if (w <= 0 || h <= 0 || w > 4096 || h > 8192 || offset > b.size()) return std::nullopt;
    Picture p(w, h);
    if (bits == 24 && compression == kBiRgb) {
        const size_t stride = static_cast<size_t>((w * 3 + 3) & ~3);
        // The whole pixel area must lie in the buffer before any row is read.
        if (offset + stride * static_cast<size_t>(h) > b.size()) return std::nullopt;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* row = &b[offset + stride * static_cast<size_t>(h - 1 - y)];
            for (int x = 0; x < w; ++x)
                p.At(x, y) = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]};
        }
        return p;
    }
    if (bits != 8 || compression != kBiRle8) return std::nullopt;
    // The palette is read right after the headers, not from the data offset, and all 1,024 bytes
    // must be present.
    const size_t palette = kFileHeader + kInfoHeader;
    auto colour = [&](std::uint8_t i) {
        const size_t at = palette + i * 4u;
        return Rgb8{b[at + 2], b[at + 1], b[at]};
    };
    if (palette + 1024 > b.size()) return std::nullopt;
    size_t at = offset;
    int x = 0, y = h - 1;
    // Pixels past the right edge or below row 0 advance x but are dropped, so bad runs cannot
    // write outside the picture.
    auto put = [&](std::uint8_t i) {
        if (x < w && y >= 0) p.At(x, y) = colour(i);
        ++x;
    };
    while (at + 1 < b.size()) {
        const std::uint8_t n = b[at], v = b[at + 1];
        at += 2;
        if (n > 0) {
            for (int i = 0; i < n; ++i)
                put(v);
        } else if (v == 0) {
            x = 0;
            --y;
        } else if (v == 1) {
            return p;
        } else if (v == 2) {
            if (at + 1 >= b.size()) return std::nullopt;
            x += b[at];
            y -= b[at + 1];
            at += 2;
        } else {
            if (at + v > b.size()) return std::nullopt;
            for (int i = 0; i < v; ++i)
                put(b[at + static_cast<size_t>(i)]);
            // E.g. v = 3 advances four bytes.
            at += v + (v & 1u);
        }
    }
    // Running out of bytes before the end-of-bitmap mark is a failure.
    return std::nullopt;
}

} // namespace artgen
