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

// One water cycle lasts 28 ticks of the frame timer, 1.4 s at the normal speed.
constexpr double kCycleSeconds = 1.4;
constexpr double kGravity = 9.81;

// Heading (degrees, 0 = rolling towards the viewer), steepness (height times wave number) and
// whole cycles per loop. A wave that travels n of its lengths per cycle at the speed deep water
// gives a wave of that length is g T^2 / (2 pi n^2) long: 3.06 m for one cycle, 0.77 m for two,
// 0.34 m for three, 0.19 m for four. The energy is spread over all four rhythms and over many
// headings, so the sea neither beats in one pulse nor runs in one direction; longer swell would
// move a fraction of its length per loop and is left out rather than frozen.
struct WaveSpec {
    double heading, steepness;
    int cycles;
};
constexpr WaveSpec kWaveSpecs[] = {
    {8, 0.015, 1},  {-27, 0.0135, 1}, {42, 0.012, 1},  {-63, 0.010, 1}, {-14, 0.026, 2},
    {31, 0.024, 2}, {-48, 0.021, 2},  {72, 0.018, 2},  {4, 0.042, 3},   {-36, 0.037, 3},
    {58, 0.032, 3}, {-80, 0.028, 3},  {-22, 0.046, 4}, {46, 0.038, 4},  {-70, 0.032, 4},
};

const std::vector<Wave>& Waves() {
    static const std::vector<Wave> waves = [] {
        std::vector<Wave> w;
        Random rng(20240611);
        for (const WaveSpec& s : kWaveSpecs) {
            const double omega = 2 * kPi * s.cycles / kCycleSeconds;
            const double k = omega * omega / kGravity; // deep water: omega^2 = g k
            const double h = s.heading * kPi / 180;
            w.push_back({k * std::sin(h), -k * std::cos(h), s.steepness / k, rng.Range(0, 2 * kPi),
                         s.cycles});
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

// The view ray `view` (unit) bounced off water tilted by the slopes: the reflected ray and the
// cosine of the angle between the view and the water's normal (negative: the water faces us).
struct Bounce {
    Vec3 r;
    double vn;
};
Bounce Reflect(Vec3 view, double slopeX, double slopeZ) {
    const Vec3 n = Norm3({-slopeX, 1, -slopeZ});
    const double vn = view.x * n.x + view.y * n.y + view.z * n.z;
    return {{view.x - 2 * vn * n.x, view.y - 2 * vn * n.y, view.z - 2 * vn * n.z}, vn};
}

// Where on the screen the direction of a reflected ray is drawn.
Vec2 SeenAlong(Vec3 r) {
    r.y = std::max(r.y, 0.0005);
    r.z = std::max(r.z, 0.05);
    return {kCentreX + kFocal * r.x / r.z, kHorizonY - kFocal * r.y / r.z};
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

constexpr double kShimmer = 1.8;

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

    // Gusts ruffle patches of the water with ripples too fine to draw. The patches come and go in
    // their own restless rhythm, apart from the waves' beat: they dim the sky in the water a
    // little and widen the glitter.
    const double gust = Smoothstep(-0.35, 0.45, LoopNoise(X / 20.0, Z / 35.0, frame, 89));
    double slopeX = 0, slopeZ = 0, varX = 0.0008 * gust, varZ = 0.0008 * gust;
    const double time = 2 * kPi * frame / kWaterFrames;
    for (const Wave& w : Waves()) {
        const double perSample = spacing * (std::abs(w.kx) * (dXdx + dXdy) + std::abs(w.kz) * dZdy);
        const double keep = Smoothstep(1.8, 0.6, perSample);
        const double c = std::cos(w.kx * X + w.kz * Z - w.cycles * time + w.phase);
        slopeX += keep * w.amplitude * w.kx * c;
        slopeZ += keep * w.amplitude * w.kz * c;
        const double lost = 1 - keep * keep;
        varX += lost * 0.5 * (w.amplitude * w.kx) * (w.amplitude * w.kx);
        varZ += lost * 0.5 * (w.amplitude * w.kz) * (w.amplitude * w.kz);
    }
    const Vec3 view = Norm3({X, -kEyeHeight, Z});
    // The ship is seen along the drawn waves only: for a shape that large the finer ripples below
    // merely soften the outline (see the blur further on).
    const Bounce drawn = Reflect(view, slopeX, slopeZ);
    // A pixel holds only so many of the ripples too fine to draw: what they tilt does not quite
    // average out, and it changes from moment to moment. The far water shimmers in short
    // level streaks.
    slopeX += kShimmer * std::sqrt(varX) * LoopNoise(x / 12.0, y / 1.5, frame, 91);
    slopeZ += kShimmer * std::sqrt(varZ) * LoopNoise(x / 12.0, y / 1.5, frame, 92);
    const Bounce bounce = Reflect(view, slopeX, slopeZ);
    const Vec3 r = bounce.r;
    const double vn = bounce.vn;
    const double cosI = std::clamp(-vn, 0.0, 1.0);
    const double fresnel = 0.02 + 0.98 * std::pow(1 - cosI, 5);

    // Unresolved ripples spread the reflection of small bright sources: sideways little near the
    // horizon (grazing view), up and down a lot.
    const double depression = std::atan(dy / kFocal);
    const double floor = 0.5 * spacing / kFocal;
    const double sigmaU = std::hypot(2 * std::sqrt(varX) * std::sin(depression), floor);
    const double sigmaV = std::hypot(2 * std::sqrt(varZ) * std::cos(depression), floor);

    // What the reflected ray sees, found on the screen where that direction is drawn. The sky's
    // share is dimmed: the water swallows more of the faint sky than a mirror would, which leaves
    // the moon's path to carry the sea.
    const Vec2 seen = SeenAlong(r);
    const double u = (seen.x - kCentreX) / kFocal, v = (kHorizonY - seen.y) / kFocal;
    Rgb reflected = SkyRadiance(seen.x, seen.y, false) * (0.62 * (1 - 0.6 * gust));
    // The ship in the water: its outline softened by the ripples (by a pixel and a half at least,
    // by no more than a few pixels: the rest of their spread shows as the waves breaking the
    // image up), and seen less often the further below the horizon the water lies, where only
    // the steepest wave faces send the eye back to the waterline. A ray sent back down into the
    // water meets the next wave, not the ship on the horizon.
    const Vec2 shipSeen = SeenAlong(drawn.r);
    const double dips = Smoothstep(0.002, -0.004, drawn.r.y / std::max(drawn.r.z, 0.05));
    const double blurX = std::clamp(kFocal * sigmaU, 1.5, 5.0);
    const double blurY = std::clamp(kFocal * sigmaV, 1.5, 9.0);
    Rgb ship;
    int covered = 0;
    for (const Vec2 o : {Vec2{0, 0}, Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1},
                         Vec2{-0.7, -0.7}, Vec2{0.7, 0.7}, Vec2{0.7, -0.7}, Vec2{-0.7, 0.7}}) {
        const Vec2 q{shipSeen.x + o.x * blurX, shipSeen.y + o.y * blurY};
        if (ShipCovers(q)) {
            ship += ShipColour(q);
            ++covered;
        }
    }
    const double shipFade = (1 - dips) * std::exp(-dy / 110.0);
    if (covered > 0) {
        const double share = shipFade * covered / 9.0;
        reflected = Mix(reflected, ship * (1.0 / covered), share);
    }
    reflected += ShipGlow(shipSeen) * shipFade;

    const double moonU = (kMoonX - kCentreX) / kFocal, moonV = (kHorizonY - kMoonY) / kFocal;
    // Far off, where no single wave can be drawn, the glitter still breaks into short bright
    // dashes that come and go.
    const double far = std::exp(-dy / 45.0);
    const double dashes = 1 + 0.9 * far * LoopNoise(x / 6.0, y / 0.9, frame, 87);
    reflected += MoonDiscRadiance() * dashes *
                 Glint(u, v, moonU, moonV, kMoonRadius / kFocal, sigmaU, sigmaV);
    // The lights' streaks shorten the same way the hull's reflection does.
    for (const ShipLight& l : ShipLights()) {
        reflected += l.radiance * shipFade *
                     Glint(u, v, (l.at.x - kCentreX) / kFocal, (kHorizonY - l.at.y) / kFocal,
                           l.radius / kFocal, sigmaU, sigmaV);
    }

    const Rgb body = FromDisplay(3, 7, 13);
    Rgb c = reflected * fresnel + body * (1 - fresnel);
    // Haze lies on the far water and softens the horizon line.
    c = Mix(c, SkyRadiance(x, kHorizonY - 1, false) * 0.8, 0.55 * std::exp(-dy / 3.0));

    const Vec2 p{x, y};
    c = NearShore(c, p, frame);
    c = AroundFlatRocks(c, p, frame);
    return c;
}

} // namespace artgen
