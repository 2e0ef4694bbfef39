/*
 * Prints loop-joint measurements to standard output. For a frame strip, it sets the mean
 * difference between neighbouring frames beside the difference across the wrap. For the sound, it
 * reads the decoded MP3 from seekSamples on and compares it sample by sample with the synthesised
 * PCM.
 */
#include "loop_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace artgen {

namespace {

// Mean absolute difference per channel between two frames of a strip.
double FrameDifference(const Picture& strip, int frameHeight, int a, int b) {
    // Frames are stacked vertically, so frame a starts at row a * frameHeight; the sum is divided
    // by channels times pixels, giving a value from 0 to 255.
    double sum = 0;
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < strip.w; ++x) {
            const Rgb8 p = strip.At(x, a * frameHeight + y), q = strip.At(x, b * frameHeight + y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * frameHeight * strip.w);
}

} // namespace

void ReportWaterLoop(const char* name, const Picture& strip, int frameHeight) {
    double neighbours = 0;
    const int frames = strip.h / frameHeight;
    for (int f = 0; f + 1 < frames; ++f)
        neighbours += FrameDifference(strip, frameHeight, f, f + 1);
    // e.g. 28 frames give 27 neighbouring pairs; the wrap pair from 27 to 0 is printed separately.
    neighbours /= frames - 1;
    std::printf("%-15s mean |frame f - f+1| = %.3f, |frame %d - 0| = %.3f\n", name, neighbours,
                frames - 1, FrameDifference(strip, frameHeight, frames - 1, 0));
}

void ReportSoundLoop(const std::vector<std::int16_t>& pcm, const EncodedLoop& loop) {
    const std::vector<std::int16_t> decoded = DecodeMp3(loop.mp3);
    // pcm is interleaved stereo, so n counts sample frames; at(i) is shifted by the measured codec
    // delay so that it lines up with source(i).
    const size_t n = pcm.size() / 2;
    for (size_t ch = 0; ch < 2; ++ch) {
        auto at = [&](size_t i) {
            return static_cast<double>(
                decoded[(static_cast<size_t>(loop.seekSamples) + i) * 2 + ch]);
        };
        auto source = [&](size_t i) { return static_cast<double>(pcm[i * 2 + ch]); };
        std::vector<double> steps;
        double mean = 0, error = 0, signal = 0;
        for (size_t i = 1; i < n; ++i) {
            steps.push_back(std::abs(at(i) - at(i - 1)));
            mean += steps.back();
        }
        mean /= static_cast<double>(steps.size());
        for (size_t i = 0; i < n; ++i) {
            error += (at(i) - source(i)) * (at(i) - source(i));
            signal += source(i) * source(i);
        }
        // A loop whose ends were coded out of silence would show it in its first and last frames.
        double edgeError = 0, edgeSignal = 0;
        for (size_t i = 0; i < 1152; ++i)
            for (size_t k : {i, n - 1 - i}) {
                edgeError += (at(k) - source(k)) * (at(k) - source(k));
                edgeSignal += source(k) * source(k);
            }
        // wrap is the jump heard as playback returns from the last sample to the first; below
        // counts the ordinary steps smaller than it.
        const double wrap = std::abs(at(0) - at(n - 1));
        const auto below =
            std::count_if(steps.begin(), steps.end(), [wrap](double v) { return v < wrap; });
        // Sorting gives the 99th percentile as index size * 99 / 100; e.g. 1000 steps give index
        // 990.
        std::sort(steps.begin(), steps.end());
        std::printf("sound %s: step at the wrap %.0f (synthesised %.0f), larger than %.0f%% of all "
                    "steps; mean step %.1f, 99th percentile %.0f; coding SNR %.1f dB overall, "
                    "%.1f dB at the ends\n",
                    ch == 0 ? "left " : "right", wrap, std::abs(source(0) - source(n - 1)),
                    100.0 * static_cast<double>(below) / static_cast<double>(steps.size()), mean,
                    steps[steps.size() * 99 / 100], 10 * std::log10(signal / error),
                    10 * std::log10(edgeSignal / edgeError));
    }
    std::printf("sound: seek samples (the codec's delay, measured) %d, %zu bytes of MP3\n",
                loop.seekSamples, loop.mp3.size());
}

} // namespace artgen
