/*
 * Vector helpers, an indexed closed outline, two passes that reshape outlines, and the tapered
 * capsule distance. The Polygon constructor files each edge index twice: into horizontal bands for
 * the crossing test in Contains, and into square cells over the box padded by kReach for the
 * nearest-edge search in Edge. Edge calls Contains for its sign and again to orient the normal.
 */
#include "geometry.h"

#include "noise.h"

#include <algorithm>
#include <cmath>

namespace artgen {

double Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
double Length(Vec2 a) {
    return std::hypot(a.x, a.y);
}
Vec2 Normalized(Vec2 a) {
    const double l = Length(a);
    return l > 0 ? a * (1 / l) : Vec2{0, -1};
}

Polygon::Polygon(std::vector<Vec2> points) : points_(std::move(points)) {
    minX = minY = 1e9;
    maxX = maxY = -1e9;
    for (const Vec2& p : points_) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const size_t n = points_.size();
    // One band per kBand units of height, plus one; e.g. a height of 10 gives 10 / 4 = 2, so bands
    // 0 to 2.
    bands_.resize(static_cast<size_t>((maxY - minY) / kBand) + 1);
    // The grid spans the box widened by kReach on each side, so points just outside the shape
    // still find cells; e.g. width 100 gives (100 + 96) / 8 = 24, plus one, so 25 columns.
    cellCols_ = static_cast<int>((maxX - minX + 2 * kReach) / kCell) + 1;
    cellRows_ = static_cast<int>((maxY - minY + 2 * kReach) / kCell) + 1;
    cells_.resize(static_cast<size_t>(cellCols_ * cellRows_));
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = points_[i], b = points_[(i + 1) % n];
        const auto band0 = static_cast<size_t>((std::min(a.y, b.y) - minY) / kBand);
        const auto band1 = static_cast<size_t>((std::max(a.y, b.y) - minY) / kBand);
        // An edge goes into every band its y-range touches, so a ray at any y that the edge spans
        // meets the edge in that band's list.
        for (size_t k = band0; k <= band1 && k < bands_.size(); ++k)
            bands_[k].push_back(static_cast<int>(i));
        const int c0 = static_cast<int>((std::min(a.x, b.x) - minX + kReach) / kCell);
        const int c1 = static_cast<int>((std::max(a.x, b.x) - minX + kReach) / kCell);
        const int r0 = static_cast<int>((std::min(a.y, b.y) - minY + kReach) / kCell);
        const int r1 = static_cast<int>((std::max(a.y, b.y) - minY + kReach) / kCell);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                cells_[static_cast<size_t>(r * cellCols_ + c)].push_back(static_cast<int>(i));
    }
}

bool Polygon::Contains(Vec2 p) const {
    if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY) return false;
    bool inside = false;
    const size_t n = points_.size();
    const auto band = static_cast<size_t>((p.y - minY) / kBand);
    for (int i : bands_[std::min(band, bands_.size() - 1)]) {
        const Vec2 a = points_[static_cast<size_t>(i)],
                   b = points_[(static_cast<size_t>(i) + 1) % n];
        // The half-open test counts a shared vertex once and skips horizontal edges, so b.y - a.y
        // is never zero in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

EdgeInfo Polygon::Edge(Vec2 p) const {
    const bool inside = Contains(p);
    // Because best starts at kReach squared, only edges closer than kReach can win.
    double best = kReach * kReach;
    Vec2 bestDir{0, -1}, bestPoint = p;
    bool found = false;
    const size_t n = points_.size();
    // e.g. kReach 48 and kCell 8 give a span of 7, so up to 15 by 15 cells around p are searched.
    const int span = static_cast<int>(kReach / kCell) + 1;
    const int pc = static_cast<int>(std::floor((p.x - minX + kReach) / kCell));
    const int pr = static_cast<int>(std::floor((p.y - minY + kReach) / kCell));
    for (int r = std::max(pr - span, 0); r <= std::min(pr + span, cellRows_ - 1); ++r) {
        for (int c = std::max(pc - span, 0); c <= std::min(pc + span, cellCols_ - 1); ++c) {
            for (int i : cells_[static_cast<size_t>(r * cellCols_ + c)]) {
                const Vec2 a = points_[static_cast<size_t>(i)];
                const Vec2 b = points_[(static_cast<size_t>(i) + 1) % n];
                const Vec2 ab = b - a;
                const double len2 = Dot(ab, ab);
                // t projects p onto the segment, clamped to its ends; a zero-length edge uses its
                // start point.
                const double t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
                const Vec2 c = a + ab * t;
                const Vec2 d = p - c;
                const double dist2 = Dot(d, d);
                if (dist2 < best) {
                    best = dist2;
                    bestPoint = c;
                    bestDir = Normalized(Vec2{ab.y, -ab.x});
                    found = true;
                }
            }
        }
    }
    EdgeInfo info;
    const double dist = std::sqrt(best);
    info.distance = inside ? -dist : dist;
    if (!found) {
        info.outward = {0, -1};
        return info;
    }
    // The edge's own normal may point either way; make it point out of the shape: a step along
    // it from the nearest edge point must leave the shape.
    info.outward = Contains(bestPoint + bestDir * 0.05) ? bestDir * -1 : bestDir;
    return info;
}

// Each pass turns every edge into its quarter and three-quarter points, doubling the count; e.g. a
// square has 16 points after 2 passes.
std::vector<Vec2> RoundCorners(const std::vector<Vec2>& points, int passes) {
    std::vector<Vec2> cur = points;
    for (int k = 0; k < passes; ++k) {
        std::vector<Vec2> next;
        const size_t n = cur.size();
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = cur[i], b = cur[(i + 1) % n];
            next.push_back(a * 0.75 + b * 0.25);
            next.push_back(a * 0.25 + b * 0.75);
        }
        cur = std::move(next);
    }
    return cur;
}

std::vector<Vec2> Roughen(const std::vector<Vec2>& points, double step, double amplitude,
                          double wavelength, unsigned seed) {
    std::vector<Vec2> out;
    double walked = 0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2 a = points[i], b = points[(i + 1) % n];
        const double len = Length(b - a);
        // e.g. a 10-unit edge with step 3 gives 4 pieces at t = 0, 0.25, 0.5 and 0.75; the end
        // point is the first point of the next edge.
        const int pieces = std::max(1, static_cast<int>(std::ceil(len / step)));
        const Vec2 normal = Normalized(Vec2{(b - a).y, -(b - a).x});
        for (int k = 0; k < pieces; ++k) {
            const double t = static_cast<double>(k) / pieces;
            // The noise input is the distance walked along the whole outline, not along one edge,
            // so it carries on across corners.
            const double s = walked + t * len;
            const double offset = amplitude * Fbm2(s / wavelength, 0.37, 3, 0.5, seed);
            out.push_back(a + (b - a) * t + normal * offset);
        }
        walked += len;
    }
    return out;
}

double Limb::Distance(Vec2 p) const {
    const Vec2 ab = b - a;
    const double len2 = Dot(ab, ab);
    const double t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    // e.g. ra 4, rb 2 and t 0.5 give a radius of 3, so a point 5 from the axis at that spot is at
    // distance 2.
    return Length(p - (a + ab * t)) - (ra + (rb - ra) * t);
}

} // namespace artgen
