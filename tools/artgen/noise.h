// Deterministic randomness for the painting and the sound: the same numbers on every run, so the
// generated files are the same bytes every time.
#pragma once

#include <cstdint>

namespace artgen {

// SplitMix64: small, fast, and fully defined by its seed.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform();
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // Standard normal (Box-Muller).
    double Gaussian();

  private:
    std::uint64_t state_;
};

// Gradient noise in about [-1, 1], smooth, repeating nowhere that matters.
double Noise2(double x, double y, std::uint32_t seed = 0);
double Noise3(double x, double y, double z, std::uint32_t seed = 0);

// Sums of octaves of Noise2 / Noise3, each octave twice the frequency and `gain` times the
// amplitude of the one before, normalised to about [-1, 1].
double Fbm2(double x, double y, int octaves, double gain, std::uint32_t seed = 0);
double Fbm3(double x, double y, double z, int octaves, double gain, std::uint32_t seed = 0);

} // namespace artgen
