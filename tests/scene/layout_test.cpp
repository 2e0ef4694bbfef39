#include "platform/crt/crt_random.h"
#include "scene/SceneLayout.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using scene::Place;

struct ModeCase {
    int width, height;
    Place ground, lowWater, hiLeft, hiRight, mask, ship, star0;
};

// The placements of the four modes the settings dialog offers, as the art was laid out for them.
const ModeCase kModes[] = {
    {800,
     600,
     {0, 0, 800, 400},
     {247, 460, 553, 139},
     {206, 392, 421, 69},
     {626, 392, 174, 69},
     {0, 185, 394, 414},
     {538, 328, 80, 65},
     {280, 12, 5, 5}},
    {1024,
     768,
     {0, 0, 1024, 513},
     {316, 588, 707, 177},
     {263, 501, 538, 88},
     {801, 501, 222, 88},
     {0, 237, 505, 531},
     {687, 420, 103, 84},
     {359, 16, 5, 5}},
    {1152,
     864,
     {0, 0, 1152, 577},
     {355, 662, 796, 200},
     {296, 564, 606, 99},
     {901, 564, 250, 99},
     {0, 266, 568, 597},
     {775, 472, 115, 94},
     {403, 18, 5, 5}},
    {1280,
     1024,
     {0, 0, 1280, 684},
     {395, 785, 884, 237},
     {329, 669, 673, 117},
     {1001, 669, 278, 117},
     {0, 316, 631, 708},
     {858, 560, 128, 112},
     {448, 21, 5, 5}},
};

TEST(SceneLayout, PlacesEverySpriteOfTheOfferedModes) {
    for (const ModeCase& m : kModes) {
        SCOPED_TRACE(testing::Message() << m.width << "x" << m.height);
        const scene::SceneLayout l = scene::ComputeLayout(m.width, m.height);
        EXPECT_EQ(l.ground, m.ground);
        EXPECT_EQ(l.lowWater, m.lowWater);
        EXPECT_EQ(l.hiLeft, m.hiLeft);
        EXPECT_EQ(l.hiRight, m.hiRight);
        EXPECT_EQ(l.mask, m.mask);
        EXPECT_EQ(l.ship, m.ship);
        EXPECT_EQ(scene::StarPlace(0, m.width, m.height), m.star0);
    }
}

TEST(SceneLayout, WideModesUseTheSameFormulasWithoutLetterboxing) {
    // 1920 × 1080: 1920·689/1024 = 1291.8 → 1291; 1080·513/768 = 721.4 → 721.
    const scene::SceneLayout l = scene::ComputeLayout(1920, 1080);
    EXPECT_EQ(l.ground, (Place{0, 0, 1920, 721}));
    EXPECT_EQ(l.ship, (Place{1291, 590, 193, 118}));
    EXPECT_EQ(l.mask, (Place{0, 333, 946, 746}));
    // The silhouette ends on the bottom row, as at every 4:3 mode.
    EXPECT_EQ(l.mask.y + l.mask.height, 1079);
    EXPECT_EQ(l.lowWater, (Place{592, 828, 1327, 250}));
    // The last star of the chart (728/1024, 85/768).
    EXPECT_EQ(scene::StarPlace(69, 1920, 1080), (Place{1365, 119, 5, 5}));
}

TEST(SceneLayout, StarChartKeepsTheBrightKindsRare) {
    std::array<int, 6> perKind{};
    for (int k : scene::StarKind)
        ++perKind.at(k);
    EXPECT_EQ(perKind, (std::array<int, 6>{1, 1, 3, 12, 10, 43}));
    EXPECT_EQ(scene::StarX[69], 728);
    EXPECT_EQ(scene::StarY[69], 85);
    EXPECT_EQ(scene::StarKind[47], 0);
}

TEST(CrtRandom, FollowsTheRunTimesGeneratorAndDiscardsTheFirstDraw) {
    // state' = state × 22695477 + 1, result = bits 16..30; seeding draws once.
    const struct {
        unsigned seed;
        std::array<int, 5> first;
    } cases[] = {
        {0, {346, 130, 10982, 1090, 11656}},
        {1, {130, 10982, 1090, 11656, 7117}},
        {1700000000, {27381, 8621, 85, 10834, 17333}},
    };
    for (const auto& c : cases) {
        crt::srand(c.seed);
        std::array<int, 5> got{};
        for (int& v : got)
            v = crt::rand();
        EXPECT_EQ(got, c.first) << "seed " << c.seed;
    }
}

} // namespace
