// TDDbmp: the bitmap sprite. Turns its picture into an off-screen surface once (CreateSurface) and
// copies it onto the display device's back buffer every frame, whole (DrawImage) or one band of
// rows of a strip (DrawAni), optionally through the colour of its top-left pixel as a source key.
// BltFast does not clip, so the sprite cuts its source rectangle to the screen itself.
#pragma once

#include "DDmain.h"
#include "platform/ddraw.h"
#include "platform/vcl_controls.h"
#include "platform/vcl_graphics.h"

class TDDbmp : public TCustomControl {
  public:
    explicit TDDbmp(TComponent* Owner);
    // Releases the surface (no event, no text) and frees the picture.
    ~TDDbmp() override;
    TDDbmp(const TDDbmp&) = delete;
    TDDbmp& operator=(const TDDbmp&) = delete;

    void CreateSurface();
    void CloseSurface();
    void DrawImage();
    void DrawAni();
    void DrawImageFunc();
    void DDSetColorKey(IDirectDrawSurface7* pdds, DWORD dwColor);
    DWORD DDColorMatch(IDirectDrawSurface7* pdds, DWORD dwColor);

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
    void SetTransparency(bool Value);
    bool GetStretching() const { return FStretching; }
    void SetStretching(bool Value) { FStretching = Value; }
    int GetStretchWidth() const { return FStretchWidth; }
    void SetStretchWidth(int Value) { FStretchWidth = Value; }
    int GetStretchHeight() const { return FStretchHeight; }
    void SetStretchHeight(int Value) { FStretchHeight = Value; }

  protected:
    // The design-time look: the picture at the control's top-left corner.
    void Paint() override;

  private:
    // Reports a failure: the text, then (when `release`) the surface goes, then OnError.
    void Fail(const char* text, bool release);

    IDirectDraw7* FDD = nullptr;              // borrowed from the device
    TBitmap* FBitmap;                         // owned
    IDirectDrawSurface7* FpSurface = nullptr; // owned
    IDirectDrawSurface7* FDDBACK = nullptr;   // borrowed from the device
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
};
