// Colours while painting: linear light in floats, so that light adds up the way it does outdoors;
// only the finished picture is mapped to 8-bit display values.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace artgen {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator-(Rgb a, Rgb b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Rgb operator*(Rgb a, double s) {
    return {a.r * s, a.g * s, a.b * s};
}
inline Rgb operator*(double s, Rgb a) {
    return a * s;
}
inline Rgb operator*(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb& operator+=(Rgb& a, Rgb b) {
    return a = a + b;
}
inline Rgb Mix(Rgb a, Rgb b, double t) {
    return a + (b - a) * t;
}

// A colour given as the 8-bit display value an artist would pick, turned into linear light.
inline Rgb FromDisplay(int r, int g, int b) {
    auto lin = [](int v) { return std::pow(v / 255.0, 2.2); };
    return {lin(r), lin(g), lin(b)};
}

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb8, Rgb8) = default;
};

// Linear light to display values: a soft shoulder keeps the moon and the glitter from clipping
// flat, everything darker than the shoulder passes unchanged.
inline double ToneMap(double v) {
    constexpr double knee = 0.55;
    if (v <= knee) return std::max(v, 0.0);
    return knee + (1 - knee) * (1 - std::exp(-(v - knee) / (1 - knee)));
}

inline std::uint8_t ToDisplayChannel(double v) {
    const double d = std::pow(ToneMap(v), 1 / 2.2) * 255.0 + 0.5;
    return static_cast<std::uint8_t>(std::clamp(d, 0.0, 255.0));
}

inline Rgb8 ToDisplay(Rgb c) {
    return {ToDisplayChannel(c.r), ToDisplayChannel(c.g), ToDisplayChannel(c.b)};
}

inline double Smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

constexpr double kPi = 3.14159265358979323846;

} // namespace artgen
