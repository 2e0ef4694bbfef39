// Filled and outlined shapes and lines on device contexts: Ellipse, Rectangle, Polygon,
// MoveToEx/LineTo. GDI's conventions: a bounding box covers [left, right) x [top, bottom); the
// pen outlines the shape inside that box and the brush fills what is inside the outline; without
// a pen the fill loses the right column and the bottom row; a polygon's fill leaves out its right
// and bottom edges, which its outline then covers; a line leaves out its end point.
//
// Any int coordinates are accepted: each call works out the rows (and, for lines, the steps)
// that meet the surface once at its top and never visits anything outside them, so a shape a few
// billion pixels wide costs no more than one the size of the surface. Positions are held in
// 64 bits and products in 128, so nothing overflows.
#include "platform/gdi/gdi_objects.h"
#include "platform/pixels/pixel_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using i64 = long long;
using i128 = __int128;

bool Drawable(HDC dc) {
    return dc && dc->bits && dc->width > 0 && dc->height > 0;
}

// One colour as stored in the context's format.
struct Ink {
    bool on = false;
    DWORD raw = 0;
    int width = 1; // a wide pen covers a width × width square around every pixel of its path
};

Ink PenInk(HDC dc) {
    const HGDIOBJ__ pen = gdi::DrawingPen(dc);
    return {pen.style != PS_NULL, pixfmt::FromColorRef(pen.color, dc->bitsPerPixel),
            std::max(pen.width, 1)};
}

Ink BrushInk(HDC dc) {
    const HGDIOBJ__ brush = gdi::DrawingBrush(dc);
    return {brush.style != PS_NULL, pixfmt::FromColorRef(brush.color, dc->bitsPerPixel)};
}

// Pixels x0..x1 (inclusive) of row y, cut to the surface.
void Row(HDC dc, i64 x0, i64 x1, i64 y, const Ink& ink) {
    if (!ink.on || y < 0 || y >= dc->height) return;
    x0 = std::max<i64>(x0, 0);
    x1 = std::min<i64>(x1, dc->width - 1);
    if (x0 > x1) return;
    gdi::AddDrawn(dc, static_cast<int>(x0), static_cast<int>(y), static_cast<int>(x1) + 1,
                  static_cast<int>(y) + 1);
    const int bytes = pixfmt::BytesPerPixel(dc->bitsPerPixel);
    std::uint8_t* p =
        dc->bits + static_cast<size_t>(y) * dc->pitch + static_cast<size_t>(x0) * bytes;
    const i64 n = x1 - x0 + 1;
    switch (dc->bitsPerPixel) {
    case 32: {
        const std::uint32_t v = ink.raw;
        for (i64 i = 0; i < n; ++i, p += 4)
            std::memcpy(p, &v, 4);
        break;
    }
    case 24:
        for (i64 i = 0; i < n; ++i, p += 3) {
            p[0] = static_cast<std::uint8_t>(ink.raw);
            p[1] = static_cast<std::uint8_t>(ink.raw >> 8);
            p[2] = static_cast<std::uint8_t>(ink.raw >> 16);
        }
        break;
    default: {
        const std::uint16_t v = static_cast<std::uint16_t>(ink.raw);
        for (i64 i = 0; i < n; ++i, p += 2)
            std::memcpy(p, &v, 2);
        break;
    }
    }
}

// Row x0..x1 of y, widened by the ink's width on every side.
void Span(HDC dc, i64 x0, i64 x1, i64 y, const Ink& ink) {
    const i64 before = (ink.width - 1) / 2, after = ink.width / 2;
    for (i64 r = y - before; r <= y + after; ++r)
        Row(dc, x0 - before, x1 + after, r, ink);
}

void Plot(HDC dc, i64 x, i64 y, const Ink& ink) {
    Span(dc, x, x, y, ink);
}

struct Box {
    i64 left, top, right, bottom; // right and bottom excluded
    bool Empty() const { return right <= left || bottom <= top; }
};

// GDI takes the corners in either order.
Box Normalized(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

// The rows of a box that lie on the surface: [first, last].
struct Rows {
    i64 first, last;
};
Rows VisibleRows(HDC dc, i64 top, i64 bottom) {
    return {std::max<i64>(top, 0), std::min<i64>(bottom, dc->height) - 1};
}

// A line from (x0, y0) towards (x1, y1), the end point left out. The pixel of each step along the
// major axis is the one nearest the true line, halves rounding away from the start. Only the
// steps whose major coordinate lies on the surface are visited.
void Line(HDC dc, i64 x0, i64 y0, i64 x1, i64 y1, const Ink& ink) {
    if (!ink.on) return;
    const i64 dx = x1 - x0, dy = y1 - y0;
    const i64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx == 0 && ady == 0) return;
    const bool xMajor = adx >= ady;
    const i64 steps = xMajor ? adx : ady;
    const i64 minor = xMajor ? ady : adx;
    const i64 majorStart = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
    const i64 majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const i64 minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const i64 majorLimit = xMajor ? dc->width : dc->height;
    // Steps i in [0, steps) whose major coordinate majorStart + majorSign * i is in [0, limit).
    i64 first, last;
    if (majorSign > 0) {
        first = -majorStart;
        last = majorLimit - 1 - majorStart;
    } else {
        first = majorStart - (majorLimit - 1);
        last = majorStart;
    }
    first = std::max<i64>(first, 0);
    last = std::min<i64>(last, steps - 1);
    for (i64 i = first; i <= last; ++i) {
        const i128 offset =
            (2 * static_cast<i128>(i) * minor + steps) / (2 * static_cast<i128>(steps));
        const i64 major = majorStart + majorSign * i;
        const i64 other = minorStart + minorSign * static_cast<i64>(offset);
        if (xMajor)
            Plot(dc, major, other, ink);
        else
            Plot(dc, other, major, ink);
    }
}

// The pixels of an ellipse's row: those whose centres lie inside the ellipse inscribed in the box.
// Offsets from the centre are counted in half pixels, so that both parities of width and height
// stay exact integers and every row comes out symmetric.
struct RowSpan {
    bool any = false;
    i64 x0 = 0, x1 = 0;
};

class EllipseRows {
  public:
    explicit EllipseRows(const Box& b)
        : b_(b), w_(static_cast<double>(b.right - b.left)),
          h_(static_cast<double>(b.bottom - b.top)) {
        // Below 2^15 the inside test is exact in 64-bit integers; beyond, doubles decide the rim.
        exact_ = b.right - b.left < (1 << 15) && b.bottom - b.top < (1 << 15);
    }

    RowSpan At(i64 y) const {
        if (y < b_.top || y >= b_.bottom) return {};
        const i64 v = 2 * y + 1 - (b_.top + b_.bottom); // twice the row centre's offset
        const double t = 1.0 - (static_cast<double>(v) / h_) * (static_cast<double>(v) / h_);
        if (t < 0) return {};
        // Twice the largest column offset: odd for an even width, even for an odd one.
        const i64 parity = ((b_.right - b_.left) & 1) ? 0 : 1;
        i64 u = static_cast<i64>(std::floor(w_ * std::sqrt(t)));
        if (((u - parity) & 1) != 0) --u;
        while (Fits(u + 2, v))
            u += 2;
        while (u >= 0 && !Fits(u, v))
            u -= 2;
        if (u < 0) return {};
        const i64 twiceCentre = b_.left + b_.right - 1;
        return {true, (twiceCentre - u) / 2, (twiceCentre + u) / 2};
    }

  private:
    // (u / w)^2 + (v / h)^2 <= 1, on the rim counted inside.
    bool Fits(i64 u, i64 v) const {
        if (exact_) {
            const i64 w = b_.right - b_.left, h = b_.bottom - b_.top;
            return u * u * h * h + v * v * w * w <= w * w * h * h;
        }
        const double du = static_cast<double>(u) / w_, dv = static_cast<double>(v) / h_;
        return du * du + dv * dv <= 1.0;
    }

    Box b_;
    double w_, h_;
    bool exact_;
};

i64 CeilDiv(i128 num, i128 den) { // den > 0
    i128 q = num / den;
    if (num % den != 0 && num > 0) ++q;
    return static_cast<i64>(q);
}

} // namespace

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!Drawable(dc)) return FALSE;
    const Ink pen = PenInk(dc), brush = BrushInk(dc);
    Box b = Normalized(left, top, right, bottom);
    if (!pen.on) {
        --b.right;
        --b.bottom;
    }
    if (b.Empty()) return TRUE;
    const Rows rows = VisibleRows(dc, b.top, b.bottom);
    for (i64 y = rows.first; y <= rows.last; ++y) {
        if (!pen.on) {
            Span(dc, b.left, b.right - 1, y, brush);
        } else if (y == b.top || y == b.bottom - 1) {
            Span(dc, b.left, b.right - 1, y, pen);
        } else {
            Plot(dc, b.left, y, pen);
            Plot(dc, b.right - 1, y, pen);
            Span(dc, b.left + 1, b.right - 2, y, brush);
        }
    }
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!Drawable(dc)) return FALSE;
    const Ink pen = PenInk(dc), brush = BrushInk(dc);
    Box b = Normalized(left, top, right, bottom);
    if (!pen.on) {
        --b.right;
        --b.bottom;
    }
    if (b.Empty()) return TRUE;
    const EllipseRows ellipse(b);
    const Rows rows = VisibleRows(dc, b.top, b.bottom);
    for (i64 y = rows.first; y <= rows.last; ++y) {
        const RowSpan row = ellipse.At(y);
        if (!row.any) continue;
        if (!pen.on) {
            Span(dc, row.x0, row.x1, y, brush);
            continue;
        }
        // The outline is every pixel of the shape with a neighbour outside it: the row's ends,
        // and whatever the rows above and below do not cover.
        const RowSpan up = ellipse.At(y - 1), down = ellipse.At(y + 1);
        i64 in0 = row.x0 + 1, in1 = row.x1 - 1;
        if (!up.any || !down.any) {
            in1 = in0 - 1;
        } else {
            in0 = std::max({in0, up.x0, down.x0});
            in1 = std::min({in1, up.x1, down.x1});
        }
        if (in0 > in1) {
            Span(dc, row.x0, row.x1, y, pen);
        } else {
            Span(dc, row.x0, in0 - 1, y, pen);
            Span(dc, in0, in1, y, brush);
            Span(dc, in1 + 1, row.x1, y, pen);
        }
    }
    return TRUE;
}

// Filled by the alternate rule: a pixel (x, y) is inside when a ray from it crosses the outline an
// odd number of times. Each row takes the crossings of the edges that span it (upper end
// included, lower end not), and fills from each odd crossing up to, not including, the next.
BOOL Polygon(HDC dc, const POINT* points, int count) {
    if (!Drawable(dc) || !points || count < 2) return FALSE;
    const Ink pen = PenInk(dc), brush = BrushInk(dc);
    if (brush.on) {
        i64 minY = points[0].y, maxY = points[0].y;
        for (int i = 1; i < count; ++i) {
            minY = std::min<i64>(minY, points[i].y);
            maxY = std::max<i64>(maxY, points[i].y);
        }
        std::array<i64, 32> small;
        std::vector<i64> large;
        i64* crossings = small.data();
        if (count > static_cast<int>(small.size())) {
            large.resize(static_cast<size_t>(count));
            crossings = large.data();
        }
        const Rows rows = VisibleRows(dc, minY, maxY);
        for (i64 y = rows.first; y <= rows.last; ++y) {
            int n = 0;
            for (int i = 0; i < count; ++i) {
                const POINT& p = points[i];
                const POINT& q = points[(i + 1) % count];
                if (p.y == q.y) continue;
                const POINT& hi = p.y < q.y ? p : q; // the upper end
                const POINT& lo = p.y < q.y ? q : p;
                if (y < hi.y || y >= lo.y) continue;
                const i128 num = static_cast<i128>(y - hi.y) * (static_cast<i64>(lo.x) - hi.x);
                crossings[n++] = hi.x + CeilDiv(num, static_cast<i64>(lo.y) - hi.y);
            }
            std::sort(crossings, crossings + n);
            for (int k = 0; k + 1 < n; k += 2)
                Span(dc, crossings[k], crossings[k + 1] - 1, y, brush);
        }
    }
    for (int i = 0; i < count; ++i) {
        const POINT& p = points[i];
        const POINT& q = points[(i + 1) % count];
        Line(dc, p.x, p.y, q.x, q.y, pen);
    }
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
    if (!dc) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    if (!dc) return FALSE;
    const POINT from = dc->position;
    dc->position = {x, y};
    if (!Drawable(dc)) return FALSE;
    Line(dc, from.x, from.y, x, y, PenInk(dc));
    return TRUE;
}
