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

// Two one-pole high-passes in a row: 12 dB per octave below `hz`, run round the loop like the
// low-pass.
Signal HighPass(const Signal& in, double hz) {
    const Signal once = Minus(in, LowPass(in, hz));
    return Minus(once, LowPass(once, hz));
}

// Seconds since `start`, going round the loop.
double Since(int n, double start) {
    const double t = static_cast<double>(n) / kSoundRate - start;
    return t - kPeriod * std::floor(t / kPeriod);
}

// One wave reaching the shore: the wash swells up over `rise` seconds and seeps away, reaching
// zero again before it comes round. Five waves of nearly even strength, a little irregularly
// spaced, each falling well away before the next arrives, so that the sea breathes.
struct Wash {
    double start, rise, fall, level, pan;
};
constexpr Wash kWashes[] = {
    {0.3, 1.3, 1.2, 1.00, 0.40},  {3.7, 1.1, 1.0, 0.86, 0.64},  {7.0, 1.5, 1.3, 0.95, 0.52},
    {10.4, 1.2, 1.1, 0.88, 0.32}, {13.6, 1.4, 1.2, 0.92, 0.68},
};

double WashEnvelope(const Wash& w, double tau) {
    const double up = Smoothstep(0, w.rise, tau);
    const double down = tau < w.rise ? 1.0 : std::exp(-(tau - w.rise) / w.fall);
    return up * down * Smoothstep(kPeriod, kPeriod - 2.0, tau);
}

// How much the sea is breaking at frame n, 0..about 1: the far surf rises and falls with it.
double Surge(int n) {
    double s = 0;
    for (const Wash& w : kWashes)
        s += w.level * WashEnvelope(w, Since(n, w.start));
    return std::min(s, 1.0);
}

} // namespace

std::vector<std::int16_t> SynthesizeSeaSound() {
    Signal left(N, 0.0), right(N, 0.0);

    // The far surf: a low roar, different in each ear, that swells with each wave and sinks
    // between them. Nothing below about 50 Hz: that would only boom on large speakers.
    for (int ch = 0; ch < 2; ++ch) {
        const Signal deep = HighPass(
            LowPass(LowPass(WhiteNoise(101 + static_cast<unsigned>(ch)), 220.0), 320.0), 70.0);
        Signal& out = ch == 0 ? left : right;
        for (int n = 0; n < N; ++n)
            out[static_cast<size_t>(n)] +=
                2.6 * deep[static_cast<size_t>(n)] * (0.18 + 0.82 * Surge(n));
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
            const Signal body = HighPass(LowPassVarying(LowPassVarying(src, corner), corner), 55.0);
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
