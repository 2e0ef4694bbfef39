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
    quads_.resize(static_cast<size_t>(srcWidth) * 4);
    cache_.resize(n * static_cast<size_t>(std::max(rows_.taps, 1)));
    cachedRow_.assign(static_cast<size_t>(std::max(rows_.taps, 1)), -1);
    sums_.resize(n);
    out_.resize(n);
}

const std::uint16_t* SmoothScaler::Horizontal(int srcRow) {
    const size_t n = static_cast<size_t>(x1_ - x0_) * 4;
    const size_t slot = static_cast<size_t>(srcRow % rows_.taps);
    std::uint16_t* h = cache_.data() + slot * n;
    if (cachedRow_[slot] == srcRow) return h;
    cachedRow_[slot] = srcRow;

    read_(srcRow, source_.data());
    // Blue, green, red, coverage: the layout of 0x00RRGGBB in memory with the top byte as the
    // coverage. A keyed pixel is all zero.
    for (int x = 0; x < srcWidth_; ++x) {
        std::uint32_t p = source_[static_cast<size_t>(x)] & 0x00FFFFFFu;
        p = keyed_ && p == keyRgb_ ? 0u : (p | 0xFF000000u);
        std::memcpy(quads_.data() + static_cast<size_t>(x) * 4, &p, 4);
    }
    const int taps = columns_.taps;
    const std::uint8_t* q = quads_.data();
    const int count = x1_ - x0_;
    for (int c = 0; c < count; ++c) {
        const std::uint8_t* s = q + static_cast<size_t>(columns_.first[static_cast<size_t>(c)]) * 4;
        const std::uint16_t* w = columns_.weights.data() + static_cast<size_t>(c) * taps;
        std::uint16_t* d = h + static_cast<size_t>(c) * 4;
        if (taps == 1) {
            for (int k = 0; k < 4; ++k)
                d[k] = static_cast<std::uint16_t>(s[k] * 256);
        } else if (taps == 2) {
            for (int k = 0; k < 4; ++k)
                d[k] = static_cast<std::uint16_t>(s[k] * w[0] + s[4 + k] * w[1]);
        } else {
            for (int k = 0; k < 4; ++k) {
                unsigned acc = 0;
                for (int t = 0; t < taps; ++t)
                    acc += static_cast<unsigned>(s[t * 4 + k]) * w[t];
                d[k] = static_cast<std::uint16_t>(acc);
            }
        }
    }
    return h;
}

const std::uint8_t* SmoothScaler::Row(int y) {
    const size_t i = static_cast<size_t>(y - y0_);
    const int taps = rows_.taps;
    const int first = rows_.first[i];
    const std::uint16_t* w = rows_.weights.data() + i * static_cast<size_t>(taps);
    const size_t n = out_.size();
    std::fill(sums_.begin(), sums_.end(), 0u);
    for (int t = 0; t < taps; ++t) {
        if (w[t] == 0) continue;
        const std::uint16_t* h = Horizontal(first + t);
        const std::uint32_t v = w[t];
        for (size_t k = 0; k < n; ++k)
            sums_[k] += v * h[k];
    }
    if (!keyed_) {
        for (size_t k = 0; k < n; ++k)
            out_[k] = static_cast<std::uint8_t>((sums_[k] + 32768u) >> 16);
        return out_.data();
    }
    // The colour is the coverage-weighted mean of the picture pixels under this one.
    for (size_t p = 0; p < n; p += 4) {
        const std::uint64_t a = sums_[p + 3];
        out_[p + 3] = static_cast<std::uint8_t>((a + 32768u) >> 16);
        for (size_t k = 0; k < 3; ++k) {
            const std::uint64_t c = a == 0 ? 0 : (sums_[p + k] * std::uint64_t{255} + a / 2) / a;
            out_[p + k] = static_cast<std::uint8_t>(std::min<std::uint64_t>(c, 255));
        }
    }
    return out_.data();
}

} // namespace pixfmt
