// TDXClock: an analog clock showing the local time, drawn with GDI onto the display device's back
// buffer once per frame. Everything that can be worked out ahead is: the sine and cosine of the 60
// minute angles when the clock is made, the mark sizes and hand outlines when the radius is set,
// so that drawing rotates ten points and issues the GDI calls.
#pragma once

#include "ddraw/DDmain.h"
#include "gdi.h"
#include "platform/vcl/vcl_core.h"

class TDXClock : public TComponent {
  public:
    explicit TDXClock(TComponent* Owner);
    ~TDXClock() override = default;

    // Draws the clock at the current local time over whatever the back buffer holds. Without an
    // open display (no device, or no back buffer) it draws nothing.
    void ShowClock();

    // Published properties.
    TDDmain* DDmainModule = nullptr; // borrowed
    int GetXcenter() const { return FXcenter; }
    void SetXcenter(int value) { FXcenter = value; }
    int GetYcenter() const { return FYcenter; }
    void SetYcenter(int value) { FYcenter = value; }
    int GetRadius() const { return FRadius; }
    void SetRadius(int value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    // The width of the pen the outlines and the second hand are drawn with: 1, or more on the
    // largest screens, where a one-pixel hand is lost.
    int GetPenWidth() const { return FPenWidth; }
    void SetPenWidth(int value) { FPenWidth = value < 1 ? 1 : value; }

  private:
    // (sx, sy) of an outline turned clockwise by minute index `index` around the centre.
    POINT Rotate(POINT shape, int index) const;
    // Where mark `index` sits on the rim: opposite to hand index `index`.
    POINT MarkPoint(int index) const;

    float FSinTable[60];
    float FCosTable[60];
    int FXcenter = 200;
    int FYcenter = 200;
    int FRadius = 60;
    int FCenterDot = 0;
    int FMinuteDot = 0;
    int FHourDot = 0;
    int FQuarterMark = 0;
    int FHourLength = 0;
    int FHourWidth = 0;
    POINT FMinutePoly[4] = {};
    POINT FMinuteShape[4] = {};
    POINT FHourPoly[4] = {};
    POINT FHourShape[4] = {};
    int FMinuteLength = 0;
    int FMinuteWidth = 0;
    POINT FSecondTip = {};
    POINT FSecondTail = {};
    TColor FColor = 0xFFFFFF;
    int FPenWidth = 1;

    friend struct TDXClockProbe; // tests read the derived geometry
};
