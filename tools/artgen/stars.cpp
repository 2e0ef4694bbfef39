#include "stars.h"

#include "layout.h"
#include "noise.h"

#include <array>
#include <cmath>

namespace artgen {

namespace {

struct StarLook {
    Rgb8 tint;
    double inner, outer; // arms relative to the centre
};

// Only the three bright kinds show arms; the others are points, the middle kind with a breath of
// glow around it.
constexpr std::array<StarLook, kStarKinds> kLooks = {{
    {{226, 236, 255}, 0.58, 0.24},
    {{255, 242, 214}, 0.52, 0.18},
    {{208, 224, 255}, 0.40, 0.0},
    {{236, 238, 250}, 0.14, 0.0},
    {{212, 218, 240}, 0.0, 0.0},
    {{192, 202, 228}, 0.0, 0.0},
}};

// A smooth random wobble that repeats after 16 frames.
double Flicker(int frame, unsigned seed) {
    const double angle = 2 * kPi * frame / kStarFrames;
    return Noise2(1.3 * std::cos(angle) + seed * 7.1, 1.3 * std::sin(angle), seed);
}

// The shortest way round the 16-frame circle from a to b.
double CircleDistance(double a, double b) {
    const double d = std::fmod(std::abs(a - b), kStarFrames);
    return std::min(d, kStarFrames - d);
}

} // namespace

double StarBrightness(int kind, int f) {
    const double t = 2 * kPi * f / kStarFrames;
    switch (kind) {
    case 0: // slow, deep breathing
        return 0.80 + 0.20 * std::cos(t);
    case 1: // twice as fast
        return 0.76 + 0.22 * std::cos(2 * t + 0.6);
    case 2: { // dim, with two sharp flashes
        const double a = CircleDistance(f, 3), b = CircleDistance(f, 11);
        return 0.60 + 0.38 * std::exp(-a * a / 1.5) + 0.26 * std::exp(-b * b / 2.5);
    }
    case 3: // restless
        return 0.56 + 0.26 * Flicker(f, 3);
    case 4: // a slow triangle, two rises per cycle
        return 0.42 + 0.30 * (std::abs(std::fmod(f, 8.0) - 4) / 4 - 0.5);
    default: // barely there, flickering
        return 0.30 + 0.22 * Flicker(f, 5);
    }
}

Picture PaintStarStrip(int kind) {
    const StarLook& look = kLooks[static_cast<size_t>(std::min(kind, kStarKinds - 1))];
    Picture p(kStarSize.w, kStarSize.h * kStarFrames, kStarKey);
    const Rgb tint = FromDisplay(look.tint.r, look.tint.g, look.tint.b);
    // Starlight over the blue of the night sky the stars sit in.
    const Rgb sky = FromDisplay(14, 20, 46);
    for (int f = 0; f < kStarFrames; ++f) {
        const double b = StarBrightness(kind, f);
        // The outer arms of the bright kinds reach further when the star is at its brightest.
        const double outer = look.outer * (0.6 + 0.8 * std::max(b - 0.8, 0.0) / 0.2);
        const struct {
            int dx, dy;
            double level;
        } dots[] = {{0, 0, 1.0},         {-1, 0, look.inner}, {1, 0, look.inner},
                    {0, -1, look.inner}, {0, 1, look.inner},  {-2, 0, outer},
                    {2, 0, outer},       {0, -2, outer},      {0, 2, outer}};
        for (const auto& d : dots) {
            const double v = d.level * b;
            if (v < 0.04) continue; // too faint to show: leave the key, let the sky through
            p.At(2 + d.dx, f * kStarSize.h + 2 + d.dy) = ToDisplay(sky + tint * v);
        }
    }
    return p;
}

} // namespace artgen
