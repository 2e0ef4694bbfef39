/*
 * Builds one screen picture of the scene from the encoded asset files. DecodeAssets decodes each
 * named file into a Picture, ending the process when one is missing or cannot be decoded;
 * ComposeScene then draws them onto a W by H canvas at the rectangles PlaceScene gives. Later
 * draws cover earlier ones: ground, stars, the water strips, then ship and mask with colour
 * keying. Animated assets are vertical strips of equal frames, chosen by frame index times frame
 * height. Shrink scales a region down by area averaging in linear light.
 */
#include "composite.h"

#include "bmp.h"
#include "jpeg_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace artgen {

namespace {

enum class Format { Jpeg, Bmp };

// Prints the name and exits with status 1 instead of returning, so callers always get a picture.
Picture Need(const std::map<std::string, Bytes>& files, const std::string& name, Format format) {
    const auto it = files.find(name);
    std::optional<Picture> p;
    if (it != files.end())
        p = format == Format::Jpeg ? DecodeJpeg(it->second) : DecodeBmp(it->second);
    if (!p) {
        std::fprintf(stderr, "artgen: cannot decode %s\n", name.c_str());
        std::exit(1);
    }
    return *p;
}

// Draws rows [sy0, sy0 + sh) of `src` stretched to `dst` rectangle r, nearest pixel (rows and
// columns dropped or repeated), clipped to the picture; with `keyed`, pixels equal to the
// top-left pixel of the drawn frame are skipped.
void Draw(Picture& dst, const Picture& src, int sy0, int sh, Rect r, bool keyed) {
    // The key is the source pixel at the drawn frame's top-left corner.
    const Rgb8 key = src.At(0, sy0);
    for (int y = 0; y < r.h; ++y) {
        const int dy = r.y + y;
        if (dy < 0 || dy >= dst.h) continue;
        // Nearest source row: e.g. a 40-row frame drawn into 80 rows repeats each source row
        // twice.
        const int sy = sy0 + y * sh / r.h;
        for (int x = 0; x < r.w; ++x) {
            const int dx = r.x + x;
            if (dx < 0 || dx >= dst.w) continue;
            // Columns scale over the whole width of src; only rows use the frame window.
            const Rgb8 c = src.At(x * src.w / r.w, sy);
            if (keyed && c == key) continue;
            dst.At(dx, dy) = c;
        }
    }
}

void DrawFrame(Picture& dst, const Picture& strip, int frameHeight, int frame, Rect r) {
    Draw(dst, strip, frame * frameHeight, frameHeight, r, false);
}

} // namespace

DecodedAssets DecodeAssets(const std::map<std::string, Bytes>& files) {
    DecodedAssets a;
    a.ground = Need(files, "Image1ground", Format::Jpeg);
    a.lowWater = Need(files, "Image1lowwater", Format::Jpeg);
    a.hiLeft = Need(files, "Image1hileft", Format::Jpeg);
    a.hiRight = Need(files, "Image1hiright", Format::Jpeg);
    a.mask = Need(files, "DDbmp1mask1", Format::Bmp);
    a.ship = Need(files, "DDbmp1ship", Format::Bmp);
    for (int k = 0; k < kStarKinds; ++k)
        a.stars[static_cast<size_t>(k)] =
            Need(files, "Image" + std::to_string(k + 1) + "stars", Format::Bmp);
    return a;
}

Picture ComposeScene(const DecodedAssets& a, int W, int H, int waterFrame,
                     const std::array<int, kStarCount>& starPhase) {
    const ScenePlacement p = PlaceScene(W, H);
    Picture s(W, H);
    Draw(s, a.ground, 0, a.ground.h, p.ground, false);
    for (int i = 0; i < kStarCount; ++i) {
        const Picture& strip =
            a.stars[static_cast<size_t>(std::min(kStarKind[static_cast<size_t>(i)], 5))];
        // Each star's phase picks its frame in the strip; drawn keyed, so pixels of the frame's
        // corner colour leave the ground showing.
        Draw(s, strip, starPhase[static_cast<size_t>(i)] * kStarSize.h, kStarSize.h, p.Star(i),
             true);
    }
    DrawFrame(s, a.lowWater, kLowWaterSize.h, waterFrame, p.lowWater);
    DrawFrame(s, a.hiLeft, kHiLeftSize.h, waterFrame, p.hiLeft);
    DrawFrame(s, a.hiRight, kHiRightSize.h, waterFrame, p.hiRight);
    DrawFrame(s, a.hiRight, kHiRightSize.h, waterFrame, p.hiRightAtLeft);
    Draw(s, a.ship, 0, a.ship.h, p.ship, true);
    Draw(s, a.mask, 0, a.mask.h, p.mask, true);
    return s;
}

// Maps the w0 by h0 region at (x0, y0) onto w by h; each output pixel averages the source pixels
// under its footprint.
Picture Shrink(const Picture& from, int x0, int y0, int w0, int h0, int w, int h) {
    Picture out(w, h);
    for (int y = 0; y < h; ++y) {
        const double top = y0 + static_cast<double>(y) * h0 / h;
        const double bottom = y0 + static_cast<double>(y + 1) * h0 / h;
        for (int x = 0; x < w; ++x) {
            const double left = x0 + static_cast<double>(x) * w0 / w;
            const double right = x0 + static_cast<double>(x + 1) * w0 / w;
            // Average in linear light, weighting each source pixel by the area it shares.
            Rgb sum;
            double area = 0;
            for (int sy = static_cast<int>(top); sy < bottom && sy < from.h; ++sy) {
                // Share of source row sy inside [top, bottom): e.g. 3 rows shrunk to 2, output row
                // 0 spans 0 to 1.5, taking all of row 0 and half of row 1.
                const double fy = std::min<double>(sy + 1, bottom) - std::max<double>(sy, top);
                for (int sx = static_cast<int>(left); sx < right && sx < from.w; ++sx) {
                    const double fx = std::min<double>(sx + 1, right) - std::max<double>(sx, left);
                    const Rgb8 c = from.At(sx, sy);
                    sum += FromDisplay(c.r, c.g, c.b) * (fx * fy);
                    area += fx * fy;
                }
            }
            // Dividing by the covered area gives the weighted mean.
            const Rgb m = sum * (1 / area);
            // The plain 2.2 inverse of FromDisplay, without ToneMap, so averaging identical pixels
            // gives back their value.
            auto back = [](double v) {
                return static_cast<std::uint8_t>(
                    std::clamp(std::pow(v, 1 / 2.2) * 255 + 0.5, 0.0, 255.0));
            };
            out.At(x, y) = {back(m.r), back(m.g), back(m.b)};
        }
    }
    return out;
}

} // namespace artgen
