/*
 * Reads the test pictures strictly and records how each one is stored. ReadBmp parses a BMP with a
 * 40-byte info header, either 24-bit uncompressed or RLE8 with a palette, and checks that sizes,
 * offsets and runs add up exactly. ReadJpeg drives libjpeg from memory and turns the library's
 * fatal errors into a longjmp back to a message. Both fill a StoredPicture with 0x00RRGGBB pixels,
 * top row first, and report failures through Fail, which accepts a null error pointer.
 */
#include "picture_reader.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// Little-endian and unchecked, so the caller must keep at + 1 inside the span.
unsigned Get16(std::span<const std::uint8_t> b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
std::uint32_t Get32(std::span<const std::uint8_t> b, size_t at) {
    return Get16(b, at) | (static_cast<std::uint32_t>(Get16(b, at + 2)) << 16);
}

std::optional<StoredPicture> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

} // namespace

std::optional<StoredPicture> ReadBmp(std::span<const std::uint8_t> b, std::string* error) {
    // The 54 bytes are the 14-byte file header plus the 40-byte info header. This minimum lets the
    // fixed fields below be read without further checks.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return Fail(error, "not a BMP");
    if (Get32(b, 2) != b.size()) return Fail(error, "file size field is wrong");
    if (Get32(b, 14) != 40) return Fail(error, "not a BITMAPINFOHEADER");
    StoredPicture p;
    const std::uint32_t offset = Get32(b, 10);
    p.width = static_cast<int>(Get32(b, 18));
    p.height = static_cast<int>(Get32(b, 22));
    p.bitsPerPixel = static_cast<int>(Get16(b, 28));
    p.compression = static_cast<int>(Get32(b, 30));
    const std::uint32_t imageSize = Get32(b, 34);
    if (p.width <= 0 || p.height <= 0 || p.width > 4096 || p.height > 4096)
        return Fail(error, "bad size");
    // The pixels must run from offset to the very end of the file.
    if (offset > b.size() || offset + imageSize != b.size())
        return Fail(error, "pixel data does not end the file");
    p.rgb.assign(static_cast<size_t>(p.width * p.height), 0);

    if (p.bitsPerPixel == 24 && p.compression == 0) {
        // Rows are padded to a multiple of four bytes: a width of 5 takes 15 bytes, padded to 16.
        const size_t stride = static_cast<size_t>((p.width * 3 + 3) & ~3);
        if (imageSize != stride * static_cast<size_t>(p.height))
            return Fail(error, "bad data size");
        for (int y = 0; y < p.height; ++y) {
            // Rows are stored bottom up, so the top row, y = 0, comes from the last stored row.
            const size_t row = offset + stride * static_cast<size_t>(p.height - 1 - y);
            for (int x = 0; x < p.width; ++x) {
                const size_t at = row + static_cast<size_t>(x) * 3;
                // Pixels are stored in the order blue, green, red.
                p.rgb[static_cast<size_t>(y * p.width + x)] = Rgb(b[at + 2], b[at + 1], b[at]);
            }
        }
        return p;
    }
    if (p.bitsPerPixel != 8 || p.compression != 1) return Fail(error, "neither 24-bit nor RLE8");
    p.paletteEntries = static_cast<int>(Get32(b, 46));
    if (p.paletteEntries == 0) p.paletteEntries = 256;
    // The palette must sit right after the 54 header bytes, four bytes per entry (blue, green,
    // red, unused). With 256 entries the pixels start at 1078.
    if (p.paletteEntries > 256 || 54 + 4u * static_cast<unsigned>(p.paletteEntries) != offset)
        return Fail(error, "palette does not fit");
    std::vector<std::uint32_t> palette(static_cast<size_t>(p.paletteEntries));
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = Rgb(b[54 + i * 4 + 2], b[54 + i * 4 + 1], b[54 + i * 4]);

    size_t at = offset;
    // RLE8 rows also come bottom up, so decoding starts at the bottom row.
    for (int y = p.height - 1; y >= 0; --y) {
        int x = 0;
        for (;;) {
            if (at + 2 > b.size()) return Fail(error, "data ends inside a row");
            // Each step reads a pair. A nonzero n repeats palette index v n times. An n of 0 is an
            // escape: v = 0 ends the row, 1 ends the bitmap, 2 is a delta, and a larger v starts a
            // literal of v indices.
            const unsigned n = b[at], v = b[at + 1];
            at += 2;
            auto put = [&](unsigned index) {
                // Refuses an index past the palette and a pixel past the row's end.
                if (index >= palette.size() || x >= p.width) return false;
                p.rgb[static_cast<size_t>(y * p.width + x++)] = palette[index];
                return true;
            };
            if (n > 0) {
                for (unsigned i = 0; i < n; ++i)
                    if (!put(v)) return Fail(error, "run passes the row end or the palette");
                continue;
            }
            if (v == 0 || v == 1) {
                if (x != p.width) return Fail(error, "row of the wrong length");
                // The end of bitmap must close the last row (y == 0), and an end of line must
                // close every other row.
                if ((v == 1) != (y == 0)) return Fail(error, "end of bitmap in the wrong place");
                break;
            }
            if (v == 2) return Fail(error, "unexpected delta");
            // Literals are padded to an even length, so a literal of 3 indices takes 4 bytes.
            if (at + v + (v & 1) > b.size()) return Fail(error, "literal run passes the end");
            for (unsigned i = 0; i < v; ++i)
                if (!put(b[at + i]))
                    return Fail(error, "literal passes the row end or the palette");
            at += v + (v & 1);
        }
    }
    // Together with offset + imageSize matching the file size, this makes the runs fill the stated
    // image size exactly.
    if (at != b.size()) return Fail(error, "data after the end of bitmap");
    return p;
}

namespace {
struct JpegError {
    // base must stay the first member, because OnJpegError casts the library's error pointer back
    // to JpegError.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};
// Installed in place of libjpeg's default error_exit. It formats the message into the buffer and
// jumps back to ReadJpeg's setjmp.
[[noreturn]] void OnJpegError(j_common_ptr info) {
    auto* e = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, e->message);
    std::longjmp(e->jump, 1);
}
} // namespace

std::optional<StoredPicture> ReadJpeg(std::span<const std::uint8_t> bytes, std::string* error) {
    jpeg_decompress_struct d{};
    JpegError e{};
    d.err = jpeg_std_error(&e.base);
    e.base.error_exit = OnJpegError;
    // Declared before setjmp, so that an error's jump back skips no constructor or destructor.
    StoredPicture p;
    std::vector<JSAMPLE> row;
    // setjmp returns nonzero only after an error jumped back, and the library's state is freed
    // before the message is returned.
    if (setjmp(e.jump)) {
        jpeg_destroy_decompress(&d);
        return Fail(error, e.message);
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // With TRUE, a stream holding only tables and no image is an error.
    jpeg_read_header(&d, TRUE);
    p.progressive = d.progressive_mode != 0;
    p.width = static_cast<int>(d.image_width);
    p.height = static_cast<int>(d.image_height);
    // Records the stored components before any conversion: a grayscale file gives 8 and a color
    // file 24.
    p.bitsPerPixel = 8 * d.num_components;
    // Asks libjpeg to convert every output row to three bytes per pixel, which the row buffer
    // below assumes.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    p.rgb.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 0);
    row.resize(static_cast<size_t>(p.width) * 3);
    while (d.output_scanline < d.output_height) {
        // output_scanline is read before jpeg_read_scanlines advances it, so y is the row being
        // filled.
        const int y = static_cast<int>(d.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&d, rows, 1);
        for (int x = 0; x < p.width; ++x) {
            const size_t i = static_cast<size_t>(x) * 3;
            p.rgb[static_cast<size_t>(y * p.width + x)] = Rgb(row[i], row[i + 1], row[i + 2]);
        }
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return p;
}
