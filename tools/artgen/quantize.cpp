/*
 * Reduces a picture to at most 256 palette colours by median cut. Distinct colours, minus an
 * optional key, are counted into one box. The box with the largest spread times the square root of
 * its pixel count is split at the pixel median of its widest channel, repeatedly, until the budget
 * is filled or nothing can split. Box means become the palette, after the key at entry 0, and each
 * pixel maps to the nearest entry by a weighted distance, memoised per colour.
 */
#include "quantize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace artgen {

namespace {

struct Box {
    std::vector<std::pair<Rgb8, int>> colours; // colour and pixel count
    int Pixels() const {
        int n = 0;
        for (const auto& c : colours)
            n += c.second;
        return n;
    }
    // The widest channel and its width.
    std::pair<int, int> Widest() const {
        std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
        for (const auto& [c, n] : colours) {
            const std::array<int, 3> v{c.r, c.g, c.b};
            for (size_t i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], v[i]);
                hi[i] = std::max(hi[i], v[i]);
            }
        }
        // Ties between channels go to the earlier one, red before green before blue.
        int best = 0;
        for (int i = 1; i < 3; ++i)
            if (hi[static_cast<size_t>(i)] - lo[static_cast<size_t>(i)] >
                hi[static_cast<size_t>(best)] - lo[static_cast<size_t>(best)])
                best = i;
        return {best, hi[static_cast<size_t>(best)] - lo[static_cast<size_t>(best)]};
    }
    Rgb8 Mean() const {
        // A count-weighted mean, rounded to nearest. Boxes are never empty, so n is positive.
        double r = 0, g = 0, b = 0, n = 0;
        for (const auto& [c, k] : colours) {
            r += c.r * k;
            g += c.g * k;
            b += c.b * k;
            n += k;
        }
        return {static_cast<std::uint8_t>(r / n + 0.5), static_cast<std::uint8_t>(g / n + 0.5),
                static_cast<std::uint8_t>(b / n + 0.5)};
    }
};

int Channel(Rgb8 c, int i) {
    return i == 0 ? c.r : i == 1 ? c.g : c.b;
}

int Distance(Rgb8 a, Rgb8 b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    // Green weighs most for the eye, blue least.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

} // namespace

IndexedPicture Quantize(const Picture& p, std::optional<Rgb8> key) {
    std::map<std::tuple<int, int, int>, int> counts;
    for (const Rgb8& c : p.px)
        if (!key || !(c == *key)) ++counts[{c.r, c.g, c.b}];
    Box all;
    for (const auto& [c, n] : counts)
        all.colours.push_back({Rgb8{static_cast<std::uint8_t>(std::get<0>(c)),
                                    static_cast<std::uint8_t>(std::get<1>(c)),
                                    static_cast<std::uint8_t>(std::get<2>(c))},
                               n});
    // One entry is reserved for the key when there is one. A picture made only of the key leaves
    // no boxes and a palette of just the key.
    const size_t budget = key ? 255 : 256;
    std::vector<Box> boxes;
    if (!all.colours.empty()) boxes.push_back(all);
    while (boxes.size() < budget) {
        // Split the box where a split helps most: many pixels spread over a wide range.
        size_t pick = boxes.size();
        double bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            // A box of one colour cannot be split. For example, a box 40 wide holding 100 pixels
            // scores 40 x 10 = 400. If no box can split, pick stays past the end and the loop
            // stops.
            if (boxes[i].colours.size() < 2) continue;
            const double score = static_cast<double>(boxes[i].Widest().second) *
                                 std::sqrt(static_cast<double>(boxes[i].Pixels()));
            if (score > bestScore) {
                bestScore = score;
                pick = i;
            }
        }
        if (pick == boxes.size()) break;
        Box& box = boxes[pick];
        const int ch = box.Widest().first;
        // Colours within a box are distinct, so breaking ties by full RGB fixes the result of the
        // unstable sort.
        std::sort(box.colours.begin(), box.colours.end(), [ch](const auto& a, const auto& b) {
            const int ca = Channel(a.first, ch), cb = Channel(b.first, ch);
            if (ca != cb) return ca < cb;
            return std::tie(a.first.r, a.first.g, a.first.b) <
                   std::tie(b.first.r, b.first.g, b.first.b);
        });
        const int half = box.Pixels() / 2;
        int seen = 0;
        // The cut stays between 1 and size - 1, so both halves keep at least one colour. Counts 5,
        // 3, 2, 10 give half 10; seen has only reached 8 when the loop ends at cut 3, so the lower
        // box gets three colours and the upper box the 10.
        size_t cut = 1;
        for (; cut < box.colours.size() - 1; ++cut) {
            seen += box.colours[cut - 1].second;
            if (seen >= half) break;
        }
        Box upper;
        upper.colours.assign(box.colours.begin() + static_cast<long>(cut), box.colours.end());
        box.colours.resize(cut);
        boxes.push_back(std::move(upper));
    }

    IndexedPicture out;
    out.w = p.w;
    out.h = p.h;
    if (key) out.palette.push_back(*key);
    for (const Box& b : boxes) {
        Rgb8 c = b.Mean();
        // A mean that happened to land on the key would vanish on screen.
        if (key && c == *key) c.g = static_cast<std::uint8_t>(c.g ^ 1);
        out.palette.push_back(c);
    }
    // Entry 0 holds only the key, so the search starts past it and no non-key pixel maps to index
    // 0.
    const size_t first = key ? 1 : 0;
    out.index.resize(p.px.size());
    std::map<std::tuple<int, int, int>, std::uint8_t> memo;
    for (size_t i = 0; i < p.px.size(); ++i) {
        const Rgb8 c = p.px[i];
        if (key && c == *key) {
            out.index[i] = 0;
            continue;
        }
        auto [it, fresh] = memo.try_emplace({c.r, c.g, c.b}, 0);
        if (fresh) {
            size_t best = first;
            for (size_t k = first; k < out.palette.size(); ++k)
                if (Distance(c, out.palette[k]) < Distance(c, out.palette[best])) best = k;
            it->second = static_cast<std::uint8_t>(best);
        }
        out.index[i] = it->second;
    }
    return out;
}

} // namespace artgen
