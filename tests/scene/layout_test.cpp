/*
 * Checks the scene's geometry against fixed numbers. It covers the sprite places of the four
 * dialog modes and the 4:3 picture that other screen shapes keep, with the rock, sea and sky that
 * fill the rest. It also covers where extra stars go, how star size, pen and text grow, the star
 * chart's contents and crt::rand's sequence, so a change to any of that arithmetic shows up here
 * as a changed number.
 */
#include "platform/crt/crt_random.h"
#include "scene/SceneLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace {

using scene::Place;

// One expected row per mode: the screen size and the place of each sprite and of the first star,
// each compared whole with operator==.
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

// In the 1024 × 768 row each sprite's size equals the size of the picture the scene tests install
// (ground 1024 × 513, ship 103 × 84). The other rows fix what ComputeLayout gives for the smaller
// and larger modes.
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

TEST(SceneLayout, BetweenFiveByFourAndFourByThreeThePictureIsTheWholeScreen) {
    // The list runs from 5:4 (1000 × 800, 1280 × 1024) to 4:3 (640 × 480, 800 × 600), with 1200 ×
    // 930 between them; none of them gets side pieces or extra stars.
    for (auto [w, h] : {std::pair{800, 600}, {1000, 800}, {1280, 1024}, {1200, 930}, {640, 480}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const scene::SceneLayout l = scene::ComputeLayout(w, h);
        EXPECT_EQ(l.picture, (Place{0, 0, w, h}));
        EXPECT_FALSE(l.wideGround);
        EXPECT_FALSE(l.rockLeft.Shown() || l.seaRight.Shown() || l.skyTop.Shown() ||
                     l.seaBelow.Shown());
        EXPECT_EQ(l.starCount, scene::kStarCount);
    }
}

TEST(SceneLayout, OtherShapesKeepAFourByThreePictureAndFillTheScreenAroundIt) {
    // Wide: 16:10, 16:9, the preview window of the screen-saver daemon, 21:9, 2.4:1, odd sizes.
    for (auto [w, h] : {std::pair{1680, 1050},
                        {1920, 1080},
                        {725, 407},
                        {3440, 1440},
                        {2592, 1080},
                        {1367, 768},
                        {3840, 2160}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const scene::SceneLayout l = scene::ComputeLayout(w, h);
        EXPECT_EQ(l.picture.height, h);
        // Integer division: for 725 × 407 the picture is 407 × 4 / 3 = 542 wide, not 543.
        EXPECT_EQ(l.picture.width, h * 4 / 3);
        // The two margins differ by at most one pixel: for 1367 × 768 the picture is 1024 wide and
        // 343 columns are left, so x = 171 or 172 gives −1 or 1.
        EXPECT_LE(std::abs(2 * l.picture.x + l.picture.width - w), 1); // centred
        // The background, the rock and the sea reach both edges of the screen.
        EXPECT_TRUE(l.wideGround);
        EXPECT_LE(l.ground.x, 0);
        EXPECT_GE(l.ground.x + l.ground.width, w);
        EXPECT_LE(l.rockLeft.place.x, 0);
        // The rock ends exactly at the picture's left edge, while the sea on the right must start
        // inside the picture and so overlaps it.
        EXPECT_EQ(l.rockLeft.place.x + l.rockLeft.place.width, l.picture.x);
        EXPECT_EQ(l.rockLeft.place.y + l.rockLeft.place.height, h);
        EXPECT_GE(l.seaRight.place.x + l.seaRight.place.width, w);
        EXPECT_LT(l.seaRight.place.x, l.picture.x + l.picture.width);
        EXPECT_EQ(l.seaRight.place.y + l.seaRight.place.height, h);
        // The crops stay inside the stored pictures.
        EXPECT_GE(l.groundCrop.x, 0);
        EXPECT_LE(l.groundCrop.x + l.groundCrop.width, scene::kWideGroundWidth);
        EXPECT_LE(l.seaRight.crop.width, scene::kSeaRightWidth);
    }
    // Tall: portrait 9:16 and 3:4, and 5:4 less one row.
    for (auto [w, h] : {std::pair{1080, 1920}, {768, 1024}, {1280, 1025}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const scene::SceneLayout l = scene::ComputeLayout(w, h);
        EXPECT_EQ(l.picture.width, w);
        EXPECT_EQ(l.picture.height, w * 3 / 4);
        EXPECT_LE(std::abs(2 * l.picture.y + l.picture.height - h), 1);
        EXPECT_LE(l.skyTop.place.y, 0);
        EXPECT_EQ(l.skyTop.place.y + l.skyTop.place.height, l.picture.y);
        EXPECT_LT(l.seaBelow.place.y, l.picture.y + l.picture.height);
        EXPECT_GE(l.seaBelow.place.y + l.seaBelow.place.height, h);
        EXPECT_GE(l.skyTop.crop.y, 0);
        EXPECT_LE(l.seaBelow.crop.height, scene::kSeaBelowHeight);
    }
}

TEST(SceneLayout, ExtraStarsAreOnTheScreenInTheSkyAndNeverOnTopOfEachOther) {
    for (auto [w, h] : {std::pair{1920, 1080}, {2560, 1080}, {1080, 1920}, {5120, 1440}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const scene::SceneLayout l = scene::ComputeLayout(w, h);
        EXPECT_GT(l.starCount, scene::kStarCount);
        EXPECT_LE(l.starCount, scene::kStarSlots);
        // Row 497 of a 768-row picture, scaled: for 1920 × 1080 the picture is 1440 × 1080 at y 0,
        // so the horizon is 1080 × 497 / 768 = 698, and every star must end above it.
        const int horizon = l.picture.y + l.picture.height * 497 / 768;
        for (int i = 0; i < l.starCount; ++i) {
            const Place& p = l.stars[static_cast<size_t>(i)].place;
            EXPECT_GT(p.x + p.width, 0);
            EXPECT_LT(p.x, w);
            EXPECT_GT(p.y + p.height, 0);
            EXPECT_LT(p.y + p.height, horizon);
            for (int j = 0; j < i; ++j)
                EXPECT_NE(p, l.stars[static_cast<size_t>(j)].place) << i << " and " << j;
        }
    }
}

TEST(SceneLayout, StarsTextAndPenGrowFromTwentyFiveSixtyByFourteenFortyUp) {
    // The expected values follow the picture's height, not the screen's. 1920 × 1440 and 2560 ×
    // 1440 both have a 1440-high picture and share 9, 2, 24, and the portrait 1440 × 2560 gets the
    // same values as 1920 × 1080.
    const struct {
        int w, h, star, pen, text;
    } cases[] = {{1920, 1080, 5, 1, 13},
                 {1920, 1440, 9, 2, 24},
                 {2560, 1440, 9, 2, 24},
                 {3840, 2160, 14, 3, 36},
                 {1440, 2560, 5, 1, 13}}; // portrait: a 1440 × 1080 picture
    for (const auto& c : cases) {
        const scene::SceneLayout l = scene::ComputeLayout(c.w, c.h);
        EXPECT_EQ(l.starSize, c.star) << c.w << "x" << c.h;
        EXPECT_EQ(l.stars[0].place.width, c.star);
        EXPECT_EQ(l.penWidth, c.pen);
        EXPECT_EQ(l.textPixels, c.text);
    }
}

TEST(SceneLayout, StarChartKeepsTheBrightKindsRare) {
    std::array<int, 6> perKind{};
    // at() throws for a kind outside 0..5, so a stray kind fails the test instead of writing past
    // the array. The counts add up to 70, so index 69 below is the chart's last entry.
    for (int k : scene::StarKind)
        ++perKind.at(k);
    EXPECT_EQ(perKind, (std::array<int, 6>{1, 1, 3, 12, 10, 43}));
    EXPECT_EQ(scene::StarX[69], 728);
    EXPECT_EQ(scene::StarY[69], 85);
    EXPECT_EQ(scene::StarKind[47], 0);
}

// Seeding sets the state and then draws once, so srand(0) ends at state 0 × 22695477 + 1 = 1, the
// state srand(1) starts from. That is why seed 1's first four values are seed 0's last four.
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
