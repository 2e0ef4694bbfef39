/*
 * Decodes BMP files and packed DIBs into an Image whose rows run top-down, each padded to four
 * bytes, holding either 8-bit palette indices or 24- or 32-bit pixels. ReadFile checks the 14-byte
 * file header and passes on its pixel offset. ReadPackedDib starts at the info header and takes
 * the bits straight after the colour table. Parse checks the header size, dimensions and
 * compression before it allocates anything, reads the colour table, then either decodes RLE8
 * commands or copies and unpacks plain rows, flipping bottom-up files. Every failure returns false
 * with a sentence in error and leaves out as it was.
 */
#include "platform/codecs/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace bmp {

namespace {

// The header's compression field, under names of our own: <windows.h> has BI_RGB and the rest as
// macros.
constexpr DWORD CompressionRgb = 0;
constexpr DWORD CompressionRle8 = 1;
constexpr DWORD CompressionBitfields = 3;

// Little-endian reads from a span whose length the caller has checked.
std::uint16_t U16(std::span<const std::uint8_t> b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> b, size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

struct Header {
    size_t size = 0; // of the info header
    std::int64_t width = 0;
    std::int64_t height = 0; // negative: rows top-down
    int bitCount = 0;
    DWORD compression = CompressionRgb;
    DWORD colorsUsed = 0;
    DWORD masks[3] = {0, 0, 0};
    bool core = false; // colour table entries of three bytes
};

// Parses the info header at `at` and everything up to the bits. `bitsAt` is where the bits start,
// or 0 to take them straight after the colour table (packed DIBs).
bool Parse(std::span<const std::uint8_t> b, size_t at, size_t bitsAt, Image& out,
           std::string& error) {
    if (b.size() < at + 4) return Fail(error, "the header is truncated");
    Header h;
    h.size = U32(b, at);
    // The accepted sizes are those of the core header (12), the info header (40), its extensions
    // with masks (52, 56), and the V4 and V5 headers (108, 124).
    if (h.size != 12 && h.size != 40 && h.size != 52 && h.size != 56 && h.size != 108 &&
        h.size != 124)
        return Fail(error, "unknown header size " + std::to_string(h.size));
    if (b.size() < at + h.size) return Fail(error, "the header is truncated");
    int planes;
    if (h.size == 12) {
        h.core = true;
        // Core headers store width and height as unsigned 16-bit values, so a core picture is
        // never top-down.
        h.width = U16(b, at + 4);
        h.height = U16(b, at + 6);
        planes = U16(b, at + 8);
        h.bitCount = U16(b, at + 10);
    } else {
        // Read through int32 so that a negative height in the file stays negative in the 64-bit
        // field.
        h.width = static_cast<std::int32_t>(U32(b, at + 4));
        h.height = static_cast<std::int32_t>(U32(b, at + 8));
        planes = U16(b, at + 12);
        h.bitCount = U16(b, at + 14);
        h.compression = U32(b, at + 16);
        h.colorsUsed = U32(b, at + 32);
        if (h.size >= 52)
            for (int i = 0; i < 3; ++i)
                h.masks[i] = U32(b, at + 40 + 4 * static_cast<size_t>(i));
    }
    if (planes != 1) return Fail(error, "the plane count is not 1");
    const bool topDown = h.height < 0;
    // These are 64-bit, so negating a height of -2147483648 cannot overflow, and neither can width
    // * height below.
    const std::int64_t width = h.width, height = topDown ? -h.height : h.height;
    if (width < 1 || height < 1) return Fail(error, "the picture has no pixels");
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return Fail(error, "the picture is too large");

    size_t tableAt = at + h.size;
    switch (h.compression) {
    case CompressionRgb:
        if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 &&
            h.bitCount != 32)
            return Fail(error, std::to_string(h.bitCount) + " bits per pixel are not supported");
        break;
    case CompressionRle8:
        if (h.bitCount != 8) return Fail(error, "run-length encoding needs 8 bits per pixel");
        if (topDown) return Fail(error, "a run-length encoded picture cannot be top-down");
        break;
    case CompressionBitfields:
        if (h.bitCount != 32) return Fail(error, "bit fields are supported for 32 bits only");
        // After a 40-byte header, the three masks sit in the 12 bytes that follow it, which moves
        // the colour table and the default start of the bits along; larger headers carry the masks
        // inside.
        if (h.size == 40) {
            // The masks follow a plain info header.
            if (b.size() < tableAt + 12) return Fail(error, "the bit fields are truncated");
            for (int i = 0; i < 3; ++i)
                h.masks[i] = U32(b, tableAt + 4 * static_cast<size_t>(i));
            tableAt += 12;
        }
        // Only red, green and blue in bytes 2, 1 and 0 are accepted, so these pixels can be copied
        // unchanged, like plain 32-bit ones.
        if (h.masks[0] != 0x00FF0000u || h.masks[1] != 0x0000FF00u || h.masks[2] != 0x000000FFu)
            return Fail(error, "only the standard 8-bit colour masks are supported");
        break;
    default:
        return Fail(error, "compression " + std::to_string(h.compression) + " is not supported");
    }

    Image img;
    img.width = static_cast<int>(width);
    img.height = static_cast<int>(height);
    if (h.bitCount <= 8) {
        // Example: 4 bits allow 16 entries; colorsUsed 0 means all 16, and colorsUsed 20 fails.
        const DWORD most = 1u << h.bitCount;
        const DWORD count = h.colorsUsed ? h.colorsUsed : most;
        if (count > most) return Fail(error, "the colour table is too long");
        const size_t entry = h.core ? 3 : 4;
        if (b.size() < tableAt + count * entry) return Fail(error, "the colour table is truncated");
        img.palette.reserve(count);
        for (DWORD i = 0; i < count; ++i) {
            const size_t e = tableAt + i * entry;
            // Entries are stored blue, green, red (then a spare byte unless core), so they are
            // read in reverse into RGB.
            img.palette.push_back(RGB(b[e + 2], b[e + 1], b[e]));
        }
        tableAt += count * entry;
        // Pictures of 1, 4 and 8 bits all come out at one byte per pixel, an index into palette.
        img.bitsPerPixel = 8;
    } else {
        // An optional colour table (a hint for palette displays) may sit before the bits.
        if (h.colorsUsed > 256) return Fail(error, "the colour table is too long");
        tableAt += h.colorsUsed * 4;
        img.bitsPerPixel = h.bitCount;
    }
    if (bitsAt == 0) bitsAt = tableAt;
    if (bitsAt > b.size()) return Fail(error, "the pixel data lies outside the file");

    // Output rows are rounded up to four bytes: width 5 gives 5 → 8 at 8 bits and 15 → 16 at 24
    // bits.
    img.pitch = static_cast<int>((width * (img.bitsPerPixel / 8) + 3) & ~std::int64_t{3});
    const std::span<const std::uint8_t> bits = b.subspan(bitsAt);
    // Uncompressed bits must all be there before the picture is allocated.
    const std::int64_t stride = ((width * h.bitCount + 31) / 32) * 4;
    // RLE data has no length known in advance, so it is checked command by command instead.
    if (h.compression != CompressionRle8 &&
        static_cast<std::int64_t>(bits.size()) < stride * height)
        return Fail(error, "the pixel data is truncated");
    try {
        img.pixels.assign(static_cast<size_t>(img.pitch) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return Fail(error, "out of memory");
    }

    if (h.compression == CompressionRle8) {
        // Runs fill rows from the bottom; pixels no command reaches keep index 0, pixels past a
        // row's end are dropped.
        size_t p = 0;
        std::int64_t x = 0, y = 0;
        // RLE pictures are always bottom-up, so y counts rows from the bottom and is stored at
        // height - 1 - y.
        const auto put = [&](std::uint8_t index) {
            if (x < width)
                img.pixels[static_cast<size_t>((height - 1 - y) * img.pitch + x)] = index;
            x = std::min(x + 1, width);
        };
        for (;;) {
            // The loop ends when y reaches height (after an end of line or a delta) or at an
            // end-of-bitmap command; running out of data before either is a failure.
            if (y >= height) break;
            if (p + 2 > bits.size()) return Fail(error, "the run-length data is truncated");
            // Each command is two bytes: (3, 7) writes index 7 three times; (0, 0) ends the line,
            // (0, 1) ends the picture, (0, 2) is followed by a right and up offset, and (0, c)
            // with c of 3 or more is followed by c literal indices.
            const int n = bits[p], c = bits[p + 1];
            p += 2;
            if (n > 0) {
                for (int k = 0; k < n; ++k)
                    put(static_cast<std::uint8_t>(c));
            } else if (c == 0) {
                x = 0;
                ++y;
            } else if (c == 1) {
                break;
            } else if (c == 2) {
                if (p + 2 > bits.size()) return Fail(error, "the run-length data is truncated");
                // The delta keeps the current x, moves it right with a clamp at width, and moves
                // up dy rows.
                x = std::min(x + bits[p], width);
                y += bits[p + 1];
                p += 2;
            } else {
                // Literal runs are padded to an even byte count: c = 5 reads five indices and then
                // skips 6 bytes.
                const size_t padded = static_cast<size_t>(c + (c & 1));
                if (p + padded > bits.size())
                    return Fail(error, "the run-length data is truncated");
                for (int k = 0; k < c; ++k)
                    put(bits[p + static_cast<size_t>(k)]);
                p += padded;
            }
        }
    } else {
        for (std::int64_t row = 0; row < height; ++row) {
            const std::uint8_t* s = bits.data() + row * stride;
            std::uint8_t* d = img.pixels.data() + (topDown ? row : height - 1 - row) * img.pitch;
            if (h.bitCount >= 8) {
                // Pixels of 24 and 32 bits are copied as they are, width * 3 or width * 4 bytes;
                // the row's padding stays zero.
                std::memcpy(d, s, static_cast<size_t>(width * (h.bitCount / 8)));
                continue;
            }
            // 1 and 4 bits: the leftmost pixel in the high bits of each byte.
            const int perByte = 8 / h.bitCount;
            const int mask = (1 << h.bitCount) - 1;
            for (std::int64_t col = 0; col < width; ++col) {
                // At 4 bits perByte is 2: column 0 takes shift 4 (the high nibble), column 1 shift
                // 0, and column 2 shift 4 of the next byte. At 1 bit, column 0 takes shift 7.
                const int shift = 8 - h.bitCount * (1 + static_cast<int>(col % perByte));
                d[col] = static_cast<std::uint8_t>((s[col / perByte] >> shift) & mask);
            }
        }
    }
    out = std::move(img);
    return true;
}

} // namespace

bool ReadFile(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    if (bytes.size() < 14 || bytes[0] != 'B' || bytes[1] != 'M')
        return Fail(error, "not a BMP file");
    const std::uint32_t offset = U32(bytes, 10);
    // 26 is the file header plus the smallest info header, so the bits cannot start any earlier.
    if (offset < 14 + 12) return Fail(error, "the pixel data offset is not valid");
    return Parse(bytes, 14, offset, out, error);
}

bool ReadPackedDib(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    // A packed DIB has no file header: the info header is at offset 0, and the bits follow the
    // colour table and any masks.
    return Parse(bytes, 0, 0, out, error);
}

} // namespace bmp
