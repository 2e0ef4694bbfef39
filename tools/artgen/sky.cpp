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

// The dark seas of the full moon as seen from the north, in moon radii from the disc's centre
// (x right, y down): centre, half-axes, darkness.
struct Mare {
    double x, y, rx, ry, depth;
};
constexpr Mare kMaria[] = {
    {-0.26, -0.40, 0.30, 0.24, 1.0}, {0.17, -0.37, 0.17, 0.16, 1.0}, // Imbrium, Serenitatis
    {0.33, -0.07, 0.21, 0.17, 0.95}, {0.68, -0.27, 0.10, 0.12, 1.0}, // Tranquillitatis, Crisium
    {-0.56, 0.02, 0.26, 0.42, 0.85}, {-0.16, 0.36, 0.20, 0.14, 0.8}, // Procellarum, Nubium
    {0.55, 0.17, 0.12, 0.16, 0.8},   {0.38, 0.33, 0.08, 0.07, 0.75}, // Fecunditatis, Nectaris
    {-0.48, 0.44, 0.09, 0.08, 0.8},  {0.02, -0.70, 0.45, 0.09, 0.5}, // Humorum, Frigoris
    {-0.02, -0.06, 0.10, 0.12, 0.6}, {0.07, 0.10, 0.08, 0.09, 0.55}, // Vaporum, Insularum
};

// How much of the moon's face is dark sea at (u, v), in moon radii: the seas run into each other
// and their shores wander.
double Maria(double u, double v) {
    double field = 0;
    for (const Mare& m : kMaria) {
        const double du = (u - m.x) / m.rx, dv = (v - m.y) / m.ry;
        field += m.depth * std::exp(-(du * du + dv * dv));
    }
    const double shore = 0.30 * Fbm2(u * 2.2 + 3.0, v * 2.2, 3, 0.5, 5);
    const double sea = Smoothstep(0.25, 0.70, field + shore);
    // The seas are not even either: darker pools and lighter streaks.
    return sea * (0.9 + 0.15 * Fbm2(u * 4.0, v * 4.0, 2, 0.5, 7));
}

// The moon's face as the eye sees it, adapted to its glare: painted within the display's range so
// that the seas and the darker limb show, where the sea below reflects the moon's full light.
Rgb MoonFace(double x, double y) {
    const double u = (x - kMoonX) / kMoonRadius, v = (y - kMoonY) / kMoonRadius;
    const double r2 = std::min(u * u + v * v, 1.0);
    const double limb = 0.62 + 0.38 * std::sqrt(1 - r2);
    // Highlands are grainy; one young crater low on the face throws bright rays.
    const double grain = 0.06 * Fbm2(u * 9, v * 9, 3, 0.55, 9);
    const double tu = u + 0.13, tv = v - 0.70;
    const double tycho = 0.12 * std::exp(-(tu * tu + tv * tv) / 0.004) +
                         0.05 * std::exp(-(tu * tu + tv * tv) / 0.05);
    const double albedo = 1.0 - 0.48 * Maria(u, v) + grain + tycho;
    return FromDisplay(255, 250, 236) * (1.15 * limb * albedo);
}

} // namespace

Rgb MoonDiscRadiance() {
    return FromDisplay(255, 249, 232) * 2.6;
}

Rgb SkyRadiance(double x, double y, bool withMoonDisc) {
    const double d = std::hypot(x - kMoonX, y - kMoonY);
    if (withMoonDisc && d < kMoonRadius) return MoonFace(x, y);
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
