// The GDI rasteriser on a 10x10 context in each surface format: bounding-box and end-point
// conventions, pen against brush, the alternate fill rule, and shapes far off every edge, which
// must never write outside the context's pixels.
#include "platform/gdi/gdi_dc.h"
#include "platform/pixels/pixel_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kPen = RGB(255, 0, 0);
constexpr COLORREF kBrush = RGB(0, 0, 255);
constexpr std::uint8_t kCanary = 0xA5;

// A 10x10 context inside a larger buffer: two guard rows above and below, two guard pixels at
// each side, all filled with a canary byte.
class ShapesTest : public ::testing::TestWithParam<int> {
  protected:
    static constexpr int kSide = 10, kGuard = 2;
    void SetUp() override {
        bpp = GetParam();
        bytes = pixfmt::BytesPerPixel(bpp);
        pitch = (kSide + 2 * kGuard) * bytes;
        buffer.assign(static_cast<size_t>(pitch) * (kSide + 2 * kGuard), kCanary);
        dc = gdi::CreateMemoryDC(buffer.data() + kGuard * pitch + kGuard * bytes, kSide, kSide,
                                 pitch, bpp);
        pen = CreatePen(PS_SOLID, 1, kPen);
        brush = CreateSolidBrush(kBrush);
        SelectObject(dc, pen);
        SelectObject(dc, brush);
    }
    void TearDown() override {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pen);
        DeleteObject(brush);
        gdi::DestroyDC(dc);
    }

    // 'p' pen, 'b' brush, '.' untouched, '?' anything else.
    char At(int x, int y) const {
        const std::uint8_t* p = dc->bits + y * pitch + x * bytes;
        if (pixfmt::Read(p, bpp) == pixfmt::FromColorRef(kPen, bpp)) return 'p';
        if (pixfmt::Read(p, bpp) == pixfmt::FromColorRef(kBrush, bpp)) return 'b';
        bool canary = true;
        for (int i = 0; i < bytes; ++i)
            canary = canary && p[i] == kCanary;
        return canary ? '.' : '?';
    }
    std::string Row(int y) const {
        std::string s;
        for (int x = 0; x < kSide; ++x)
            s += At(x, y);
        return s;
    }
    int Count(char what) const {
        int n = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                n += At(x, y) == what;
        return n;
    }
    // Every byte outside the context's 10x10 pixels still holds the canary.
    bool GuardsIntact() const {
        for (int y = 0; y < kSide + 2 * kGuard; ++y)
            for (int b = 0; b < pitch; ++b) {
                const bool inside = y >= kGuard && y < kGuard + kSide && b >= kGuard * bytes &&
                                    b < (kGuard + kSide) * bytes;
                if (!inside && buffer[static_cast<size_t>(y) * pitch + b] != kCanary) return false;
            }
        return true;
    }

    int bpp = 32, bytes = 4, pitch = 0;
    std::vector<std::uint8_t> buffer;
    HDC dc = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
};

TEST_P(ShapesTest, RectangleCoversItsBoxWithoutRightAndBottomPenOutsideBrushInside) {
    ASSERT_TRUE(Rectangle(dc, 1, 2, 6, 6));
    EXPECT_EQ(Row(1), "..........");
    EXPECT_EQ(Row(2), ".ppppp....");
    EXPECT_EQ(Row(3), ".pbbbp....");
    EXPECT_EQ(Row(5), ".ppppp....");
    EXPECT_EQ(Row(6), "..........");
    EXPECT_EQ(Count('p'), 14);
    EXPECT_EQ(Count('b'), 6);
    // The corners may come in any order.
    buffer.assign(buffer.size(), kCanary);
    ASSERT_TRUE(Rectangle(dc, 6, 6, 1, 2));
    EXPECT_EQ(Count('p'), 14);
    EXPECT_EQ(Count('b'), 6);
}

TEST_P(ShapesTest, WithoutAPenTheFillLosesTheRightColumnAndBottomRow) {
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 1, 2, 6, 6);
    EXPECT_EQ(Row(2), ".bbbb.....");
    EXPECT_EQ(Row(4), ".bbbb.....");
    EXPECT_EQ(Count('b'), 12);
    EXPECT_EQ(Count('p'), 0);
}

TEST_P(ShapesTest, WithoutABrushOnlyTheOutlineIsDrawn) {
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 1, 2, 6, 6);
    Ellipse(dc, 0, 0, 4, 4);
    EXPECT_EQ(At(3, 3), '.'); // inside the rectangle
    EXPECT_EQ(At(1, 1), '.'); // inside the ellipse
    EXPECT_EQ(Count('b'), 0);
}

TEST_P(ShapesTest, SmallEllipsesAreTheClockDots) {
    // 2x2: the whole box. 4x4: the corners cut, outlined with a filled middle.
    Ellipse(dc, 7, 7, 9, 9);
    EXPECT_EQ(Row(7), ".......pp.");
    EXPECT_EQ(Row(8), ".......pp.");
    Ellipse(dc, 0, 0, 4, 4);
    EXPECT_EQ(Row(0), ".pp.......");
    EXPECT_EQ(Row(1), "pbbp......");
    EXPECT_EQ(Row(2), "pbbp......");
    EXPECT_EQ(Row(3), ".pp.......");
    EXPECT_EQ(Row(4), "..........");
    // An empty box draws nothing.
    Ellipse(dc, 5, 5, 5, 5);
    EXPECT_EQ(At(5, 5), '.');
}

TEST_P(ShapesTest, LargerEllipseIsSymmetricAndTouchesEverySideOfItsBox) {
    Ellipse(dc, 0, 0, 10, 10);
    EXPECT_EQ(Row(0), "...pppp...");
    EXPECT_EQ(Row(9), "...pppp...");
    for (int y : {4, 5}) {
        EXPECT_EQ(At(0, y), 'p');
        EXPECT_EQ(At(9, y), 'p');
        EXPECT_EQ(At(1, y), 'b');
    }
    EXPECT_EQ(At(0, 0), '.');
    EXPECT_EQ(At(9, 9), '.');
    for (int y = 0; y < 10; ++y) {
        const std::string row = Row(y);
        EXPECT_EQ(row, std::string(row.rbegin(), row.rend())) << "row " << y;
        EXPECT_EQ(row, Row(9 - y)) << "row " << y;
    }
}

TEST_P(ShapesTest, EllipsesCutByOppositeEdgesKeepTheirShape) {
    // The same 8x8 ellipse hanging off the top-left and off the bottom-right: what is left of
    // each is the point mirror of the other.
    Ellipse(dc, -3, -3, 5, 5);
    Ellipse(dc, 5, 5, 13, 13);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(x, y), At(9 - x, 9 - y)) << x << ", " << y;
    EXPECT_EQ(At(0, 0), 'b');
    EXPECT_EQ(At(4, 2), 'p'); // the right-hand rim of the top-left one
    EXPECT_EQ(At(4, 0), 'p');
    EXPECT_EQ(Count('?'), 0);
    EXPECT_TRUE(GuardsIntact());
}

TEST_P(ShapesTest, PolygonFillLeavesRightAndBottomToItsOutline) {
    const POINT box[] = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
    ASSERT_TRUE(Polygon(dc, box, 4));
    // One pixel larger than Rectangle's box each way: the outline runs along x = 6 and y = 5.
    EXPECT_EQ(Row(1), ".pppppp...");
    EXPECT_EQ(Row(3), ".pbbbbp...");
    EXPECT_EQ(Row(5), ".pppppp...");
    EXPECT_EQ(Row(6), "..........");
    EXPECT_EQ(Count('b'), 12);
    // Without a pen, the right and bottom edges stay empty.
    buffer.assign(buffer.size(), kCanary);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, box, 4);
    EXPECT_EQ(Row(1), ".bbbbb....");
    EXPECT_EQ(Row(4), ".bbbbb....");
    EXPECT_EQ(Row(5), "..........");
}

TEST_P(ShapesTest, PolygonUsesTheAlternateRule) {
    // The same square twice round: every inside point is crossed twice, so nothing is filled.
    const POINT twice[] = {{1, 1}, {8, 1}, {8, 8}, {1, 8}, {1, 1}, {8, 1}, {8, 8}, {1, 8}};
    Polygon(dc, twice, 8);
    EXPECT_EQ(At(4, 4), '.');
    EXPECT_EQ(At(1, 4), 'p');
    EXPECT_EQ(At(8, 4), 'p');
    EXPECT_EQ(Count('b'), 0);
    // A convex kite: filled between its left and right edges, every vertex on the outline.
    const POINT kite[] = {{5, 0}, {9, 5}, {5, 9}, {1, 5}};
    buffer.assign(buffer.size(), kCanary);
    Polygon(dc, kite, 4);
    EXPECT_EQ(Row(5), ".pbbbbbbbp");
    EXPECT_EQ(At(5, 0), 'p');
    EXPECT_EQ(At(5, 9), 'p');
    EXPECT_EQ(At(0, 0), '.');
}

TEST_P(ShapesTest, LinesLeaveOutTheirEndPointAndMoveTheCurrentPosition) {
    POINT previous{-1, -1};
    ASSERT_TRUE(MoveToEx(dc, 1, 1, nullptr));
    ASSERT_TRUE(LineTo(dc, 5, 1));
    EXPECT_EQ(Row(1), ".pppp.....");
    ASSERT_TRUE(MoveToEx(dc, 7, 7, &previous)); // reports where the last line ended
    EXPECT_EQ(previous.x, 5);
    EXPECT_EQ(previous.y, 1);
    MoveToEx(dc, 5, 1, nullptr);
    LineTo(dc, 5, 4);
    EXPECT_EQ(At(5, 1), 'p');
    EXPECT_EQ(At(5, 2), 'p');
    EXPECT_EQ(At(5, 3), 'p');
    EXPECT_EQ(At(5, 4), '.');
    // A shallow line steps to the nearest row: (0, 9) to (6, 7) is 9, 9, 8, 8, 8, 7.
    MoveToEx(dc, 0, 9, nullptr);
    LineTo(dc, 6, 7);
    EXPECT_EQ(Row(9), "pp........");
    EXPECT_EQ(Row(8), "..ppp.....");
    EXPECT_EQ(Row(7), ".....p....");
    EXPECT_EQ(Count('p'), 13);
}

TEST_P(ShapesTest, ShapesFarOffEveryEdgeAreClippedAndNeverWriteOutside) {
    // Each shape hangs over all four edges; only the context's own pixels may change.
    Rectangle(dc, -3, -3, 13, 13); // outline entirely outside
    EXPECT_EQ(Count('b'), 100);
    Rectangle(dc, INT_MIN, 3, INT_MAX, 4); // a single row of pen
    EXPECT_EQ(Row(3), "pppppppppp");
    Ellipse(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX); // the surface sits deep inside its fill
    EXPECT_EQ(Count('b'), 100);
    Ellipse(dc, -20, -20, 30, 30);
    EXPECT_EQ(Count('b'), 100);
    // The diagonal of the whole coordinate space passes through (0, 0) ... (9, 9).
    MoveToEx(dc, INT_MIN, INT_MIN, nullptr);
    LineTo(dc, INT_MAX, INT_MAX);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(At(i, i), 'p') << i;
    EXPECT_EQ(Count('p'), 10);
    // A triangle whose long edge x + y = 10 crosses the surface.
    constexpr int K = 1 << 30;
    const POINT big[] = {{-K, 10 + K}, {10 + K, -K}, {10 + K, 10 + K}};
    buffer.assign(buffer.size(), kCanary);
    Polygon(dc, big, 3);
    EXPECT_EQ(At(0, 0), '.');
    EXPECT_EQ(At(4, 5), '.');
    EXPECT_EQ(At(5, 5), 'p');
    EXPECT_EQ(At(1, 9), 'p');
    EXPECT_EQ(At(9, 9), 'b');
    EXPECT_EQ(Count('p'), 9); // (1, 9) ... (9, 1)
    const POINT corners[] = {
        {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}};
    Polygon(dc, corners, 4);
    EXPECT_EQ(Count('b'), 100);
    EXPECT_TRUE(GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Formats, ShapesTest, ::testing::Values(16, 24, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bpp"; });

TEST(GdiObjects, SelectReturnsThePreviousObjectAndStaleHandlesAreRefused) {
    std::vector<std::uint8_t> pixels(4 * 4 * 4, 0);
    HDC dc = gdi::CreateMemoryDC(pixels.data(), 4, 4, 16, 32);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    // A fresh context draws with the stock black pen and white brush.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    Rectangle(dc, 0, 0, 3, 3);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(4, 5, 6));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen)); // already gone
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))); // harmless, and the pen stays usable
    // A brush deleted while still selected is no longer drawn with: the stock white brush is.
    EXPECT_TRUE(DeleteObject(brush));
    Rectangle(dc, 0, 0, 3, 3);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(CreatePen(3, 1, 0), nullptr); // dashed pens are not offered
    // No context, or a context without pixels: nothing drawn, nothing touched.
    EXPECT_FALSE(Rectangle(nullptr, 0, 0, 3, 3));
    EXPECT_FALSE(Ellipse(nullptr, 0, 0, 3, 3));
    EXPECT_FALSE(Polygon(nullptr, nullptr, 0));
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
    gdi::DestroyDC(dc);
}

} // namespace
