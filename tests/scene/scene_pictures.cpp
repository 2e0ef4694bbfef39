#include "scene_pictures.h"

#include "platform/resources.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace scenepics {

namespace {

using Painter = std::function<COLORREF(int x, int y)>;

int R(COLORREF c) {
    return c & 0xFF;
}
int G(COLORREF c) {
    return (c >> 8) & 0xFF;
}
int B(COLORREF c) {
    return (c >> 16) & 0xFF;
}

// A progressive JPEG, as the scene's own pictures are.
std::vector<std::uint8_t> Jpeg(int width, int height, const Painter& paint) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = paint(x, y);
            row[x * 3] = static_cast<unsigned char>(R(c));
            row[x * 3 + 1] = static_cast<unsigned char>(G(c));
            row[x * 3 + 2] = static_cast<unsigned char>(B(c));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

void Put16(std::vector<std::uint8_t>& v, unsigned value) {
    v.push_back(static_cast<std::uint8_t>(value));
    v.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& v, unsigned value) {
    Put16(v, value & 0xFFFF);
    Put16(v, value >> 16);
}

// A 24-bit bottom-up BMP file.
std::vector<std::uint8_t> Bmp24(int width, int height, const Painter& paint) {
    const int pitch = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> v;
    v.push_back('B');
    v.push_back('M');
    Put32(v, static_cast<unsigned>(54 + pitch * height));
    Put32(v, 0);
    Put32(v, 54);
    Put32(v, 40);
    Put32(v, static_cast<unsigned>(width));
    Put32(v, static_cast<unsigned>(height));
    Put16(v, 1);
    Put16(v, 24);
    for (int i = 0; i < 6; ++i)
        Put32(v, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = paint(x, y);
            v.push_back(static_cast<std::uint8_t>(B(c)));
            v.push_back(static_cast<std::uint8_t>(G(c)));
            v.push_back(static_cast<std::uint8_t>(R(c)));
        }
        for (int p = width * 3; p < pitch; ++p)
            v.push_back(0);
    }
    return v;
}

COLORREF Rgb(int r, int g, int b) {
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

} // namespace

COLORREF LowWater(int frame) {
    return Rgb(16 + 8 * frame, 96, 40);
}
COLORREF HiLeft(int frame) {
    return Rgb(16 + 8 * frame, 160, 40);
}
COLORREF HiRight(int frame) {
    return Rgb(16 + 8 * frame, 224, 40);
}
COLORREF Star(int kind, int frame) {
    return Rgb(40 * kind, 8 + 15 * frame, 200);
}

void Install() {
    static bool done = false;
    if (done) return;
    done = true;
    resources::Override("Image1ground", Jpeg(1024, 513, [](int, int) { return kGround; }));
    resources::Override("Image1lowwater",
                        Jpeg(553, 3892, [](int, int y) { return LowWater(y / 139); }));
    resources::Override("Image1hileft", Jpeg(421, 1932, [](int, int y) { return HiLeft(y / 69); }));
    resources::Override("Image1hiright",
                        Jpeg(174, 1932, [](int, int y) { return HiRight(y / 69); }));
    resources::Override("DDbmp1mask1", Bmp24(505, 531, [](int x, int y) {
                            return y >= kMaskTop && x < kMaskRight ? kMask : kMaskKey;
                        }));
    resources::Override("DDbmp1ship", Bmp24(103, 84, [](int x, int y) {
                            const bool body = x >= kShipLeft && x < kShipRight && y >= kShipTop &&
                                              y < kShipBottom;
                            return body ? kShip : kShipKey;
                        }));
    const char* stars[] = {"Image1stars", "Image2stars", "Image3stars",
                           "Image4stars", "Image5stars", "Image6stars"};
    for (int kind = 0; kind < 6; ++kind) {
        resources::Override(stars[kind], Bmp24(5, 80, [kind](int x, int y) {
                                const int frame = y / 5, fy = y % 5;
                                const bool cross =
                                    (x == 2 && fy >= 1 && fy <= 3) || (fy == 2 && x >= 1 && x <= 3);
                                return cross ? Star(kind, frame) : kStarKey;
                            }));
    }
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(R(a) - R(b)) <= tolerance && std::abs(G(a) - G(b)) <= tolerance &&
           std::abs(B(a) - B(b)) <= tolerance;
}

} // namespace scenepics
