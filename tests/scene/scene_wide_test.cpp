// The scene on screens of every shape: the 4:3 picture where the formulas put it, and on wide and
// tall screens the same picture undistorted in the middle with the world going on around it. Read
// from the sprites themselves after the scene was built, and from the flipped frame.
#include "scene_fixture.h"

#include <cmath>

namespace {

using scene::Place;
using scenepics::Near;

Place StateOf(TDDbmp* s) {
    return {s->GetShowX(), s->GetShowY(), s->GetStretchWidth(), s->GetStretchHeight()};
}
Place StateOf(TDDani* s) {
    return {s->GetShowX(), s->GetShowY(), s->GetStretchWidth(), s->GetStretchHeight()};
}

struct ShapeCase {
    const char* name;
    int width, height;
    Place ground, lowWater, hiLeft, hiRight, mask, ship, star0;
    Place rockLeft, seaRight, skyTop, seaBelow; // empty: not built
};

// Worked out by hand from the formulas: the 4:3 picture is 1440 × 1080 at x 240 (16:9) and 560
// (21:9), 1080 × 810 at y 555 (portrait); the wide pictures reach the screen's edges.
const ShapeCase kShapes[] = {
    {"4:3",
     1024,
     768,
     {0, 0, 1024, 513},
     {316, 588, 707, 177},
     {263, 501, 538, 88},
     {801, 501, 222, 88},
     {0, 237, 505, 531},
     {687, 420, 103, 84},
     {359, 16, 5, 5},
     {},
     {},
     {},
     {}},
    {"5:4",
     1280,
     1024,
     {0, 0, 1280, 684},
     {395, 785, 884, 237},
     {329, 669, 673, 117},
     {1001, 669, 278, 117},
     {0, 316, 631, 708},
     {858, 560, 128, 112},
     {448, 21, 5, 5},
     {},
     {},
     {},
     {}},
    {"16:9",
     1920,
     1080,
     {-1, 0, 1922, 721},
     {684, 828, 995, 250},
     {610, 705, 757, 124},
     {1366, 705, 313, 124},
     {240, 333, 710, 746},
     {1208, 590, 144, 118},
     {744, 22, 5, 5},
     {-1, 562, 241, 518},
     {1646, 703, 275, 377},
     {},
     {}},
    {"21:9",
     2560,
     1080,
     {-2, 0, 2564, 721},
     {1004, 828, 995, 250},
     {930, 705, 757, 124},
     {1686, 705, 313, 124},
     {560, 333, 710, 746},
     {1528, 590, 144, 118},
     {1064, 22, 5, 5},
     {-2, 562, 562, 518},
     {1966, 703, 596, 377},
     {},
     {}},
    {"portrait",
     1080,
     1920,
     {0, 555, 1080, 541},
     {333, 1176, 746, 187},
     {278, 1084, 568, 93},
     {845, 1084, 234, 93},
     {0, 804, 532, 560},
     {726, 997, 108, 88},
     {378, 571, 5, 5},
     {},
     {},
     {0, -1, 1080, 556},
     {0, 1348, 1080, 574}},
};

class SceneShapeTest : public SceneTest {
  protected:
    // The desktop's own mode, at the given size.
    void CreateAt(int width, int height, int bpp = 32) {
        backend.displays[0].width = width;
        backend.displays[0].height = height;
        backend.displays[0].bitsPerPixel = bpp;
        settings.flag_defres = true;
        settings.ResHor = width;
        settings.ResVert = height;
        settings.ColorDepth = bpp;
        CreateScene();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(boxes.empty()) << boxes[0];
        ASSERT_EQ(form->DDmain1->GetWidth(), width);
        ASSERT_EQ(form->DDmain1->GetHeight(), height);
        StopTimer();
    }
    void Destroy() {
        Application->DestroyForms();
        form = nullptr;
    }
};

TEST_F(SceneShapeTest, EverySpriteSitsWhereTheShapeOfTheScreenPutsIt) {
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        CreateAt(c.width, c.height);
        EXPECT_EQ(StateOf(form->DDbmp1ground.get()), c.ground);
        EXPECT_EQ(StateOf(form->DDani1lowwater.get()), c.lowWater);
        EXPECT_EQ(StateOf(form->DDani1hileft.get()), c.hiLeft);
        EXPECT_EQ(StateOf(form->DDani1hiright.get()), c.hiRight);
        EXPECT_EQ(StateOf(form->DDbmp1mask1.get()), c.mask);
        EXPECT_EQ(StateOf(form->DDbmp1ship.get()), c.ship);
        EXPECT_EQ(StateOf(form->GetStar(0)), c.star0);
        // Pictures that are not needed get no surface.
        auto placed = [](auto* sprite) {
            return sprite->GetStretchWidth() > 0 ? StateOf(sprite) : Place{};
        };
        EXPECT_EQ(placed(form->DDbmp1rockleft.get()), c.rockLeft);
        EXPECT_EQ(placed(form->DDani1searight.get()), c.seaRight);
        EXPECT_EQ(placed(form->DDbmp1skytop.get()), c.skyTop);
        EXPECT_EQ(placed(form->DDani1seabelow.get()), c.seaBelow);
        Destroy();
    }
}

TEST_F(SceneShapeTest, TheMoonStaysRoundOnEveryShapeOutsideTheStretchedBand) {
    // The moon is painted round in the background; it stays round when the background is scaled
    // by the same factor both ways. Between 5:4 and 4:3 the formulas stretch it on purpose (at
    // 5:4 by 1/15), so those modes are not in this list.
    const std::pair<int, int> shapes[] = {{800, 600},   {1024, 768},  {1680, 1050},
                                          {1920, 1080}, {2560, 1440}, {2560, 1080},
                                          {725, 407},   {1080, 1920}, {768, 1024}};
    for (auto [w, h] : shapes) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        CreateAt(w, h);
        TDDbmp* ground = form->DDbmp1ground.get();
        const double across = double(ground->GetStretchWidth()) / ground->GetBitmap()->GetWidth();
        const double down = double(ground->GetStretchHeight()) / ground->GetBitmap()->GetHeight();
        EXPECT_NEAR(across / down, 1.0, 0.02);
        Destroy();
    }
}

TEST_F(SceneShapeTest, TheWorldGoesOnToTheScreensEdges) {
    CreateAt(2560, 1080);
    Frame();
    const int frame = form->GetWaterFrame();
    const int tol = 4;
    // Sky beyond the picture on both sides, the picture's own sky in the middle. (No sprite ever
    // draws the screen's last column and last row.)
    EXPECT_TRUE(Near(Shown(0, 5), scenepics::kGroundBeyond, tol));
    EXPECT_TRUE(Near(Shown(2558, 5), scenepics::kGroundBeyond, tol));
    EXPECT_TRUE(Near(Shown(1280, 5), scenepics::kGround, tol));
    // The 4:3 background starts where the picture does (the stand-in ramps over 16 columns).
    EXPECT_TRUE(Near(Shown(540, 300), scenepics::kGroundBeyond, tol));
    EXPECT_TRUE(Near(Shown(590, 300), scenepics::kGround, tol));
    // The rock to the bottom-left corner (its key shows the sky above it), the sea to the
    // bottom-right corner and into the picture's last columns, at the strips' frame.
    EXPECT_TRUE(Near(Shown(0, 1078), scenepics::kRockLeft, tol));
    EXPECT_TRUE(Near(Shown(300, 565), scenepics::kGroundBeyond, tol));
    EXPECT_TRUE(Near(Shown(2558, 1078), scenepics::SeaRight(frame), tol));
    EXPECT_TRUE(Near(Shown(1990, 900), scenepics::SeaRight(frame), tol));
    EXPECT_TRUE(Near(Shown(1900, 900), scenepics::LowWater(frame), tol));
    Destroy();

    CreateAt(1080, 1920);
    Frame();
    EXPECT_TRUE(Near(Shown(540, 0), scenepics::kSkyTop, tol));
    EXPECT_TRUE(Near(Shown(540, 553), scenepics::kSkyTop, tol));
    EXPECT_TRUE(Near(Shown(540, 557), scenepics::kGround, tol));
    EXPECT_TRUE(Near(Shown(1078, 1918), scenepics::SeaBelow(form->GetWaterFrame()), tol));
    EXPECT_TRUE(Near(Shown(800, 1300), scenepics::LowWater(form->GetWaterFrame()), tol));
    // The figure's rock still reaches the picture's bottom, over the sea below.
    EXPECT_TRUE(Near(Shown(10, 1360), scenepics::kMask, tol));
}

TEST_F(SceneShapeTest, ExtraSkyGetsStarsAndLargeScreensLargerOnes) {
    CreateAt(1920, 1080);
    const scene::SceneLayout& l = form->GetLayout();
    ASSERT_GT(form->GetStarCount(), 70);
    ASSERT_LE(form->GetStarCount(), scene::kStarSlots);
    // The chart's own stars are where they are on a 1440 × 1080 screen, moved by 240.
    for (int i : {0, 33, 69})
        EXPECT_EQ(StateOf(form->GetStar(i)).x, 240 + scene::StarPlace(i, 1440, 1080).x);
    // The others are in the sky beside the picture, on the screen.
    for (int i = 70; i < form->GetStarCount(); ++i) {
        const Place p = StateOf(form->GetStar(i));
        EXPECT_TRUE(p.x + p.width <= l.picture.x + 5 || p.x >= l.picture.x + l.picture.width - 5)
            << "star " << i << " at " << p.x;
        EXPECT_LT(p.y, 1080 * 420 / 768 + 5);
        EXPECT_FALSE(form->GetStar(i)->GetStretching());
    }
    Destroy();

    // From 2560 × 1440 up the stars grow with the picture (5 × 1440 / 768).
    CreateAt(2560, 1440);
    EXPECT_TRUE(form->GetStar(0)->GetStretching());
    EXPECT_EQ(form->GetStar(0)->GetStretchWidth(), 9);
    EXPECT_EQ(form->GetStar(0)->GetStretchHeight(), 9);
}

} // namespace
