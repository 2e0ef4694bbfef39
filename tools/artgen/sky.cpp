#include "sky.h"

#include "noise.h"

#include <cmath>

namespace artgen {

namespace {

Rgb Gradient(double y) {
    // 0 at the horizon, 1 at the top of the screen.
    const double t = std::clamp((kHorizonY - y) / kHorizonY, 0.0, 1.0);
    static const Rgb kStops[] = {FromDisplay(64, 76, 108), FromDisplay(38, 50, 86),
                                 FromDisplay(19, 28, 60), FromDisplay(10, 16, 40),
                                 FromDisplay(5, 8, 26)};
    static constexpr double kAt[] = {0.0, 0.08, 0.35, 0.65, 1.0};
    for (int i = 0; i < 4; ++i) {
        if (t <= kAt[i + 1]) {
            const double u = (t - kAt[i]) / (kAt[i + 1] - kAt[i]);
            return Mix(kStops[i], kStops[i + 1], u * u * (3 - 2 * u));
        }
    }
    return kStops[4];
}

double Halo(double d) {
    const double out = std::max(d - kMoonRadius, 0.0);
    return 0.16 * std::exp(-out / 9.0) + 0.035 * std::exp(-out / 38.0) +
           0.010 * std::exp(-d / 170.0);
}

double Band(double y, double centre, double halfWidth) {
    const double u = (y - centre) / halfWidth;
    return std::exp(-u * u);
}

// Cloud cover 0..1: long thin streaks, a few near the horizon, fewer high up, and almost none in
// the top right corner where the clock sits.
double CloudDensity(double x, double y) {
    const double warp = 0.9 * Fbm2(x / 520.0, y / 110.0, 3, 0.5, 71);
    const double n = Fbm2(x / 300.0 + warp, y / 34.0, 5, 0.55, 17);
    const double bands = 0.55 * Band(y, 150, 55) + 0.85 * Band(y, 345, 60) +
                         0.75 * Band(y, 440, 30) + 0.3 * Band(y, 250, 40);
    double calm = 1.0 - 0.9 * Smoothstep(690, 830, x) * Smoothstep(270, 170, y);
    // Keep the moon's face clear; a streak may pass below it.
    const double dm = std::hypot(x - kMoonX, (y - kMoonY) * 1.6);
    calm *= Smoothstep(kMoonRadius * 0.9, kMoonRadius * 2.6, dm);
    const double d = Smoothstep(0.12, 0.6, n + 0.55 * bands - 0.32);
    return d * calm * std::min(bands * 1.4, 1.0);
}

} // namespace

Rgb MoonDiscRadiance() {
    return FromDisplay(255, 249, 232) * 2.6;
}

Rgb SkyRadiance(double x, double y, bool withMoonDisc) {
    const double d = std::hypot(x - kMoonX, y - kMoonY);
    if (withMoonDisc && d < kMoonRadius) {
        // Limb darkening and soft grey seas on the moon's face.
        const double r = d / kMoonRadius;
        const double limb = 1.0 - 0.22 * r * r;
        const double maria = Fbm2((x - kMoonX) / 13.0, (y - kMoonY) / 13.0, 4, 0.5, 5);
        const double shade = 1.0 - 0.28 * Smoothstep(-0.05, 0.35, maria);
        return MoonDiscRadiance() * (limb * shade);
    }
    static const Rgb kHaloColour = FromDisplay(255, 246, 226);
    Rgb sky = Gradient(y) + kHaloColour * Halo(d);

    const double density = CloudDensity(x, y);
    if (density > 0) {
        const double lit = std::exp(-d / 150.0);
        // Thin edges of a cloud near the moon catch the most light (the silver lining).
        const double lining = 4 * density * (1 - density) * std::exp(-d / 110.0);
        const Rgb cloud = FromDisplay(22, 28, 46) + FromDisplay(255, 250, 240) * (0.05 * lit) +
                          FromDisplay(255, 252, 245) * (0.09 * lining);
        sky = Mix(sky, cloud, 0.8 * density);
    }
    return sky;
}

} // namespace artgen
