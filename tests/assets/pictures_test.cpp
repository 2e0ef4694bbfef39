// The built-in pictures, read back from the executable's resources: how each is stored, its frame
// layout and key colour, and that the pieces of the scene fit together.
#include "assets/picture_reader.h"

#include "platform/pixels/pixel_format.h"
#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

enum class Format { ProgressiveJpeg, Bmp24, Bmp8Rle };

struct PictureSpec {
    const char* name;
    Format format;
    int width, height;
    int frameHeight;
    std::optional<std::uint32_t> key;
};

constexpr std::uint32_t kMaskKey = Rgb(254, 14, 2);
constexpr std::uint32_t kShipKey = Rgb(255, 15, 3);
constexpr std::uint32_t kStarKey = Rgb(255, 20, 2);

const std::vector<PictureSpec> kPictures = {
    {"Image1ground", Format::ProgressiveJpeg, 1024, 513, 513, {}},
    {"Image1lowwater", Format::ProgressiveJpeg, 553, 3892, 139, {}},
    {"Image1hileft", Format::ProgressiveJpeg, 421, 1932, 69, {}},
    {"Image1hiright", Format::ProgressiveJpeg, 174, 1932, 69, {}},
    {"DDbmp1mask1", Format::Bmp8Rle, 505, 531, 531, kMaskKey},
    {"DDbmp1ship", Format::Bmp24, 103, 84, 84, kShipKey},
    {"Image1stars", Format::Bmp24, 5, 80, 5, kStarKey},
    {"Image2stars", Format::Bmp24, 5, 80, 5, kStarKey},
    {"Image3stars", Format::Bmp24, 5, 80, 5, kStarKey},
    {"Image4stars", Format::Bmp24, 5, 80, 5, kStarKey},
    {"Image5stars", Format::Bmp24, 5, 80, 5, kStarKey},
    {"Image6stars", Format::Bmp24, 5, 80, 5, kStarKey},
    {"Image1groundwide", Format::ProgressiveJpeg, 1856, 513, 513, {}},
    {"Image1rockleft", Format::Bmp8Rle, 416, 368, 368, kMaskKey},
    {"Image1searight", Format::ProgressiveJpeg, 440, 7504, 268, {}},
    {"Image1skytop", Format::ProgressiveJpeg, 1024, 576, 576, {}},
    {"Image1seabelow", Format::ProgressiveJpeg, 512, 8288, 296, {}},
    {"PREV_BITMAP", Format::Bmp8Rle, 154, 116, 116, {}},
    {"Image1", Format::Bmp8Rle, 154, 116, 116, {}},
};

StoredPicture Load(const std::string& name) {
    const auto bytes = resources::Find(name);
    if (!bytes) {
        ADD_FAILURE() << "no resource " << name;
        return {};
    }
    std::string error;
    const bool jpeg = bytes->size() > 2 && (*bytes)[0] == 0xFF && (*bytes)[1] == 0xD8;
    auto p = jpeg ? ReadJpeg(*bytes, &error) : ReadBmp(*bytes, &error);
    if (!p) {
        ADD_FAILURE() << name << ": " << error;
        return {};
    }
    return *p;
}

int Red(std::uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
int Green(std::uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int Blue(std::uint32_t c) {
    return static_cast<int>(c & 0xFF);
}

// What the colour becomes on a 16-bit display, where a near-key colour would turn transparent.
DWORD As16(std::uint32_t c) {
    return pixfmt::FromColorRef(RGB(Red(c), Green(c), Blue(c)), 16);
}

double Luma(std::uint32_t c) {
    return 0.299 * Red(c) + 0.587 * Green(c) + 0.114 * Blue(c);
}

TEST(Pictures, EveryResourceIsOneOfTheScenesPicturesOrTheMovie) {
    std::vector<std::string> expected = {"ShockwaveFlash1"};
    for (const PictureSpec& s : kPictures)
        expected.emplace_back(s.name);
    std::vector<std::string> names;
    for (std::string_view n : resources::Names())
        names.emplace_back(n);
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
}

TEST(Pictures, SizeFormatAndFramesAreAsTheSceneExpects) {
    for (const PictureSpec& s : kPictures) {
        SCOPED_TRACE(s.name);
        const StoredPicture p = Load(s.name);
        EXPECT_EQ(p.width, s.width);
        EXPECT_EQ(p.height, s.height);
        EXPECT_EQ(p.height % s.frameHeight, 0);
        switch (s.format) {
        case Format::ProgressiveJpeg:
            EXPECT_TRUE(p.progressive);
            EXPECT_EQ(p.bitsPerPixel, 24);
            break;
        case Format::Bmp24:
            EXPECT_EQ(p.bitsPerPixel, 24);
            EXPECT_EQ(p.compression, 0);
            break;
        case Format::Bmp8Rle:
            EXPECT_EQ(p.bitsPerPixel, 8);
            EXPECT_EQ(p.compression, 1);
            EXPECT_EQ(p.paletteEntries, 256);
            break;
        }
    }
}

TEST(Pictures, KeyedPicturesHaveTheKeyAtEveryFramesTopLeftAndNowhereOpaque) {
    for (const PictureSpec& s : kPictures) {
        if (!s.key) continue;
        SCOPED_TRACE(s.name);
        const StoredPicture p = Load(s.name);
        int opaque = 0, nearKey = 0;
        for (int f = 0; f * s.frameHeight < p.height; ++f)
            EXPECT_EQ(p.At(0, f * s.frameHeight), *s.key) << "frame " << f;
        for (std::uint32_t c : p.rgb) {
            if (c == *s.key) continue;
            ++opaque;
            nearKey += As16(c) == As16(*s.key);
        }
        EXPECT_GT(opaque, 0);
        EXPECT_EQ(nearKey, 0) << "opaque colours that a 16-bit display would key out";
    }
}

struct Placement {
    int x, y, w, h;
};

// The silhouette is the only thing drawn below the far water left of the near water, and in the
// gap between the two far-water strips at the left: there it must be opaque, at every display
// size, whichever way the stretch rounds. (Where the placements leave a last row or column to no
// picture at all, as the bottom row at 1920 x 1080, the art cannot help; those are not checked.)
TEST(Pictures, TheRockCoversWhatNoOtherPictureCovers) {
    const StoredPicture mask = Load("DDbmp1mask1");
    ASSERT_EQ(mask.width, 505);
    for (auto [W, H] :
         {std::pair{800, 600}, {1024, 768}, {1152, 864}, {1280, 1024}, {1920, 1080}, {1366, 768}}) {
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
        const Placement m{0, H * 237 / 768, W * 505 / 1024, H * 531 / 768};
        const int nearX = W * 247 / 800;
        const int farTop = H * 392 / 600, farBottom = farTop + H * 69 / 600;
        const int groundBottom = H * 513 / 768;
        const int leftCopyEnd = W * 174 / 800, farLeftX = W * 206 / 800;
        int holes = 0;
        auto check = [&](int x, int y) {
            for (bool centred : {false, true}) {
                const int sx = centred ? (2 * (x - m.x) + 1) * mask.width / (2 * m.w)
                                       : (x - m.x) * mask.width / m.w;
                const int sy = centred ? (2 * (y - m.y) + 1) * mask.height / (2 * m.h)
                                       : (y - m.y) * mask.height / m.h;
                holes += mask.At(sx, sy) == kMaskKey;
            }
        };
        for (int y = farBottom; y < m.y + m.h; ++y)
            for (int x = 0; x < nearX; ++x)
                check(x, y);
        for (int y = std::min(farTop, groundBottom); y < farBottom; ++y)
            for (int x = leftCopyEnd; x < farLeftX; ++x)
                check(x, y);
        EXPECT_EQ(holes, 0);
    }
}

TEST(Pictures, StarKindsFadeFromZeroToFiveAndTwinkleEachTheirOwnWay) {
    std::vector<std::vector<double>> brightness; // per kind, the brightest pixel of each frame
    for (int k = 1; k <= 6; ++k) {
        const StoredPicture p = Load("Image" + std::to_string(k) + "stars");
        ASSERT_EQ(p.height, 80);
        std::vector<double> frames;
        for (int f = 0; f < 16; ++f) {
            double best = 0;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    if (p.At(x, f * 5 + y) != kStarKey)
                        best = std::max(best, Luma(p.At(x, f * 5 + y)));
            frames.push_back(best);
        }
        brightness.push_back(frames);
    }
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v)
            s += x;
        return s / static_cast<double>(v.size());
    };
    for (int bright = 0; bright < 3; ++bright)
        EXPECT_GT(mean(brightness[static_cast<size_t>(bright)]), mean(brightness[3]))
            << "kind " << bright;
    EXPECT_GT(mean(brightness[3]), mean(brightness[4]));
    EXPECT_GT(mean(brightness[4]), mean(brightness[5]));
    for (size_t k = 0; k < 6; ++k) {
        const auto [lo, hi] = std::minmax_element(brightness[k].begin(), brightness[k].end());
        EXPECT_GT(*hi - *lo, 4.0) << "kind " << k << " does not twinkle";
        // The rhythm, brightness relative to the kind's own mean, differs from every other kind's.
        for (size_t j = 0; j < k; ++j) {
            double apart = 0;
            for (size_t f = 0; f < 16; ++f)
                apart = std::max(apart, std::abs(brightness[k][f] / mean(brightness[k]) -
                                                 brightness[j][f] / mean(brightness[j])));
            EXPECT_GT(apart, 0.02) << "kinds " << j << " and " << k << " twinkle alike";
        }
    }
}

double MeanDifference(const StoredPicture& a, int ax, int ay, const StoredPicture& b, int bx,
                      int by, int w, int h) {
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = a.At(ax + x, ay + y), q = b.At(bx + x, by + y);
            sum += std::abs(Red(p) - Red(q)) + std::abs(Green(p) - Green(q)) +
                   std::abs(Blue(p) - Blue(q));
        }
    return sum / (3.0 * w * h);
}

// Frame 27 flows into frame 0 as smoothly as any frame into the next.
TEST(Pictures, WaterLoopsWithoutAJump) {
    for (auto [name, frameHeight] :
         {std::pair{"Image1lowwater", 139}, {"Image1hileft", 69}, {"Image1hiright", 69}}) {
        SCOPED_TRACE(name);
        const StoredPicture p = Load(name);
        double largest = 0;
        for (int f = 0; f < 27; ++f)
            largest =
                std::max(largest, MeanDifference(p, 0, f * frameHeight, p, 0, (f + 1) * frameHeight,
                                                 p.width, frameHeight));
        EXPECT_GT(largest, 0.5) << "the water does not move";
        EXPECT_LE(MeanDifference(p, 0, 27 * frameHeight, p, 0, 0, p.width, frameHeight),
                  largest * 1.1);
    }
}

// At 800 x 600 the water strips are drawn at their stored size and meet the background and each
// other at whole pixels. Across each joint, averaged over the 28 frames, the picture changes no
// more than it does between its own neighbouring rows; across the upright joint between the two
// far strips, no more than between any two neighbouring columns of the left strip near it (the
// coder's block edges among them, which the joint is one of).
TEST(Pictures, WaterStripsMeetTheBackgroundAndEachOtherWithoutSeams) {
    const StoredPicture ground = Load("Image1ground");
    const StoredPicture low = Load("Image1lowwater");
    const StoredPicture left = Load("Image1hileft");
    const StoredPicture right = Load("Image1hiright");
    ASSERT_EQ(low.height, 28 * 139);
    ASSERT_EQ(left.height, 28 * 69);
    ASSERT_EQ(right.height, 28 * 69);
    // The background shrunk to 800 x 400 as the scene stretches it (nearest pixel): screen rows
    // 391 and 390, above the far water's first row at 392, under its columns 206..626.
    StoredPicture groundRows;
    groundRows.width = 421;
    groundRows.height = 2;
    for (int y : {390, 391})
        for (int x = 206; x <= 626; ++x)
            groundRows.rgb.push_back(ground.At(x * 1024 / 800, y * 513 / 400));

    double sideJoint = 0, underJoint = 0, nearRows = 0, topJoint = 0, topRows = 0;
    std::vector<double> farColumns(20, 0.0); // columns 399|400 .. 418|419
    for (int f = 0; f < 28; ++f) {
        const int far = f * 69, near = f * 139;
        // Far left ends at x = 626 (its column 420), far right starts there: columns 625 | 626.
        sideJoint += MeanDifference(left, 419, far, right, 0, far, 1, 69);
        for (int c = 0; c < 20; ++c)
            farColumns[static_cast<size_t>(c)] +=
                MeanDifference(left, 399 + c, far, left, 400 + c, far, 1, 69);
        // Far water's row 67 is screen row 459; the near water starts at 460 (x from 247).
        underJoint += MeanDifference(left, 41, far + 67, low, 0, near, 380, 1);
        for (int y = 0; y < 40; ++y)
            nearRows += MeanDifference(low, 0, near + y, low, 0, near + y + 1, 380, 1) / 40;
        // The background's row 391 above the far water's first row.
        topJoint += MeanDifference(groundRows, 0, 1, left, 0, far, 421, 1);
        topRows += MeanDifference(left, 0, far, left, 0, far + 1, 421, 1);
    }
    EXPECT_LE(sideJoint, 1.1 * *std::max_element(farColumns.begin(), farColumns.end()));
    EXPECT_LE(underJoint, 1.4 * nearRows);
    EXPECT_LE(topJoint, 1.5 * topRows);
}

// The moon shows its face: the disc (radius 34 about (620, 268) on the 1024 x 768 background,
// which is drawn there unscaled) is painted within the display's range, so its seas and darker
// limb stay visible instead of clipping to a flat white.
TEST(Pictures, TheMoonShowsItsFace) {
    const StoredPicture ground = Load("Image1ground");
    ASSERT_EQ(ground.width, 1024);
    int disc = 0, white = 0;
    std::vector<double> lumas;
    for (int y = 268 - 33; y <= 268 + 33; ++y)
        for (int x = 620 - 33; x <= 620 + 33; ++x) {
            if (std::hypot(x - 620, y - 268) > 32.5) continue;
            const double l = Luma(ground.At(x, y));
            ++disc;
            white += l >= 250;
            lumas.push_back(l);
        }
    std::sort(lumas.begin(), lumas.end());
    RecordProperty("MoonWhitePercent", std::to_string(100.0 * white / disc));
    RecordProperty("MoonLumaP10", std::to_string(lumas[lumas.size() / 10]));
    RecordProperty("MoonLumaP90", std::to_string(lumas[lumas.size() * 9 / 10]));
    EXPECT_LE(white, disc / 5) << "of " << disc << " disc pixels";
    EXPECT_GE(lumas[lumas.size() * 9 / 10] - lumas[lumas.size() / 10], 12.0)
        << "the face shows no seas";
}

// The open sea moves in many rhythms at once, not in one beat: in each water strip, at pixels
// away from the moon's path, the ship's reflection and the rocks, no one temporal frequency of
// the 28-frame loop holds more than 35 % of the brightness's variance over time.
TEST(Pictures, OpenSeaMovesInManyRhythms) {
    struct Region {
        const char* name;
        int frameHeight;
        int x0, y0, x1, y1; // in stored pixels of one frame, which is 800 x 600 screen pixels
    };
    const Region regions[] = {
        {"Image1hiright", 69, 10, 4, 150, 64},     // all of it, but for its edges
        {"Image1hileft", 69, 124, 18, 154, 68},    // between the two flat rocks
        {"Image1lowwater", 139, 133, 5, 193, 135}, // left of the moon's path
        {"Image1lowwater", 139, 413, 5, 533, 135}, // right of the ship's reflection
    };
    for (const Region& r : regions) {
        SCOPED_TRACE(std::string(r.name) + " from column " + std::to_string(r.x0));
        const StoredPicture p = Load(r.name);
        ASSERT_EQ(p.height, 28 * r.frameHeight);
        std::vector<double> power(15, 0.0); // by cycles per loop, 1..14
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                double series[28];
                for (int f = 0; f < 28; ++f)
                    series[f] = Luma(p.At(x, f * r.frameHeight + y));
                for (int k = 1; k <= 14; ++k) {
                    double re = 0, im = 0;
                    for (int f = 0; f < 28; ++f) {
                        re += series[f] * std::cos(2 * M_PI * k * f / 28);
                        im -= series[f] * std::sin(2 * M_PI * k * f / 28);
                    }
                    // Frequencies k and 28 - k are the same rhythm; 14 appears once.
                    power[static_cast<size_t>(k)] += (k == 14 ? 1 : 2) * (re * re + im * im);
                }
            }
        double total = 0;
        for (double v : power)
            total += v;
        ASSERT_GT(total, 0) << "the sea does not move";
        const auto strongest = std::max_element(power.begin(), power.end());
        RecordProperty(std::string(r.name) + "_" + std::to_string(r.x0) + "_strongestPercent",
                       std::to_string(100 * *strongest / total));
        EXPECT_LE(*strongest, 0.35 * total)
            << "at " << (strongest - power.begin()) << " cycles per loop";
    }
}

} // namespace
