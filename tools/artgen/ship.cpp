/*
 * Builds the ship once as a fixed list of polygons in ship-local coordinates, shifted into the
 * reference layout, and answers per-pixel questions about it. ShipCovers and ShipColour both go
 * through ShapeAt, which picks the front part at a point: hull first, then sails, then spars.
 * ShipColour paints any light disc first, then a dark base for the part plus a rim of moonlight on
 * edges that face the moon. ShipGlow reads the same light list to add their halo in the air.
 */
#include "ship.h"

#include "noise.h"
#include "sky.h"

#include <array>
#include <cmath>

namespace artgen {

namespace {

// Ship-local to reference layout: local (0, 0) is the picture's top-left corner at (687, 420).
Vec2 L(double x, double y) {
    return {kShipLeft + x, kShipTop + y};
}

enum class Part { Hull, Sail, Spar };

struct ShipShape {
    Polygon outline;
    Part part;
};

// A sail: a slightly bellied quadrilateral between two yards.
Polygon Sail(double cx, double top, double bottom, double halfTop, double halfBottom,
             double belly) {
    // The outline goes clockwise: the two top corners, down the right edge, then back up the left
    // edge, so the polygon never crosses itself.
    std::vector<Vec2> pts;
    pts.push_back(L(cx - halfTop, top));
    pts.push_back(L(cx + halfTop, top));
    const int steps = 6;
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double y = top + (bottom - top) * t;
        const double half = halfTop + (halfBottom - halfTop) * t;
        // sin(kPi * t) is 0 at both yards and 1 halfway, so at belly 1.6 the right edge bulges 1.6
        // px out mid-sail, while the left edge below moves only 0.64 px.
        pts.push_back(L(cx + half + belly * std::sin(kPi * t), y));
    }
    for (int i = steps; i >= 1; --i) {
        const double t = static_cast<double>(i) / steps;
        const double y = top + (bottom - top) * t;
        const double half = halfTop + (halfBottom - halfTop) * t;
        // The foot curves down a little in the middle.
        pts.push_back(L(cx - half + belly * 0.4 * std::sin(kPi * t), y));
    }
    return Polygon(pts);
}

// A rectangle `width` wide around segment a–b, with a and b in ship-local coordinates; n is the
// perpendicular at half the width.
Polygon Line(Vec2 a, Vec2 b, double width) {
    const Vec2 n = Normalized(Vec2{b.y - a.y, a.x - b.x}) * (width / 2);
    return Polygon({L(a.x + n.x, a.y + n.y), L(b.x + n.x, b.y + n.y), L(b.x - n.x, b.y - n.y),
                    L(a.x - n.x, a.y - n.y)});
}

// Built on first use and kept; ShapeAt relies on the order, because among overlapping sails the
// later one wins.
const std::vector<ShipShape>& Shapes() {
    static const std::vector<ShipShape> shapes = [] {
        std::vector<ShipShape> s;
        // Hull: raised stern at the left, the bow rising to the right.
        s.push_back({Polygon({L(9, 64.5), L(14, 64.5), L(15, 67.5), L(40, 68.8), L(70, 68.6),
                              L(86, 67.2), L(94, 63.5), L(95.5, 64.5), L(93, 69.5), L(89, 75),
                              L(83, 79.3), L(20, 79.3), L(13, 76.5), L(10.5, 71)}),
                     Part::Hull});
        // Masts, bowsprit, yards and gaff.
        s.push_back({Line({38, 68}, {38, 4}, 1.5), Part::Spar});
        s.push_back({Line({64, 68}, {64, 9}, 1.4), Part::Spar});
        s.push_back({Line({90, 65.5}, {102, 58}, 1.3), Part::Spar});
        s.push_back({Line({38, 24}, {15, 35}, 1.0), Part::Spar});
        s.push_back({Line({38, 60.5}, {11, 61.5}, 1.0), Part::Spar});
        // Square sails on both masts, largest at the bottom.
        s.push_back({Sail(38, 46, 62, 14, 16.5, 1.6), Part::Sail});
        s.push_back({Sail(38, 30, 44, 11.5, 13.5, 1.4), Part::Sail});
        s.push_back({Sail(38, 15, 28, 8.5, 10.5, 1.1), Part::Sail});
        s.push_back({Sail(64, 48, 62, 12.5, 14.5, 1.5), Part::Sail});
        s.push_back({Sail(64, 33, 46, 10, 12, 1.3), Part::Sail});
        s.push_back({Sail(64, 19, 31, 7.5, 9.5, 1.0), Part::Sail});
        // Jibs from the bowsprit to the foremast, and the spanker aft of the mainmast.
        s.push_back({Polygon({L(65, 13), L(100, 58.5), L(72, 60)}), Part::Sail});
        s.push_back({Polygon({L(65, 30), L(91, 64), L(70, 63.5)}), Part::Sail});
        s.push_back({Polygon({L(36.5, 25), L(16, 35.5), L(13, 60), L(36.5, 59.5)}), Part::Sail});
        // Pennant at the main top.
        s.push_back({Polygon({L(38, 3.5), L(48, 5.2), L(38, 7)}), Part::Sail});
        // Stays and shrouds.
        s.push_back({Line({38, 5}, {10, 64}, 0.6), Part::Spar});
        s.push_back({Line({64, 10}, {38, 14}, 0.5), Part::Spar});
        s.push_back({Line({38, 6}, {64, 11}, 0.5), Part::Spar});
        s.push_back({Line({64, 10}, {101, 58.5}, 0.6), Part::Spar});
        s.push_back({Line({38, 30}, {30, 67}, 0.5), Part::Spar});
        s.push_back({Line({38, 30}, {46, 67}, 0.5), Part::Spar});
        s.push_back({Line({64, 33}, {57, 67}, 0.5), Part::Spar});
        s.push_back({Line({64, 33}, {71, 67}, 0.5), Part::Spar});
        return s;
    }();
    return shapes;
}

// Scans every shape, since the hull may appear anywhere in the list and returns at once when hit.
const ShipShape* ShapeAt(Vec2 p) {
    const ShipShape* hit = nullptr;
    for (const ShipShape& s : Shapes())
        if (s.outline.Contains(p)) {
            // The hull is in front of everything else; otherwise sails over spars.
            if (s.part == Part::Hull) return &s;
            // A spar is kept only while nothing has been found; any sail replaces it.
            if (!hit || s.part == Part::Sail) hit = &s;
        }
    return hit;
}

Vec2 TowardsMoon(Vec2 p) {
    return Normalized(Vec2{kMoonX - p.x, kMoonY - p.y});
}

} // namespace

bool ShipCovers(Vec2 p) {
    // Cheap rejection with the 103 x 84 picture box before testing every polygon.
    if (p.x < kShipLeft || p.x > kShipLeft + 103 || p.y < kShipTop || p.y > kShipTop + 84)
        return false;
    return ShapeAt(p) != nullptr;
}

const std::vector<ShipLight>& ShipLights() {
    // The first two sit on the stern near the hull's left end, the third at its raised corner;
    // radiances are scaled past display white so their glow and streaks stay bright.
    static const std::vector<ShipLight> lights = {
        {L(16.5, 71.2), 0.9, FromDisplay(255, 196, 110) * 2.2},
        {L(21.5, 71.4), 0.9, FromDisplay(255, 184, 96) * 2.0},
        {L(9.5, 62.8), 0.8, FromDisplay(255, 210, 140) * 2.6},
    };
    return lights;
}

Rgb ShipColour(Vec2 p) {
    const ShipShape* s = ShapeAt(p);
    if (!s) return {};
    // Lights are flat discs painted over whatever part they lie on, with no shading.
    for (const ShipLight& l : ShipLights())
        if (Length(p - l.at) < l.radius) return l.radiance;
    const EdgeInfo edge = s->outline.Edge(p);
    const double inside = std::max(-edge.distance, 0.0);
    // Zero on edges turned away from the moon, 1 on an edge facing it directly.
    const double facing = std::max(0.0, Dot(edge.outward, TowardsMoon(p)));
    switch (s->part) {
    // The rim fades inward: on a directly facing edge the pale term is 0.25 at the edge and about
    // 0.09 at 0.7 px inside.
    case Part::Hull:
        return FromDisplay(9, 10, 14) +
               FromDisplay(200, 205, 215) * (0.25 * facing * std::exp(-inside / 0.7));
    case Part::Sail: {
        // Cloth lets a little moonlight through and catches it on the edges that face the moon.
        const double cloth = 1.0 + 0.15 * Noise2(p.x / 3.0, p.y / 5.0, 61);
        return FromDisplay(15, 17, 25) * cloth +
               FromDisplay(210, 214, 225) * (0.18 * facing * std::exp(-inside / 0.9));
    }
    // Spars get the flat colour below, with no rim light.
    case Part::Spar:
        break;
    }
    return FromDisplay(12, 12, 16);
}

Rgb ShipGlow(Vec2 p) {
    Rgb glow;
    for (const ShipLight& l : ShipLights()) {
        const double d = Length(p - l.at);
        // A tight halo over 2.2 px plus a faint wide one over 9 px: 0.056 of the radiance at a
        // light's centre, about 0.003 at 9 px away.
        glow += l.radiance * (0.05 * std::exp(-d / 2.2) + 0.006 * std::exp(-d / 9.0));
    }
    return glow;
}

} // namespace artgen
