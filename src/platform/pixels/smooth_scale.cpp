// Separable filtering: every source row that is needed is filtered across once into 16-bit sums
// (weights in 1/256), kept while destination rows still use it, and the destination rows are
// blended down from those. Colours and coverage go through the same sums as four channels; a
// keyed picture's colours are weighted by their coverage, so the key colour contributes nothing.
#include "platform/pixels/smooth_scale.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pixfmt {

namespace {

constexpr int kMaxFastTaps = 2;

using Taps = std::vector<std::pair<int, int>>; // source index, weight in 1/256

// Enlarging (or 1:1): the two source pixels around the destination pixel's centre.
Taps Bilinear(std::int64_t i, std::int64_t dst, std::int64_t src) {
    const std::int64_t pos = ((2 * i + 1) * src * 256) / (2 * dst) - 128;
    std::int64_t s0 = pos <= 0 ? 0 : pos / 256;
    int f = pos <= 0 ? 0 : static_cast<int>(pos % 256);
    if (s0 >= src - 1) {
        s0 = src - 1;
        f = 0;
    }
    Taps taps{{static_cast<int>(s0), 256 - f}};
    if (f > 0) taps.emplace_back(static_cast<int>(s0 + 1), f);
    return taps;
}

// Shrinking: the source pixels under the destination pixel, each by the part of it covered.
Taps Area(std::int64_t i, std::int64_t dst, std::int64_t src) {
    Taps taps;
    const std::int64_t from = i * src, to = (i + 1) * src;
    int sum = 0;
    size_t largest = 0;
    for (std::int64_t j = from / dst; j * dst < to; ++j) {
        const std::int64_t w = std::min(to, (j + 1) * dst) - std::max(from, j * dst);
        const int w256 = static_cast<int>((w * 256 + src / 2) / src);
        if (!taps.empty() && w256 > taps[largest].second) largest = taps.size();
        taps.emplace_back(static_cast<int>(j), w256);
        sum += w256;
    }
    // Rounding may leave the weights a little off 256: the largest takes the difference.
    taps[largest].second += 256 - sum;
    return taps;
}

} // namespace

AxisFilter MakeAxisFilter(int from, int to, int dstLength, int srcLength) {
    AxisFilter f;
    std::vector<Taps> all;
    all.reserve(static_cast<size_t>(std::max(0, to - from)));
    for (int i = from; i < to; ++i) {
        all.push_back(dstLength >= srcLength ? Bilinear(i, dstLength, srcLength)
                                             : Area(i, dstLength, srcLength));
        f.taps = std::max(f.taps, static_cast<int>(all.back().size()));
    }
    f.first.reserve(all.size());
    f.weights.assign(all.size() * static_cast<size_t>(f.taps), 0);
    for (size_t i = 0; i < all.size(); ++i) {
        // Every index gets the same number of taps; near the end they start early, with zeros.
        const int first = std::min(all[i].front().first, srcLength - f.taps);
        f.first.push_back(first);
        for (auto [s, w] : all[i])
            f.weights[i * static_cast<size_t>(f.taps) + static_cast<size_t>(s - first)] =
                static_cast<std::uint16_t>(w);
    }
    return f;
}

SmoothScaler::SmoothScaler(SourceRowReader read, int srcWidth, int srcHeight, int dstWidth,
                           int dstHeight, int x0, int x1, int y0, int y1, bool keyed,
                           std::uint32_t keyRgb)
    : read_(std::move(read)), srcWidth_(srcWidth), x0_(x0), x1_(x1), y0_(y0), keyed_(keyed),
      keyRgb_(keyRgb & 0x00FFFFFFu), columns_(MakeAxisFilter(x0, x1, dstWidth, srcWidth)),
      rows_(MakeAxisFilter(y0, y1, dstHeight, srcHeight)) {
    const size_t n = static_cast<size_t>(x1 - x0) * 4;
    source_.resize(static_cast<size_t>(srcWidth));
    cache_.resize(n * static_cast<size_t>(std::max(rows_.taps, 1)));
    cachedRow_.assign(static_cast<size_t>(std::max(rows_.taps, 1)), -1);
    sums_.resize(n);
    out_.resize(n);
}

const std::uint16_t* SmoothScaler::Horizontal(int srcRow) {
    const size_t n = static_cast<size_t>(x1_ - x0_) * 4;
    const size_t slot = static_cast<size_t>(srcRow % rows_.taps);
    std::uint16_t* const h = cache_.data() + slot * n;
    if (cachedRow_[slot] == srcRow) return h;
    cachedRow_[slot] = srcRow;

    read_(srcRow, source_.data());
    // Blue, green, red, coverage: 0x00RRGGBB with the top byte as the coverage. A keyed pixel is
    // all zero.
    std::uint32_t* const q = source_.data();
    if (keyed_) {
        for (int x = 0; x < srcWidth_; ++x) {
            const std::uint32_t p = q[x] & 0x00FFFFFFu;
            q[x] = p == keyRgb_ ? 0u : (p | 0xFF000000u);
        }
    } else {
        for (int x = 0; x < srcWidth_; ++x)
            q[x] |= 0xFF000000u;
    }
    // Two channels at a time in 16-bit lanes of one word (blue and red, green and coverage): a
    // channel times weights adding up to 256 stays below 65536.
    const int taps = columns_.taps;
    const int count = x1_ - x0_;
    const int* const first = columns_.first.data();
    const std::uint16_t* const weights = columns_.weights.data();
    auto put = [h](int c, std::uint32_t br, std::uint32_t ga) {
        std::uint16_t* d = h + static_cast<size_t>(c) * 4;
        d[0] = static_cast<std::uint16_t>(br);
        d[1] = static_cast<std::uint16_t>(ga);
        d[2] = static_cast<std::uint16_t>(br >> 16);
        d[3] = static_cast<std::uint16_t>(ga >> 16);
    };
    if (taps == 2) {
        // Enlarging, the usual case at large modes.
        for (int c = 0; c < count; ++c) {
            const std::uint32_t p0 = q[first[c]], p1 = q[first[c] + 1];
            const std::uint32_t w0 = weights[2 * c], w1 = weights[2 * c + 1];
            put(c, (p0 & 0x00FF00FFu) * w0 + (p1 & 0x00FF00FFu) * w1,
                ((p0 >> 8) & 0x00FF00FFu) * w0 + ((p1 >> 8) & 0x00FF00FFu) * w1);
        }
        return h;
    }
    for (int c = 0; c < count; ++c) {
        const std::uint32_t* src = q + first[c];
        const std::uint16_t* w = weights + static_cast<size_t>(c) * static_cast<size_t>(taps);
        std::uint32_t br = 0, ga = 0;
        for (int t = 0; t < taps; ++t) {
            br += (src[t] & 0x00FF00FFu) * w[t];
            ga += ((src[t] >> 8) & 0x00FF00FFu) * w[t];
        }
        put(c, br, ga);
    }
    return h;
}

const std::uint8_t* SmoothScaler::Row(int y) {
    const size_t i = static_cast<size_t>(y - y0_);
    const int taps = rows_.taps;
    const int first = rows_.first[i];
    const std::uint16_t* w = rows_.weights.data() + i * static_cast<size_t>(taps);
    const size_t n = out_.size();
    // The rows that count, and their weights.
    const std::uint16_t* rows[kMaxFastTaps];
    std::uint32_t v[kMaxFastTaps];
    int used = 0;
    for (int t = 0; t < taps && used <= 2; ++t) {
        if (w[t] == 0) continue;
        if (used < 2) {
            rows[used] = Horizontal(first + t);
            v[used] = w[t];
        }
        ++used;
    }
    std::uint8_t* __restrict out = out_.data();
    if (!keyed_ && used == 1) {
        // A whole weight of 256 on one row.
        const std::uint16_t* __restrict h0 = rows[0];
        for (size_t k = 0; k < n; ++k)
            out[k] = static_cast<std::uint8_t>((h0[k] + 128u) >> 8);
        return out;
    }
    if (!keyed_ && used == 2) {
        // Both weights are below 256 here: each row's share is the high half of a 16-bit product
        // (what the vector units multiply fastest), a rounding of at most 2/256 of a level.
        const std::uint16_t* __restrict h0 = rows[0];
        const std::uint16_t* __restrict h1 = rows[1];
        const std::uint16_t v0 = static_cast<std::uint16_t>(v[0] << 8);
        const std::uint16_t v1 = static_cast<std::uint16_t>(v[1] << 8);
        for (size_t k = 0; k < n; ++k) {
            const std::uint16_t a =
                static_cast<std::uint16_t>((std::uint32_t{h0[k]} * std::uint32_t{v0}) >> 16);
            const std::uint16_t b =
                static_cast<std::uint16_t>((std::uint32_t{h1[k]} * std::uint32_t{v1}) >> 16);
            out[k] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(a + b + 128u) >> 8);
        }
        return out;
    }
    std::uint32_t* __restrict sums = sums_.data();
    std::fill(sums, sums + n, 0u);
    for (int t = 0; t < taps; ++t) {
        if (w[t] == 0) continue;
        const std::uint16_t* __restrict h = Horizontal(first + t);
        const std::uint32_t wt = w[t];
        for (size_t k = 0; k < n; ++k)
            sums[k] += wt * h[k];
    }
    if (!keyed_) {
        for (size_t k = 0; k < n; ++k)
            out[k] = static_cast<std::uint8_t>((sums[k] + 32768u) >> 16);
        return out;
    }
    // The colour is the coverage-weighted mean of the picture pixels under this one.
    for (size_t p = 0; p < n; p += 4) {
        const std::uint64_t a = sums[p + 3];
        out[p + 3] = static_cast<std::uint8_t>((a + 32768u) >> 16);
        for (size_t k = 0; k < 3; ++k) {
            const std::uint64_t c = a == 0 ? 0 : (sums[p + k] * std::uint64_t{255} + a / 2) / a;
            out[p + k] = static_cast<std::uint8_t>(std::min<std::uint64_t>(c, 255));
        }
    }
    return out;
}

} // namespace pixfmt
