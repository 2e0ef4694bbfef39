#include "sea_sound.h"

#include "colour.h"
#include "noise.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

constexpr int N = kSoundSamples;
constexpr double kPeriod = static_cast<double>(N) / kSoundRate; // seconds

using Signal = std::vector<double>;

Signal WhiteNoise(std::uint64_t seed) {
    Random rng(seed);
    Signal s(N);
    for (double& v : s)
        v = rng.Range(-1, 1);
    return s;
}

// A one-pole low-pass whose corner frequency may change with time, run round the loop: two
// passes over the periodic input, keeping the second, so the filter's memory at the start is what
// the end of the loop left in it.
template <typename Corner> Signal LowPassVarying(const Signal& in, const Corner& corner) {
    Signal out(N);
    double y = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 0; n < N; ++n) {
            const double a = 1 - std::exp(-2 * kPi * corner(n) / kSoundRate);
            y += a * (in[static_cast<size_t>(n)] - y);
            if (pass == 1) out[static_cast<size_t>(n)] = y;
        }
    return out;
}

Signal LowPass(const Signal& in, double hz) {
    return LowPassVarying(in, [hz](int) { return hz; });
}

Signal Minus(const Signal& a, const Signal& b) {
    Signal out(N);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = a[i] - b[i];
    return out;
}

// Seconds since `start`, going round the loop.
double Since(int n, double start) {
    const double t = static_cast<double>(n) / kSoundRate - start;
    return t - kPeriod * std::floor(t / kPeriod);
}

// One wave reaching the shore: the wash swells up over `rise` seconds and seeps away, reaching
// zero again before it comes round.
struct Wash {
    double start, rise, fall, level, pan;
};
constexpr Wash kWashes[] = {
    {0.4, 1.6, 2.6, 1.00, 0.38},  {3.9, 1.1, 1.6, 0.45, 0.66},  {6.6, 1.8, 2.9, 0.90, 0.55},
    {10.2, 1.2, 1.8, 0.50, 0.30}, {12.3, 1.7, 2.5, 0.80, 0.70},
};

double WashEnvelope(const Wash& w, double tau) {
    const double up = Smoothstep(0, w.rise, tau);
    const double down = tau < w.rise ? 1.0 : std::exp(-(tau - w.rise) / w.fall);
    return up * down * Smoothstep(kPeriod, kPeriod - 2.0, tau);
}

// The swell under everything: a few slow breaths per loop, whole numbers of them.
double Swell(int n) {
    const double x = 2 * kPi * n / N;
    return 1 + 0.30 * std::sin(3 * x + 0.4) + 0.15 * std::sin(5 * x + 2.1);
}

} // namespace

std::vector<std::int16_t> SynthesizeSeaSound() {
    Signal left(N, 0.0), right(N, 0.0);

    // The far surf: a deep, slow rumble, different in each ear.
    for (int ch = 0; ch < 2; ++ch) {
        const Signal deep =
            LowPass(LowPass(WhiteNoise(101 + static_cast<unsigned>(ch)), 180.0), 320.0);
        Signal& out = ch == 0 ? left : right;
        for (int n = 0; n < N; ++n)
            out[static_cast<size_t>(n)] += 2.2 * deep[static_cast<size_t>(n)] * Swell(n);
    }

    // The washes: noise through a filter that opens as the water rushes up and closes as it
    // seeps back, with a fizz of foam after the crest.
    const Signal common = WhiteNoise(201);
    int index = 0;
    for (const Wash& w : kWashes) {
        for (int ch = 0; ch < 2; ++ch) {
            const Signal own = WhiteNoise(300 + static_cast<unsigned>(index * 2 + ch));
            Signal src(N);
            for (size_t i = 0; i < src.size(); ++i)
                src[i] = 0.75 * common[i] + 0.66 * own[i];
            const auto corner = [&w](int n) {
                const double tau = Since(n, w.start);
                const double open =
                    Smoothstep(0, w.rise, tau) *
                    (tau < w.rise ? 1.0 : std::exp(-(tau - w.rise) / (w.fall * 0.7)));
                return 250.0 + 2300.0 * open;
            };
            const Signal body = LowPassVarying(LowPassVarying(src, corner), corner);
            const Signal hiss = Minus(src, LowPass(src, 2500.0));
            const double gain = ch == 0 ? std::cos(w.pan * kPi / 2) : std::sin(w.pan * kPi / 2);
            Signal& out = ch == 0 ? left : right;
            for (int n = 0; n < N; ++n) {
                const double tau = Since(n, w.start);
                const double env = WashEnvelope(w, tau);
                // Foam fizzes a moment after the crest and dies away faster.
                const double foam = Smoothstep(w.rise * 0.6, w.rise * 1.2, tau) *
                                    std::exp(-std::max(tau - w.rise, 0.0) / (w.fall * 0.6)) *
                                    Smoothstep(kPeriod, kPeriod - 2.0, tau);
                out[static_cast<size_t>(n)] += gain * w.level *
                                               (1.4 * env * body[static_cast<size_t>(n)] +
                                                0.05 * foam * hiss[static_cast<size_t>(n)]);
            }
        }
        ++index;
    }

    // Loud enough to hear, soft enough to sleep by: peaks at about -6 dBFS.
    double peak = 0;
    for (int n = 0; n < N; ++n)
        peak = std::max({peak, std::abs(left[static_cast<size_t>(n)]),
                         std::abs(right[static_cast<size_t>(n)])});
    const double scale = 0.5 * 32767 / peak;
    std::vector<std::int16_t> pcm(static_cast<size_t>(N) * 2);
    for (int n = 0; n < N; ++n) {
        pcm[static_cast<size_t>(n) * 2] =
            static_cast<std::int16_t>(std::lround(left[static_cast<size_t>(n)] * scale));
        pcm[static_cast<size_t>(n) * 2 + 1] =
            static_cast<std::int16_t>(std::lround(right[static_cast<size_t>(n)] * scale));
    }
    return pcm;
}

} // namespace artgen
