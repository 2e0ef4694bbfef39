#include "ddraw/DXClock.h"

#include "winsys.h"

#include <climits>
#include <cmath>

namespace {

// A full turn as the clock has always used it: the single-precision value 6.283184, a little
// below 2 pi. The 12 and 3 o'clock marks land one pixel off the axes because of it, and the
// clock's look depends on that.
constexpr float kTurn = 6.283184f;

// Real to int by truncation toward zero, held inside int's range so that a centre near the
// limits cannot make the conversion undefined.
int Trunc(double value) {
    if (!(value > static_cast<double>(INT_MIN))) return INT_MIN;
    if (!(value < static_cast<double>(INT_MAX))) return INT_MAX;
    return static_cast<int>(value);
}

int Clamp(long long value) {
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// The box of a mark of half-size `half` around (x, y), in the int arguments GDI takes.
RECT Around(POINT p, int half) {
    return {Clamp(static_cast<long long>(p.x) - half), Clamp(static_cast<long long>(p.y) - half),
            Clamp(static_cast<long long>(p.x) + half), Clamp(static_cast<long long>(p.y) + half)};
}

} // namespace

TDXClock::TDXClock(TComponent* Owner) : TComponent(Owner) {
    for (int i = 0; i < 60; ++i) {
        const double angle = i * static_cast<double>(kTurn) * (1.0 / 60.0);
        FSinTable[i] = static_cast<float>(std::sin(angle));
        FCosTable[i] = static_cast<float>(std::cos(angle));
    }
}

void TDXClock::SetRadius(int value) {
    const int R = value;
    FRadius = R;
    FCenterDot = R / 40;
    FMinuteDot = R < 80 ? 1 : R / 70;
    FHourDot = R < 80 ? 2 : R / 40;
    FQuarterMark = R < 80 ? 2 : R / 30;
    FHourLength = R - R / 3;
    FHourWidth = R / 20;
    FHourShape[0] = {0, -FHourLength};
    FHourShape[1] = {FHourWidth, 0};
    FHourShape[2] = {0, FHourWidth / 2};
    FHourShape[3] = {-FHourWidth, 0};
    FMinuteLength = R - R / 10;
    FMinuteWidth = R / 30;
    FMinuteShape[0] = {0, -FMinuteLength};
    FMinuteShape[1] = {FMinuteWidth, 0};
    FMinuteShape[2] = {0, FMinuteWidth};
    FMinuteShape[3] = {-FMinuteWidth, 0};
    FSecondTip = {0, -(R - R / 20)};
    FSecondTail = {0, R / 6};
}

POINT TDXClock::Rotate(POINT shape, int index) const {
    // A leap second (60) and anything else past the dial wraps round instead of reading past the
    // tables.
    const int a = index % 60;
    const double s = FSinTable[a], c = FCosTable[a];
    const double sx = shape.x, sy = shape.y;
    return {Trunc(FXcenter + sx * c - sy * s), Trunc(FYcenter + sx * s + sy * c)};
}

POINT TDXClock::MarkPoint(int index) const {
    const double r = FRadius;
    return {Trunc(FXcenter - r * FSinTable[index]), Trunc(FYcenter + r * FCosTable[index])};
}

void TDXClock::ShowClock() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (!DDmainModule || !DDmainModule->FpDDSBack) return;
    IDirectDrawSurface7* back = DDmainModule->FpDDSBack;
    HDC dc = nullptr;
    back->GetDC(&dc); // without a context every GDI call below draws nothing
    HPEN pen = CreatePen(PS_SOLID, FPenWidth, static_cast<COLORREF>(FColor));
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(FColor));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);

    const RECT centre = Around({FXcenter, FYcenter}, FCenterDot);
    Ellipse(dc, centre.left, centre.top, centre.right, centre.bottom);
    for (int i = 0; i < 60; ++i) {
        const RECT r = Around(MarkPoint(i), FMinuteDot);
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    }
    for (int i = 0; i < 60; i += 5) {
        const RECT r = Around(MarkPoint(i), FHourDot);
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    }
    for (int i = 0; i < 60; i += 15) {
        const RECT r = Around(MarkPoint(i), FQuarterMark);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }

    const int hour = now.wHour >= 12 ? now.wHour - 12 : now.wHour;
    const int hourIndex = now.wMinute / 12 + 5 * hour;
    for (int k = 0; k < 4; ++k)
        FHourPoly[k] = Rotate(FHourShape[k], hourIndex);
    Polygon(dc, FHourPoly, 4);
    for (int k = 0; k < 4; ++k)
        FMinutePoly[k] = Rotate(FMinuteShape[k], now.wMinute);
    Polygon(dc, FMinutePoly, 4);
    const POINT tip = Rotate(FSecondTip, now.wSecond);
    const POINT tail = Rotate(FSecondTail, now.wSecond);
    MoveToEx(dc, tip.x, tip.y, nullptr);
    LineTo(dc, tail.x, tail.y);

    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    back->ReleaseDC(dc);
}
