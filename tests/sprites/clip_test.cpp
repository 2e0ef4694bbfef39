// The sprites' cut to the screen, case by case: the exact source rectangle and destination each
// position gives, on an 800 x 600 display.
#include "ddraw/DDani.h"
#include "ddraw/DDbmp.h"
#include "sprite_fixture.h"

namespace {

constexpr int W = 800, H = 600;

struct ClipCase {
    const char* name;
    int w, h;    // the picture
    int yOffset; // 0: DrawImage; else DrawAni with this frame height ...
    int frame;   // ... and this frame
    int x, y;
    bool drawn;
    RECT src;
    DWORD dx, dy;
};

const ClipCase kCases[] = {
    // Horizontally, a 10 x 4 sprite at y 10.
    {"x = W - 1", 10, 4, 0, 0, W - 1, 10, false, {}, 0, 0},
    {"x = W - 2", 10, 4, 0, 0, W - 2, 10, true, {0, 0, 1, 4}, W - 2, 10},
    {"x = -(w - 1)", 10, 4, 0, 0, -9, 10, false, {}, 0, 0},
    {"x = -(w - 2)", 10, 4, 0, 0, -8, 10, true, {8, 0, 10, 4}, 0, 10},
    {"right edge on the screen edge", 10, 4, 0, 0, W - 10, 10, true, {0, 0, 9, 4}, W - 10, 10},
    {"right edge one short of it", 10, 4, 0, 0, W - 11, 10, true, {0, 0, 10, 4}, W - 11, 10},
    {"width 1 at x = 0", 1, 4, 0, 0, 0, 10, false, {}, 0, 0},
    {"width 2 at x = 0", 2, 4, 0, 0, 0, 10, true, {0, 0, 2, 4}, 0, 10},
    {"width W - 1 at x = 0", W - 1, 4, 0, 0, 0, 10, true, {0, 0, W - 1, 4}, 0, 10},
    {"width W at x = 0", W, 4, 0, 0, 0, 10, true, {0, 0, W - 1, 4}, 0, 10},
    {"overhanging left and right", 1000, 4, 0, 0, -50, 10, true, {50, 0, 50 + W - 1, 4}, 0, 10},
    {"inside", 10, 4, 0, 0, 5, 10, true, {0, 0, 10, 4}, 5, 10},
    // Vertically, frame 3 (rows 15 to 20) of a 4 x 80 strip of 5-row frames, at x 10.
    {"y = H - 1", 4, 80, 5, 3, 10, H - 1, false, {}, 0, 0},
    {"y = H - 2", 4, 80, 5, 3, 10, H - 2, true, {0, 15, 4, 16}, 10, H - 2},
    {"y = -(h - 1)", 4, 80, 5, 3, 10, -4, false, {}, 0, 0},
    {"y = -(h - 2)", 4, 80, 5, 3, 10, -3, true, {0, 18, 4, 20}, 10, 0},
    {"bottom edge on the screen edge", 4, 80, 5, 3, 10, H - 5, true, {0, 15, 4, 19}, 10, H - 5},
    {"bottom edge one short of it", 4, 80, 5, 3, 10, H - 6, true, {0, 15, 4, 20}, 10, H - 6},
    {"height 1 at y = 0", 4, 80, 1, 7, 10, 0, false, {}, 0, 0},
    {"height 2 at y = 0", 4, 80, 2, 7, 10, 0, true, {0, 14, 4, 16}, 10, 0},
    {"overhanging top and bottom", 4, 1000, 0, 0, 10, -50, true, {0, 50, 4, 50 + H - 1}, 10, 0},
    {"overhanging all four edges",
     1000,
     1000,
     0,
     0,
     -5,
     -7,
     true,
     {5, 7, 5 + W - 1, 7 + H - 1},
     0,
     0},
};

class ClipTest : public SpriteTest, public ::testing::WithParamInterface<ClipCase> {};

// The bitmap sprite: the case as given.
TEST_P(ClipTest, BitmapSpriteCutsToTheScreen) {
    const ClipCase& c = GetParam();
    Open(W, H, 32);
    Record();
    TDDbmp sprite(nullptr);
    Listen(sprite);
    sprite.DDmainModule = &dd;
    Paint(*sprite.GetBitmap(), c.w, c.h, Where);
    sprite.CreateSurface();
    ClearBack();
    sprite.SetShowX(c.x);
    sprite.SetShowY(c.y);
    if (c.yOffset) {
        sprite.SetYOffsetFrame(c.yOffset);
        sprite.SetNumberFrame(c.frame);
        sprite.DrawAni();
    } else {
        sprite.DrawImage();
    }
    EXPECT_TRUE(errors.empty()) << errors[0];
    if (!c.drawn) {
        EXPECT_TRUE(recorder->calls.empty());
        return;
    }
    ASSERT_EQ(recorder->calls.size(), 1u);
    const RecordingBack::Call& call = recorder->calls[0];
    EXPECT_EQ(call.rect, c.src);
    EXPECT_EQ(call.x, c.dx);
    EXPECT_EQ(call.y, c.dy);
    EXPECT_EQ(call.result, DD_OK);
    // The corners of what was drawn hold the picture's corners of the rectangle, and the screen's
    // last column and row stay as cleared.
    const int right = static_cast<int>(c.dx) + (c.src.right - c.src.left) - 1;
    const int bottom = static_cast<int>(c.dy) + (c.src.bottom - c.src.top) - 1;
    EXPECT_EQ(Back(static_cast<int>(c.dx), static_cast<int>(c.dy)),
              Raw(Where(c.src.left, c.src.top)));
    EXPECT_EQ(Back(right, bottom), Raw(Where(c.src.right - 1, c.src.bottom - 1)));
    EXPECT_EQ(Back(W - 1, bottom), 0u);
    EXPECT_EQ(Back(right, H - 1), 0u);
}

// The strip sprite cuts its frames by the same rules: a whole picture is one frame of it.
TEST_P(ClipTest, StripSpriteCutsToTheScreen) {
    const ClipCase& c = GetParam();
    if (c.yOffset != 0) GTEST_SKIP() << "a strip sprite's frames start at row 0";
    Open(W, H, 32);
    Record();
    TDDani sprite(nullptr);
    Listen(sprite);
    sprite.DDmainModule = &dd;
    Paint(*sprite.GetBitmap(), c.w, c.h, Where);
    sprite.SetYOffsetFrame(c.h);
    sprite.CreateSurface();
    ASSERT_EQ(sprite.GetCountFrame(), 1);
    sprite.SetShowX(c.x);
    sprite.SetShowY(c.y);
    sprite.DrawAni();
    EXPECT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(recorder->calls.size(), c.drawn ? 1u : 0u);
    if (!c.drawn) return;
    EXPECT_EQ(recorder->calls[0].rect, c.src);
    EXPECT_EQ(recorder->calls[0].x, c.dx);
    EXPECT_EQ(recorder->calls[0].y, c.dy);
    EXPECT_EQ(recorder->calls[0].result, DD_OK);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ClipCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace
