// What the bitmap sprite and the strip animation sprite share: their picture, the link to the
// display device, the place on the screen, the strip band and stretch settings, the colour-key
// choice and the error text. Each sprite keeps its own surfaces and drawing.
#pragma once

#include "DDmain.h"
#include "ddraw.h"
#include "platform/vcl/vcl_controls.h"
#include "platform/vcl/vcl_graphics.h"

// How CreateSurface makes a stretched picture into its surface, once.
enum TStretchQuality {
    sqNearest,     // rows and columns repeated or dropped, no colour made up: the classic look
    sqSmooth,      // filtered (GDI's HALFTONE), for an opaque picture
    sqSmoothKeyed, // filtered apart from the key, the picture's (frame's) top-left colour: edges
                   // stay exact, no key colour or blend with it appears inside the picture
};

class TDDsprite : public TCustomControl {
  public:
    // Frees the picture; the sprites release their surfaces first.
    ~TDDsprite() override;
    TDDsprite(const TDDsprite&) = delete;
    TDDsprite& operator=(const TDDsprite&) = delete;

    // Published properties.
    TBitmap* GetBitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* Value);
    TNotifyEvent OnError;
    int GetShowX() const { return FShowX; }
    void SetShowX(int Value) { FShowX = Value; }
    int GetShowY() const { return FShowY; }
    void SetShowY(int Value) { FShowY = Value; }
    AnsiString GetErrorResult() const { return FErrorResult; }
    void SetErrorResult(const AnsiString& Value) { FErrorResult = Value; }
    TDDmain* DDmainModule = nullptr; // not owned
    int GetNumberFrame() const { return FNumberFrame; }
    void SetNumberFrame(int Value) { FNumberFrame = Value; }
    int GetYOffsetFrame() const { return FYOffsetFrame; }
    void SetYOffsetFrame(int Value) { FYOffsetFrame = Value; }
    bool GetTransparency() const { return FTransparency; }
    bool GetStretching() const { return FStretching; }
    void SetStretching(bool Value) { FStretching = Value; }
    int GetStretchWidth() const { return FStretchWidth; }
    void SetStretchWidth(int Value) { FStretchWidth = Value; }
    int GetStretchHeight() const { return FStretchHeight; }
    void SetStretchHeight(int Value) { FStretchHeight = Value; }
    TStretchQuality GetStretchQuality() const { return FStretchQuality; }
    void SetStretchQuality(TStretchQuality Value) { FStretchQuality = Value; }

  protected:
    explicit TDDsprite(TComponent* Owner);
    // The design-time look: the picture at the control's top-left corner.
    void Paint() override;
    // Draws `Picture` into the rectangle (0, 0, Width, Height) of a new surface's context, as
    // StretchQuality asks. A keyed copy first fills the rectangle with the key colour, so what the
    // picture leaves uncovered is keyed out.
    void CopyPicture(HDC DC, int Width, int Height, TBitmap* Picture) const;

    IDirectDraw7* FDD = nullptr;            // borrowed from the device
    TBitmap* FBitmap;                       // owned
    IDirectDrawSurface7* FDDBACK = nullptr; // borrowed from the device
    HRESULT FLastResult = DD_OK;
    AnsiString FErrorResult;
    int FShowX = 0;
    int FShowY = 0;
    int FSrcLeft = 0;
    int FSrcRight = 0;
    int FSrcTop = 0;
    int FSrcBottom = 0;
    int FNumberFrame = 0;
    int FYOffsetFrame = 0;
    DWORD FBltFlags = DDBLTFAST_NOCOLORKEY;
    bool FTransparency = false;
    int FStretchWidth = 0;
    int FStretchHeight = 0;
    bool FStretching = false;
    TStretchQuality FStretchQuality = sqNearest;
};
