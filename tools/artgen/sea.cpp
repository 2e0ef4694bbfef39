#include "sea.h"

#include "layout.h"
#include "noise.h"
#include "shore.h"
#include "ship.h"
#include "sky.h"

#include <cmath>
#include <vector>

namespace artgen {

namespace {

struct Wave {
    double kx, kz; // wave vector, radians per metre
    double amplitude;
    double phase;
    int cycles; // whole wavelengths travelled per water cycle
};

// Length (m), heading (degrees, 0 = rolling towards the viewer), height (m), cycles per loop.
struct WaveSpec {
    double length, heading, height;
    int cycles;
};
constexpr WaveSpec kWaveSpecs[] = {
    {15.0, 8, 0.110, 0},   {9.5, -22, 0.070, 1},   {6.2, 30, 0.045, 1},    {4.1, -12, 0.030, 1},
    {2.7, 18, 0.019, 1},   {1.8, -38, 0.012, 2},   {1.15, 55, 0.0075, 2},  {0.78, -16, 0.0050, 2},
    {0.52, 28, 0.0033, 3}, {0.34, -58, 0.0021, 3}, {0.23, 75, 0.0014, -2}, {0.16, 4, 0.0010, 3},
};

const std::vector<Wave>& Waves() {
    static const std::vector<Wave> waves = [] {
        std::vector<Wave> w;
        Random rng(20240611);
        for (const WaveSpec& s : kWaveSpecs) {
            const double k = 2 * kPi / s.length;
            const double h = s.heading * kPi / 180;
            w.push_back(
                {k * std::sin(h), -k * std::cos(h), s.height, rng.Range(0, 2 * kPi), s.cycles});
        }
        return w;
    }();
    return waves;
}

struct Vec3 {
    double x, y, z;
};
Vec3 Norm3(Vec3 v) {
    const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

// A small bright source seen in the water: its light spread over the directions the unresolved
// ripples can send it, in the tangent-plane coordinates (u right, v up) of the view.
double Glint(double u, double v, double srcU, double srcV, double srcRadius, double sigmaU,
             double sigmaV) {
    const double s2 = srcRadius * srcRadius / 4;
    const double su2 = s2 + sigmaU * sigmaU, sv2 = s2 + sigmaV * sigmaV;
    const double du = u - srcU, dv = v - srcV;
    const double energy = kPi * srcRadius * srcRadius;
    return energy / (2 * kPi * std::sqrt(su2 * sv2)) *
           std::exp(-0.5 * (du * du / su2 + dv * dv / sv2));
}

// Noise that comes back to where it started after one water cycle: time walks round a circle.
double LoopNoise(double a, double b, double frame, unsigned seed) {
    const double angle = 2 * kPi * frame / kWaterFrames;
    return Noise3(a, b + 1.7 * std::cos(angle), 1.7 * std::sin(angle), seed);
}

const Rgb kFoam = FromDisplay(170, 180, 198);

// Shadow and wash where the sea meets the big rock.
Rgb NearShore(Rgb c, Vec2 p, double frame) {
    const Polygon& rock = ShoreRock();
    if (p.x > rock.maxX + 60 || p.y < kHorizonY) return c;
    const double d = std::max(rock.Edge(p).distance, 0.0);
    c = c * (1 - 0.6 * std::exp(-d / 16.0) * Smoothstep(Polygon::kReach, 30, d));
    if (p.y > 600) {
        // The swell lifts a little foam along the lower ledge and lets it slide back.
        const double swell = 0.5 + 0.5 * std::sin(2 * kPi * frame / kWaterFrames + p.y / 23.0);
        const double lace = Smoothstep(-0.1, 0.5, LoopNoise(p.x / 4.0, p.y / 2.5, frame, 81));
        c += kFoam * (0.10 * std::exp(-d / (1.5 + 2.5 * swell)) * lace);
    }
    return c;
}

// The wash round the flat rocks and their dark reflection just below them.
Rgb AroundFlatRocks(Rgb c, Vec2 p, double frame) {
    for (int i = 0; i < kFlatRockCount; ++i) {
        const Polygon& r = FlatRock(i);
        if (p.x < r.minX - 6 || p.x > r.maxX + 6 || p.y < r.minY - 2 || p.y > r.maxY + 6) continue;
        if (p.y > r.maxY && p.x > r.minX + 2 && p.x < r.maxX - 2)
            c = c * (0.55 + 0.45 * Smoothstep(r.maxY, r.maxY + 4, p.y));
        const double d = std::max(r.Edge(p).distance, 0.0);
        const double lace = Smoothstep(-0.2, 0.6, LoopNoise(p.x / 2.5, p.y / 1.2, frame, 83 + i));
        c += kFoam * (0.08 * std::exp(-d / 1.2) * lace);
    }
    return c;
}

} // namespace

Rgb SeaRadiance(double x, double y, double frame, double spacing) {
    const double dy = std::max(y - kHorizonY, 0.05);
    // Where the view ray meets the water (metres): across and into the distance.
    const double X = (x - kCentreX) * kEyeHeight / dy;
    const double Z = kFocal * kEyeHeight / dy;
    // How far the water moves under one sample step.
    const double dXdx = kEyeHeight / dy;
    const double dXdy = std::abs(x - kCentreX) * kEyeHeight / (dy * dy);
    const double dZdy = kFocal * kEyeHeight / (dy * dy);

    double slopeX = 0, slopeZ = 0, varX = 0, varZ = 0;
    const double time = 2 * kPi * frame / kWaterFrames;
    for (const Wave& w : Waves()) {
        const double perSample = spacing * (std::abs(w.kx) * (dXdx + dXdy) + std::abs(w.kz) * dZdy);
        const double keep = Smoothstep(2.4, 0.8, perSample);
        const double c = std::cos(w.kx * X + w.kz * Z - w.cycles * time + w.phase);
        slopeX += keep * w.amplitude * w.kx * c;
        slopeZ += keep * w.amplitude * w.kz * c;
        const double lost = 1 - keep * keep;
        varX += lost * 0.5 * (w.amplitude * w.kx) * (w.amplitude * w.kx);
        varZ += lost * 0.5 * (w.amplitude * w.kz) * (w.amplitude * w.kz);
    }

    const Vec3 view = Norm3({X, -kEyeHeight, Z});
    const Vec3 n = Norm3({-slopeX, 1, -slopeZ});
    const double vn = view.x * n.x + view.y * n.y + view.z * n.z;
    Vec3 r = {view.x - 2 * vn * n.x, view.y - 2 * vn * n.y, view.z - 2 * vn * n.z};
    r.y = std::max(r.y, 0.0005);
    r.z = std::max(r.z, 0.05);
    const double cosI = std::clamp(-vn, 0.0, 1.0);
    const double fresnel = 0.02 + 0.98 * std::pow(1 - cosI, 5);

    // What the reflected ray sees, found on the screen where that direction is drawn.
    const double u = r.x / r.z, v = r.y / r.z;
    const Vec2 seen{kCentreX + kFocal * u, kHorizonY - kFocal * v};
    Rgb reflected = ShipCovers(seen) ? ShipColour(seen) : SkyRadiance(seen.x, seen.y, false);
    reflected += ShipGlow(seen);

    // Unresolved ripples spread the reflection of small bright sources: sideways little near the
    // horizon (grazing view), up and down a lot.
    const double depression = std::atan(dy / kFocal);
    const double floor = 0.5 * spacing / kFocal;
    const double sigmaU = std::hypot(2 * std::sqrt(varX) * std::sin(depression), floor);
    const double sigmaV = std::hypot(2 * std::sqrt(varZ) * std::cos(depression), floor);
    const double moonU = (kMoonX - kCentreX) / kFocal, moonV = (kHorizonY - kMoonY) / kFocal;
    // Far off, where no single wave can be drawn, the glitter still breaks into short bright
    // dashes that come and go.
    const double far = std::exp(-dy / 45.0);
    const double dashes = 1 + 0.9 * far * LoopNoise(x / 6.0, y / 0.9, frame, 87);
    reflected += MoonDiscRadiance() * dashes *
                 Glint(u, v, moonU, moonV, kMoonRadius / kFocal, sigmaU, sigmaV);
    for (const ShipLight& l : ShipLights()) {
        reflected +=
            l.radiance * Glint(u, v, (l.at.x - kCentreX) / kFocal, (kHorizonY - l.at.y) / kFocal,
                               l.radius / kFocal, sigmaU, sigmaV);
    }

    const Rgb body = FromDisplay(5, 11, 19);
    Rgb c = reflected * fresnel + body * (1 - fresnel);
    // Haze lies on the far water and softens the horizon line.
    c = Mix(c, SkyRadiance(x, kHorizonY - 1, false) * 0.8, 0.55 * std::exp(-dy / 3.0));

    const Vec2 p{x, y};
    c = NearShore(c, p, frame);
    c = AroundFlatRocks(c, p, frame);
    return c;
}

} // namespace artgen
