// Shapes the painting is built from: outlines (closed polygons) and limbs (capsules whose radius
// changes along their length), with what shading needs from them: inside or not, the distance to
// the edge and the direction the edge faces.
#pragma once

#include <vector>

namespace artgen {

struct Vec2 {
    double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, double s) {
    return {a.x * s, a.y * s};
}
double Dot(Vec2 a, Vec2 b);
double Length(Vec2 a);
Vec2 Normalized(Vec2 a);

// The distance from a point to the edge of a shape and the outward direction of the nearest edge.
struct EdgeInfo {
    double distance = 1e9; // positive outside, negative inside
    Vec2 outward;          // unit vector
};

// A closed outline. Its edges are filed by horizontal band and by square cell, so that asking
// about one point looks at a handful of edges, not at the thousand a weathered outline has.
class Polygon {
  public:
    Polygon() = default;
    explicit Polygon(std::vector<Vec2> points);
    bool Contains(Vec2 p) const;
    // Edges further away than kReach are not looked for: a point that far from the outline gets
    // distance kReach (with its sign) and an upward normal.
    static constexpr double kReach = 48;
    EdgeInfo Edge(Vec2 p) const;
    // Bounding box, for quick rejection.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;

  private:
    static constexpr double kBand = 4;
    static constexpr double kCell = 8;
    std::vector<Vec2> points_;
    std::vector<std::vector<int>> bands_; // edges crossing each horizontal band
    std::vector<std::vector<int>> cells_; // edges near each square cell
    int cellCols_ = 0, cellRows_ = 0;
};

// Rounds the corners of a closed outline (Chaikin's corner cutting), `passes` times.
std::vector<Vec2> RoundCorners(const std::vector<Vec2>& points, int passes);
// Splits every edge into pieces no longer than `step` and moves each new point along the edge's
// normal by `amplitude` times a smooth noise of the distance walked, so a drawn outline becomes a
// weathered one.
std::vector<Vec2> Roughen(const std::vector<Vec2>& points, double step, double amplitude,
                          double wavelength, unsigned seed);

// A limb: a segment from a to b, radius ra at a and rb at b. Distance is signed (negative inside).
struct Limb {
    Vec2 a, b;
    double ra, rb;
    double Distance(Vec2 p) const;
};

} // namespace artgen
