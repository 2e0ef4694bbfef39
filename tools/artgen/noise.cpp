/*
 * Deterministic pseudo-random numbers and lattice gradient noise, built only from integer hashing
 * and arithmetic so every run yields the same values. Random advances one 64-bit counter and mixes
 * it. Noise2 and Noise3 hash each surrounding lattice corner with the seed to pick a gradient,
 * then blend the corners with Fade. Fbm2 and Fbm3 sum such layers, shifting the seed for each
 * octave.
 */
#include "noise.h"

#include <cmath>

namespace artgen {

// Each call adds a fixed increment to the state and returns a mixed copy. The sequence therefore
// depends only on the seed and on how many values were drawn before.
std::uint64_t Random::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Random::Uniform() {
    // Keeps the top 53 bits, which a double holds exactly, and scales them by 2^-53, so results
    // run from 0 up to 1 - 2^-53 and never reach 1.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double Random::Gaussian() {
    // Zero is redrawn because log(0) is infinite. Only the cosine branch is used, so each call
    // consumes at least two draws.
    double u = Uniform();
    while (u <= 0)
        u = Uniform();
    const double v = Uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265358979323846 * v);
}

namespace {

// The 2D noise passes z as 0; the unsigned multiplies wrap.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x27D4EB2Du;
    h ^= static_cast<std::uint32_t>(x) * 0x8DA6B343u;
    h ^= static_cast<std::uint32_t>(y) * 0xD8163841u;
    h ^= static_cast<std::uint32_t>(z) * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double Fade(double t) {
    // Computes 6t^5 - 15t^4 + 10t^3, whose first and second derivatives vanish at 0 and 1, so
    // neighbouring cells meet smoothly; Fade(0.25) = 0.103515625.
    return t * t * t * (t * (t * 6 - 15) + 10);
}

double Grad2(std::uint32_t h, double x, double y) {
    // Eight directions around the circle.
    static constexpr double kDir[8][2] = {{1, 0},  {0.7071, 0.7071},   {0, 1},  {-0.7071, 0.7071},
                                          {-1, 0}, {-0.7071, -0.7071}, {0, -1}, {0.7071, -0.7071}};
    const auto& d = kDir[h & 7];
    return d[0] * x + d[1] * y;
}

double Grad3(std::uint32_t h, double x, double y, double z) {
    // The twelve edge directions of a cube.
    switch (h % 12) {
    case 0:
        return x + y;
    case 1:
        return -x + y;
    case 2:
        return x - y;
    case 3:
        return -x - y;
    case 4:
        return x + z;
    case 5:
        return -x + z;
    case 6:
        return x - z;
    case 7:
        return -x - z;
    case 8:
        return y + z;
    case 9:
        return -y + z;
    case 10:
        return y - z;
    default:
        return -y - z;
    }
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

} // namespace

double Noise2(double x, double y, std::uint32_t seed) {
    // Floor, not truncation, finds the cell: x = -0.25 gives ix = -1 and dx = 0.75. Each corner's
    // gradient is dotted with the offset from that corner, so the result is zero at every lattice
    // point.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const double dx = x - fx, dy = y - fy;
    const double u = Fade(dx), v = Fade(dy);
    const double n00 = Grad2(Hash(ix, iy, 0, seed), dx, dy);
    const double n10 = Grad2(Hash(ix + 1, iy, 0, seed), dx - 1, dy);
    const double n01 = Grad2(Hash(ix, iy + 1, 0, seed), dx, dy - 1);
    const double n11 = Grad2(Hash(ix + 1, iy + 1, 0, seed), dx - 1, dy - 1);
    return 1.4 * Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

double Noise3(double x, double y, double z, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy),
               iz = static_cast<std::int32_t>(fz);
    const double dx = x - fx, dy = y - fy, dz = z - fz;
    const double u = Fade(dx), v = Fade(dy), w = Fade(dz);
    auto g = [&](int ox, int oy, int oz) {
        return Grad3(Hash(ix + ox, iy + oy, iz + oz, seed), dx - ox, dy - oy, dz - oz);
    };
    const double x00 = Lerp(g(0, 0, 0), g(1, 0, 0), u);
    const double x10 = Lerp(g(0, 1, 0), g(1, 1, 0), u);
    const double x01 = Lerp(g(0, 0, 1), g(1, 0, 1), u);
    const double x11 = Lerp(g(0, 1, 1), g(1, 1, 1), u);
    return 0.95 * Lerp(Lerp(x00, x10, v), Lerp(x01, x11, v), w);
}

double Fbm2(double x, double y, int octaves, double gain, std::uint32_t seed) {
    double sum = 0, amp = 1, norm = 0;
    // Octave i uses seed + 101 i and coordinates scaled by 2.03^i. Dividing by the summed
    // amplitudes (1.75 for three octaves at gain 0.5) keeps the range of a single octave. With no
    // octaves norm stays zero and the quotient is NaN.
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise2(x, y, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amp;
        amp *= gain;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / norm;
}

double Fbm3(double x, double y, double z, int octaves, double gain, std::uint32_t seed) {
    double sum = 0, amp = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise3(x, y, z, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amp;
        amp *= gain;
        x *= 2.03;
        y *= 2.03;
        z *= 2.03;
    }
    return sum / norm;
}

} // namespace artgen
