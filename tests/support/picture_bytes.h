// Small pictures made byte by byte for the tests: BMP files and packed DIBs laid out as the format
// says, and JPEGs compressed with libjpeg.
#pragma once

#include "wintypes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include <jpeglib.h>

namespace testpic {

struct Bmp {
    int width = 0;
    int height = 0; // written negative when topDown
    int bitCount = 8;
    DWORD compression = 0; // 0 BI_RGB, 1 BI_RLE8, 3 BI_BITFIELDS
    bool topDown = false;
    std::vector<COLORREF> palette;  // 0x00BBGGRR
    std::vector<std::uint8_t> bits; // exactly as stored after the colour table
};

inline void Put16(std::vector<std::uint8_t>& v, unsigned x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
inline void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// The info header, the colour table and the bits.
inline std::vector<std::uint8_t> PackedDib(const Bmp& b) {
    std::vector<std::uint8_t> v;
    Put32(v, 40);
    Put32(v, static_cast<std::uint32_t>(b.width));
    Put32(v, static_cast<std::uint32_t>(b.topDown ? -b.height : b.height));
    Put16(v, 1);
    Put16(v, static_cast<unsigned>(b.bitCount));
    Put32(v, b.compression);
    Put32(v, static_cast<std::uint32_t>(b.bits.size()));
    Put32(v, 2835);
    Put32(v, 2835);
    Put32(v, static_cast<std::uint32_t>(b.palette.size()));
    Put32(v, 0);
    for (COLORREF c : b.palette) {
        v.push_back(GetBValue(c));
        v.push_back(GetGValue(c));
        v.push_back(GetRValue(c));
        v.push_back(0);
    }
    v.insert(v.end(), b.bits.begin(), b.bits.end());
    return v;
}

inline std::vector<std::uint8_t> BmpFile(const Bmp& b) {
    const std::vector<std::uint8_t> dib = PackedDib(b);
    std::vector<std::uint8_t> v{'B', 'M'};
    Put32(v, static_cast<std::uint32_t>(14 + dib.size()));
    Put32(v, 0);
    Put32(v, static_cast<std::uint32_t>(14 + 40 + 4 * b.palette.size()));
    v.insert(v.end(), dib.begin(), dib.end());
    return v;
}

// Rows given top-down (each `width * bytes` long) stored as BI_RGB bits: padded to 4 bytes and
// bottom-up unless topDown.
inline std::vector<std::uint8_t> StoreRows(const std::vector<std::vector<std::uint8_t>>& rows,
                                           bool topDown) {
    std::vector<std::uint8_t> bits;
    const size_t n = rows.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& row = rows[topDown ? i : n - 1 - i];
        bits.insert(bits.end(), row.begin(), row.end());
        while (bits.size() % 4)
            bits.push_back(0);
    }
    return bits;
}

// A 24-bit bottom-up BMP file of width x height in the colours `color(x, y)` gives.
inline std::vector<std::uint8_t> Bmp24File(int width, int height,
                                           const std::function<COLORREF(int, int)>& color) {
    std::vector<std::vector<std::uint8_t>> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        auto& row = rows[static_cast<size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const COLORREF k = color(x, y);
            row.insert(row.end(), {GetBValue(k), GetGValue(k), GetRValue(k)});
        }
    }
    Bmp b;
    b.width = width;
    b.height = height;
    b.bitCount = 24;
    b.bits = StoreRows(rows, false);
    return BmpFile(b);
}

// A JPEG of width x height in the colours `color(x, y)` gives, 4:4:4, at the given quality.
inline std::vector<std::uint8_t> Jpeg(int width, int height,
                                      const std::function<COLORREF(int, int)>& color,
                                      bool progressive, int quality = 100) {
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    for (int i = 0; i < 3; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF k = color(x, y);
            row[static_cast<size_t>(x) * 3] = GetRValue(k);
            row[static_cast<size_t>(x) * 3 + 1] = GetGValue(k);
            row[static_cast<size_t>(x) * 3 + 2] = GetBValue(k);
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&c, &p, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

} // namespace testpic
