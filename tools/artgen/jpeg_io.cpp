/*
 * Encodes a Picture as a progressive JPEG in memory and decodes a JPEG back to a Picture, both
 * through libjpeg. A fatal libjpeg error calls error_exit, which here longjmps back to the setjmp
 * in the calling function. That function destroys the codec object and returns empty bytes or
 * nullopt instead of ending the process.
 */
#include "jpeg_io.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace artgen {

namespace {

// The libjpeg error manager must be the first member, so that the pointer libjpeg holds can be
// cast back to the whole struct in OnError.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    std::longjmp(err->jump, 1);
}

} // namespace

Bytes EncodeProgressiveJpeg(const Picture& p, int quality) {
    jpeg_compress_struct c{};
    ErrorManager err{};
    c.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Declared before setjmp, so that an error's jump back skips no constructor or destructor.
    std::vector<JSAMPLE> row(static_cast<size_t>(p.w) * 3);
    // setjmp returns nonzero only when OnError jumps back; by then out may already hold a buffer
    // from jpeg_mem_dest, so it is freed here.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(p.w);
    c.image_height = static_cast<JDIMENSION>(p.h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    // Progressive scans are chosen after jpeg_set_defaults, because that call resets the scan
    // setup.
    c.optimize_coding = TRUE;
    jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < p.w; ++x) {
            const Rgb8 px = p.At(x, y);
            row[static_cast<size_t>(x) * 3] = px.r;
            row[static_cast<size_t>(x) * 3 + 1] = px.g;
            row[static_cast<size_t>(x) * 3 + 2] = px.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // jpeg_mem_dest allocated the output with malloc, so it is copied into Bytes and then freed.
    Bytes bytes(out, out + size);
    std::free(out);
    return bytes;
}

std::optional<Picture> DecodeJpeg(const Bytes& bytes) {
    jpeg_decompress_struct d{};
    ErrorManager err{};
    d.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    Picture p;
    std::vector<JSAMPLE> row;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&d);
        return std::nullopt;
    }
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
    // RGB output is requested whatever the file's colour space, so each row holds three samples
    // per pixel.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    p = Picture(static_cast<int>(d.output_width), static_cast<int>(d.output_height));
    row.resize(static_cast<size_t>(d.output_width) * 3);
    while (d.output_scanline < d.output_height) {
        const int y = static_cast<int>(d.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&d, rows, 1);
        for (int x = 0; x < p.w; ++x)
            p.At(x, y) = {row[static_cast<size_t>(x) * 3], row[static_cast<size_t>(x) * 3 + 1],
                          row[static_cast<size_t>(x) * 3 + 2]};
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return p;
}

} // namespace artgen
