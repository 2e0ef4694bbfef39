// The analog clock on the software display: its tables and derived sizes, the hands and marks at
// fixed local times probed pixel by pixel on the back buffer, and clocks hanging off the screen.
#include "ddraw/DXClock.h"
#include "platform/ddraw/ddraw_testing.h"
#include "platform/backend/memory/memory_display.h"
#include "winsys.h"

#include <gtest/gtest.h>

#include <climits>

// Reads the clock's derived geometry.
struct TDXClockProbe {
    const TDXClock& c;
    float Sin(int i) const { return c.FSinTable[i]; }
    float Cos(int i) const { return c.FCosTable[i]; }
    const POINT* HourPoly() const { return c.FHourPoly; }
    const POINT* MinutePoly() const { return c.FMinutePoly; }
    // centre, minute, hour dots, quarter marks, hour length, width, tail, minute length, width,
    // second tip, second tail
    std::vector<int> Sizes() const {
        return {c.FCenterDot,   c.FMinuteDot,    c.FHourDot,        c.FQuarterMark,
                c.FHourLength,  c.FHourWidth,    c.FHourShape[2].y, c.FMinuteLength,
                c.FMinuteWidth, -c.FSecondTip.y, c.FSecondTail.y};
    }
};

namespace {

constexpr TColor kOrange = 0x4080FF;
// The colour goes to GDI unconverted: red FF, green 80, blue 40.
constexpr COLORREF kShown = RGB(0xFF, 0x80, 0x40);
static_assert(kShown == static_cast<COLORREF>(kOrange));

bool operator==(POINT a, POINT b) {
    return a.x == b.x && a.y == b.y;
}

class DXClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ddtest::Reset();
        SetDisplayBackend(&backend);
        dd.SetWidth(800);
        dd.SetHeight(600);
        dd.SetColorDepth(32);
        dd.SetEnabled(true);
        ASSERT_NE(dd.FpDDSBack, nullptr);
        clock.DDmainModule = &dd;
        clock.SetRadius(60);
        clock.SetColor(kOrange);
    }
    void TearDown() override {
        winsys_testing::SetLocalTime(nullptr);
        dd.SetEnabled(false);
        SetDisplayBackend(nullptr);
        ddtest::Reset();
    }
    void ShowAt(int hour, int minute, int second) {
        SYSTEMTIME t{};
        t.wYear = 2024;
        t.wMonth = 3;
        t.wDay = 1;
        t.wHour = static_cast<WORD>(hour);
        t.wMinute = static_cast<WORD>(minute);
        t.wSecond = static_cast<WORD>(second);
        winsys_testing::SetLocalTime(&t);
        clock.ShowClock();
    }
    bool Lit(int x, int y) {
        HDC dc = nullptr;
        EXPECT_EQ(dd.FpDDSBack->GetDC(&dc), DD_OK);
        const COLORREF c = GetPixel(dc, x, y);
        dd.FpDDSBack->ReleaseDC(dc);
        return c == kShown;
    }
    int LitCount() {
        HDC dc = nullptr;
        EXPECT_EQ(dd.FpDDSBack->GetDC(&dc), DD_OK);
        int n = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                n += GetPixel(dc, x, y) == kShown;
        dd.FpDDSBack->ReleaseDC(dc);
        return n;
    }

    MemoryDisplayBackend backend;
    TForm form;
    TDDmain dd{&form};
    TDXClock clock{&form};
};

TEST(DXClockTables, AreBuiltFromTheSinglePrecisionTurn) {
    TForm form;
    TDXClock clock(&form);
    const TDXClockProbe p{clock};
    EXPECT_EQ(p.Sin(0), 0.0f);
    EXPECT_EQ(p.Cos(0), 1.0f);
    EXPECT_EQ(p.Sin(15), 1.0f);
    EXPECT_NEAR(p.Cos(15), 3.139e-7, 0.001e-7);
    EXPECT_NEAR(p.Sin(30), 6.278e-7, 0.001e-7);
    EXPECT_EQ(p.Cos(30), -1.0f);
    EXPECT_EQ(p.Sin(45), -1.0f);
    EXPECT_NEAR(p.Cos(45), -9.417e-7, 0.001e-7);
    // A new clock: the declared defaults, and no derived geometry until a radius is set.
    EXPECT_EQ(clock.GetXcenter(), 200);
    EXPECT_EQ(clock.GetYcenter(), 200);
    EXPECT_EQ(clock.GetRadius(), 60);
    EXPECT_EQ(clock.GetColor(), 0xFFFFFF);
    EXPECT_EQ(clock.DDmainModule, nullptr);
    EXPECT_EQ(p.Sizes(), std::vector<int>(11, 0));
}

TEST(DXClockRadius, DerivesMarkSizesAndHandOutlines) {
    struct Case {
        int radius;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        // centre, minute, hour, quarter, hour hand length/width/tail, minute hand length/width,
        // second tip, second tail
        {30, {0, 1, 2, 2, 20, 1, 0, 27, 1, 29, 5}},   {60, {1, 1, 2, 2, 40, 3, 1, 54, 2, 57, 10}},
        {79, {1, 1, 2, 2, 53, 3, 1, 72, 2, 76, 13}},  {80, {2, 1, 2, 2, 54, 4, 2, 72, 2, 76, 13}},
        {100, {2, 1, 2, 3, 67, 5, 2, 90, 3, 95, 16}},
    };
    TForm form;
    TDXClock clock(&form);
    for (const Case& c : cases) {
        clock.SetRadius(c.radius);
        EXPECT_EQ(clock.GetRadius(), c.radius);
        EXPECT_EQ(TDXClockProbe{clock}.Sizes(), c.sizes) << "R = " << c.radius;
    }
}

TEST_F(DXClockTest, TwelveOClockHandsAndMarks) {
    const int getDCs = ddtest::Calls(ddtest::Op::GetDC);
    ShowAt(12, 0, 0);
    EXPECT_EQ(ddtest::Calls(ddtest::Op::GetDC), getDCs + 1); // one context per clock
    const TDXClockProbe p{clock};
    const POINT hour[] = {{200, 160}, {203, 200}, {200, 201}, {197, 200}};
    const POINT minute[] = {{200, 146}, {202, 200}, {200, 202}, {198, 200}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(p.HourPoly()[k] == hour[k]) << k;
        EXPECT_TRUE(p.MinutePoly()[k] == minute[k]) << k;
    }
    struct Probe {
        int x, y;
        bool lit;
    };
    const Probe probes[] = {
        // second hand from (200, 143) to (200, 210), its end left out
        {200, 142, false},
        {200, 143, true},
        {200, 145, true},
        {200, 209, true},
        {200, 210, false},
        // the minute hand's kite below the second hand's tip, its shoulders at x 198 and 202
        {200, 146, true},
        {198, 200, true},
        {202, 200, true},
        {196, 200, false},
        // the quarter squares: 4x4 around (200, 260), (140, 200), (199, 140), (260, 199)
        {198, 258, true},
        {201, 261, true},
        {202, 261, false},
        {198, 262, false},
        {138, 198, true},
        {141, 201, true},
        {137, 198, false},
        {197, 138, true},
        {200, 141, true},
        {201, 138, false},
        {197, 137, false},
        {258, 197, true},
        {261, 200, true},
        {262, 197, false},
        {258, 201, false},
        // the minute dot of mark 1 at (193, 259): 2x2 from (192, 258)
        {192, 258, true},
        {193, 259, true},
        {194, 259, false},
        {191, 258, false},
        // a five-minute dot, mark 5 at (170, 251): 4x4 without its corners
        {169, 249, true},
        {168, 250, true},
        {168, 249, false},
        // the centre of the dial between hands and marks stays empty
        {230, 230, false},
        {170, 200, false},
    };
    for (const Probe& pr : probes)
        EXPECT_EQ(Lit(pr.x, pr.y), pr.lit) << pr.x << ", " << pr.y;
}

TEST_F(DXClockTest, HourHandIndexFollowsHoursAndTwelveMinuteSteps) {
    struct Case {
        int hour, minute;
        POINT poly[4];
    };
    const Case cases[] = {
        {3, 0, {{240, 199}, {200, 203}, {199, 200}, {199, 197}}},   // index 15
        {15, 0, {{240, 199}, {200, 203}, {199, 200}, {199, 197}}},  // afternoon: the same
        {15, 30, {{239, 208}, {199, 202}, {199, 199}, {200, 197}}}, // index 17
        {23, 59, {{195, 160}, {202, 199}, {200, 200}, {197, 200}}}, // index 59
    };
    for (const Case& c : cases) {
        ShowAt(c.hour, c.minute, 0);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(TDXClockProbe{clock}.HourPoly()[k] == c.poly[k])
                << c.hour << ":" << c.minute << " point " << k << " is "
                << TDXClockProbe{clock}.HourPoly()[k].x << ", "
                << TDXClockProbe{clock}.HourPoly()[k].y;
    }
}

TEST_F(DXClockTest, DrawsOverTheBackBufferAndMovesWithItsCentre) {
    // Nothing is cleared first: a pixel the clock does not cover keeps what was there.
    HDC dc = nullptr;
    ASSERT_EQ(dd.FpDDSBack->GetDC(&dc), DD_OK);
    SetPixel(dc, 230, 230, RGB(1, 2, 3));
    dd.FpDDSBack->ReleaseDC(dc);
    ShowAt(9, 30, 60); // a leap second shows at 12
    ASSERT_EQ(dd.FpDDSBack->GetDC(&dc), DD_OK);
    EXPECT_EQ(GetPixel(dc, 230, 230), RGB(1, 2, 3));
    dd.FpDDSBack->ReleaseDC(dc);
    EXPECT_TRUE(Lit(200, 143));
    clock.SetXcenter(400);
    clock.SetYcenter(300);
    ShowAt(9, 30, 0);
    EXPECT_TRUE(Lit(400, 243)); // the second hand's tip, 57 above the new centre
}

TEST_F(DXClockTest, ClocksOverTheEdgesAreCutToTheScreen) {
    // Centred on the top-left corner the squares show their visible parts. The 3 o'clock one sits
    // at (60, 0), not (60, -1) as it would for a centre at y 200: 0 - 0.0000565 truncates toward
    // zero.
    clock.SetXcenter(0);
    clock.SetYcenter(0);
    ShowAt(6, 0, 30);
    EXPECT_TRUE(Lit(58, 0));
    EXPECT_TRUE(Lit(61, 1));
    EXPECT_FALSE(Lit(58, 2));
    EXPECT_TRUE(Lit(0, 58));
    EXPECT_TRUE(Lit(1, 61));
    EXPECT_TRUE(Lit(0, 0)); // the centre dot's visible quarter
    // Bottom-right corner, and centres and radii at the limits of int: no fault, and nothing
    // out of reach is drawn.
    clock.SetXcenter(799);
    clock.SetYcenter(599);
    ShowAt(1, 2, 3);
    EXPECT_TRUE(Lit(739, 599)); // the 9 o'clock square's top-left quarter
    const int before = LitCount();
    const int centres[][2] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MIN, INT_MAX}};
    for (const auto& c : centres) {
        clock.SetXcenter(c[0]);
        clock.SetYcenter(c[1]);
        for (int r : {60, INT_MAX, INT_MIN}) {
            clock.SetRadius(r);
            ShowAt(10, 10, 10);
        }
    }
    EXPECT_EQ(LitCount(), before);
}

TEST_F(DXClockTest, WithoutAnOpenDisplayOrAContextNothingIsDrawn) {
    TForm form2;
    TDXClock unlinked(&form2);
    unlinked.SetRadius(60);
    unlinked.ShowClock(); // no device at all
    ddtest::Inject(ddtest::Op::GetDC, DDERR_SURFACELOST);
    ShowAt(12, 0, 0); // no context: nothing drawn, nothing reported
    EXPECT_EQ(LitCount(), 0);
    dd.SetEnabled(false);
    ASSERT_EQ(dd.FpDDSBack, nullptr);
    ShowAt(12, 0, 0); // closed: no back buffer to draw on, and no fault
}

} // namespace
