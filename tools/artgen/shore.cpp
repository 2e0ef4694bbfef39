#include "shore.h"

#include "noise.h"
#include "sky.h"

#include <array>
#include <cmath>

namespace artgen {

namespace {

// Drawn by hand, then weathered. Top: a boulder at the left edge, then the flat top where the
// figure sits; right: a stepped face falling into the sea and a lower ledge near the viewer. The
// outline runs far past the picture's left and bottom edges so that no rounding reaches into it;
// it leaves the far water free right of x = 309 at the horizon and reaches past x = 322
// everywhere below y = 589, with margins to spare at 800 x 600 where the picture is shrunk.
Polygon MakeShoreRock() {
    const std::vector<Vec2> drawn = {
        {-60, 445}, {-8, 440},  {6, 433},   {20, 427},  {34, 425},  {47, 429},  {58, 433},
        {66, 441},  {78, 447},  {92, 452},  {104, 459}, {118, 463}, {132, 468}, {150, 470},
        {175, 471}, {205, 472}, {240, 473}, {262, 473}, {282, 475}, {294, 479}, {301, 486},
        {306, 494}, {309, 503}, {312, 513}, {317, 517}, {319, 525}, {318, 537}, {320, 552},
        {322, 566}, {325, 580}, {327, 592}, {331, 608}, {333, 622}, {337, 633}, {348, 639},
        {360, 646}, {371, 655}, {380, 667}, {387, 680}, {393, 696}, {398, 712}, {402, 730},
        {406, 752}, {412, 790}, {420, 860}, {-60, 860}};
    const std::vector<Vec2> coarse = Roughen(RoundCorners(drawn, 1), 3.0, 2.2, 13.0, 23);
    return Polygon(Roughen(coarse, 1.0, 0.7, 3.0, 29));
}

// Where the screen is wider or taller than the picture the rock goes on: to the left, a lower
// ridge with a second boulder, and below, the rock's face falling on towards the viewer. It lies
// outside the 4:3 picture but for where it tucks under the rock above (x -60 to 404, y 444 to
// 835), so the 4:3 pictures stay as they were; it also fills the rock's rounded-off corner at
// (-60, 860), which only a tall screen shows.
Polygon MakeRockBeyond() {
    const std::vector<Vec2> drawn = {
        {-20, 447},  {-45, 444.5}, {-62, 445},  {-95, 441},  {-130, 436},  {-170, 428},
        {-205, 419}, {-240, 414},  {-275, 416}, {-305, 424}, {-335, 433},  {-370, 438},
        {-410, 435}, {-450, 430},  {-490, 433}, {-560, 437}, {-560, 1460}, {560, 1460},
        {536, 1370}, {514, 1280},  {494, 1190}, {474, 1100}, {456, 1020},  {441, 950},
        {429, 890},  {421, 862},   {404, 835},  {70, 835},   {70, 780},    {-30, 780}};
    const std::vector<Vec2> coarse = Roughen(RoundCorners(drawn, 1), 3.0, 2.2, 13.0, 59);
    return Polygon(Roughen(coarse, 1.0, 0.7, 3.0, 61));
}

const Polygon& RockBeyond() {
    static const Polygon rock = MakeRockBeyond();
    return rock;
}

// Signed distance to the edge of the rock and its continuation together (negative inside).
double RockDistance(Vec2 p) {
    return std::min(ShoreRock().Edge(p).distance, RockBeyond().Edge(p).distance);
}

// The figure: a person sitting with the knees drawn up and the arms around them, facing right
// towards the moon and the sea. Limbs melt into each other (smooth union) like a body does.
struct Part {
    Limb limb;
    double blend; // how softly it joins what was drawn before
};
const std::array<Part, 14>& FigureParts() {
    static const std::array<Part, 14> parts = {{
        {{{212, 462}, {222, 463}, 11.5, 11.0}, 0},         // seat, sunk into the rock
        {{{216, 452}, {229, 405}, 13.5, 12.5}, 5},         // back and chest, leaning forward
        {{{225, 403}, {233, 401}, 12.5, 12.0}, 4},         // shoulders
        {{{235, 394}, {238, 384}, 6.3, 5.8}, 3},           // neck
        {{{239, 370}, {240, 372}, 10.5, 10.5}, 3},         // head
        {{{235, 367}, {233, 376}, 10.5, 7.5}, 2.5},        // hair over the back of the head
        {{{249.5, 369.5}, {250.5, 371.5}, 1.8, 1.4}, 1.5}, // nose
        {{{245, 377}, {247.5, 379}, 4.6, 3.0}, 2.5},       // chin
        {{{219, 456}, {254, 421}, 11.0, 8.2}, 4},          // thigh
        {{{255, 420}, {262, 466}, 7.8, 5.2}, 3},           // shin
        {{{260, 469}, {274, 471}, 4.6, 3.6}, 2},           // foot on the rock
        {{{231, 405}, {245, 432}, 6.4, 5.4}, 3},           // upper arm
        {{{245, 432}, {262, 431}, 5.4, 4.6}, 3},           // forearm round the shins
        {{{262, 431}, {266, 432}, 4.8, 4.8}, 2},           // hands
    }};
    return parts;
}

// Polynomial smooth minimum: the union of two shapes with the seam rounded over `k` pixels.
double SmoothMin(double a, double b, double k) {
    if (k <= 0) return std::min(a, b);
    const double h = std::max(k - std::abs(a - b), 0.0) / k;
    return std::min(a, b) - h * h * k * 0.25;
}

double FigureDistance(Vec2 p) {
    // Far from the figure nothing needs the exact value.
    if (p.x < 180 || p.x > 300 || p.y < 340 || p.y > 490) return 30;
    double d = 1e9;
    for (const Part& part : FigureParts())
        d = SmoothMin(d, part.limb.Distance(p), part.blend);
    return d;
}

Vec2 TowardsMoon(Vec2 p) {
    return Normalized(Vec2{kMoonX - p.x, kMoonY - p.y});
}

const Rgb kMoonlight = FromDisplay(225, 228, 236);
// Moonlight grazing an edge, against the warmer dark of the stone: cool, and faint.
const Rgb kRimLight = FromDisplay(150, 172, 225);

// Light on an edge that faces the moon: we look at the dark side of everything here, so only the
// rims catch the light, and only where the edge's small bumps turn towards it.
double Rim(double inside, Vec2 outward, Vec2 p, double width) {
    const double facing = std::max(0.0, Dot(outward, TowardsMoon(p)));
    const double broken = Smoothstep(-0.15, 0.35, Fbm2(p.x / 5.0, p.y / 5.0, 2, 0.5, 45));
    return std::pow(facing, 1.6) * std::exp(-inside / width) * 0.17 * broken;
}

// The outward direction of a shape at p, from the slope of its signed distance measured `step`
// pixels apart: smoother than the direction of the nearest edge piece.
template <typename Distance> Vec2 Outward(const Distance& distance, Vec2 p, double step) {
    return Normalized(Vec2{distance({p.x + step, p.y}) - distance({p.x - step, p.y}),
                           distance({p.x, p.y + step}) - distance({p.x, p.y - step})});
}

Polygon MakeFlatRock(const std::vector<Vec2>& drawn, unsigned seed) {
    return Polygon(Roughen(RoundCorners(drawn, 1), 1.0, 0.45, 4.0, seed));
}

const std::array<Polygon, kFlatRockCount>& FlatRocks() {
    static const std::array<Polygon, kFlatRockCount> rocks = {
        MakeFlatRock({{355, 517.6},
                      {359, 515},
                      {365, 513.4},
                      {371, 514.2},
                      {377, 512.4},
                      {385, 511.8},
                      {392, 513.2},
                      {399, 512.4},
                      {407, 513.8},
                      {414, 515.2},
                      {420, 517.6}},
                     31),
        MakeFlatRock({{463, 558.5},
                      {468, 555},
                      {476, 553.8},
                      {484, 551.2},
                      {493, 551.8},
                      {502, 550.2},
                      {512, 551.4},
                      {523, 550.6},
                      {533, 552.4},
                      {544, 552},
                      {553, 554.6},
                      {562, 558.5}},
                     37),
    };
    return rocks;
}

} // namespace

const Polygon& ShoreRock() {
    static const Polygon rock = MakeShoreRock();
    return rock;
}

bool ForegroundCovers(Vec2 p) {
    return ShoreRock().Contains(p) || FigureDistance(p) < 0 || RockBeyond().Contains(p);
}

Rgb ForegroundColour(Vec2 p) {
    const double fig = FigureDistance(p);
    if (fig < 0) {
        const Rgb body = FromDisplay(6, 6, 9);
        if (fig < -4) return body;
        return body + kRimLight * Rim(-fig, Outward(FigureDistance, p, 0.7), p, 0.5);
    }
    const double inside = std::max(-RockDistance(p), 0.0);
    // Dark weathered stone: broad patches, grain, and a few cracks.
    const double patches = Fbm2(p.x / 55.0, p.y / 40.0, 3, 0.5, 41);
    const double grain = Fbm2(p.x / 6.0, p.y / 5.0, 3, 0.55, 43);
    const double crackField = std::abs(Fbm2(p.x / 70.0, p.y / 45.0, 4, 0.5, 47));
    const double crack = Smoothstep(0.05, 0.0, crackField) * Smoothstep(0, 30, inside);
    double shade = 1.0 + 0.35 * patches + 0.18 * grain - 0.45 * crack;
    // Skylight on the top of the rock, fading towards its foot.
    shade *= 1.0 + 0.5 * std::exp(-(p.y - 430) / 120.0);
    const Rgb stone = FromDisplay(10, 11, 15) * std::max(shade, 0.2);
    if (inside > 8) return stone;
    return stone + kRimLight * Rim(inside, Outward(RockDistance, p, 1.5), p, 0.55);
}

const Polygon* FlatRockAt(Vec2 p) {
    for (const Polygon& r : FlatRocks())
        if (r.Contains(p)) return &r;
    return nullptr;
}

const Polygon& FlatRock(int i) {
    return FlatRocks()[static_cast<size_t>(i)];
}

Rgb FlatRockColour(Vec2 p, const Polygon& rock) {
    const EdgeInfo edge = rock.Edge(p);
    const double inside = std::max(-edge.distance, 0.0);
    const double grain = Fbm2(p.x / 4.0, p.y / 2.0, 2, 0.5, 53);
    const Rgb stone = FromDisplay(8, 9, 13) * (1.0 + 0.2 * grain);
    // The wet top catches the moon a little more than the big rock does.
    const double top = std::max(0.0, -edge.outward.y);
    return stone + kMoonlight * (std::exp(-inside / 0.7) * 0.2 * top);
}

} // namespace artgen
