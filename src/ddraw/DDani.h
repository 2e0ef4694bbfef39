// TDDani: the strip animation sprite. Its picture is a vertical strip of equal-height frames;
// CreateSurface cuts it once into one off-screen surface per frame (at most 200), each scaled to
// the frame size when Stretching is on, and DrawAni blits the whole surface of the current frame,
// cut to the screen as TDDbmp does. Each frame is keyed by its own top-left pixel.
#pragma once

#include "DDmain.h"
#include "platform/ddraw.h"
#include "platform/vcl_controls.h"
#include "platform/vcl_graphics.h"

class TDDani : public TCustomControl {
  public:
    static constexpr int MaxFrames = 200;

    explicit TDDani(TComponent* Owner);
    // Releases every frame surface and frees the picture.
    ~TDDani() override;
    TDDani(const TDDani&) = delete;
    TDDani& operator=(const TDDani&) = delete;

    void CreateSurface();
    void Create1Surface(int i, int width, int height);
    void CloseSurface();
    void DrawAni();
    void DrawImageFunc();
    void DDSetColorKey(IDirectDrawSurface7* pdds, DWORD dwColor, int i);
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

    // The number of frames the last CreateSurface found (also when it refused them), and the
    // surface of frame i (null when it has none or i is not a frame slot). For the owner's checks.
    int GetCountFrame() const { return FCountFrame; }
    IDirectDrawSurface7* GetFrameSurface(int i) const;

  protected:
    // The design-time look: the picture at the control's top-left corner.
    void Paint() override;

  private:
    // Reports a failure: the text, then frame `slot`'s surface goes (when it is a slot), then
    // OnError.
    void Fail(const char* text, int slot = -1);
    static bool IsSlot(int i) { return i >= 0 && i < MaxFrames; }

    int FCountFrame = 0;
    IDirectDraw7* FDD = nullptr;                    // borrowed from the device
    TBitmap* FBitmap;                               // owned
    IDirectDrawSurface7* FpSurface[MaxFrames] = {}; // owned, one per frame
    IDirectDrawSurface7* FDDBACK = nullptr;         // borrowed from the device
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
