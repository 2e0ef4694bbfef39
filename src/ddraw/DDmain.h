// TDDmain: the display device. Takes the owner's window into exclusive full-screen mode, keeps a
// primary surface with one back buffer, clears, draws the frame-rate and test lines, flips, and
// restores lost surfaces. The other components reach the display through it.
#pragma once

#include "ddraw.h"
#include "platform/vcl/vcl_core.h"
#include "platform/vcl/vcl_forms.h"

class TDDmain : public TComponent {
  public:
    explicit TDDmain(TComponent* Owner);
    // Frees the texts only: the owner closes the device (Enabled = false) before destruction.
    ~TDDmain() override;
    TDDmain(const TDDmain&) = delete;
    TDDmain& operator=(const TDDmain&) = delete;

    void OpenDirectDraw();
    void CloseDirectDraw();
    void ClearBackSurface();
    void FlipSurfaces();
    bool MakeRestSurface();
    void FuncShowFPS();
    void FuncShowTST(const AnsiString& text, int x, int y);
    HRESULT EnumerateScreens();

    // Published properties.
    bool GetShowFPS() const { return FShowFPS; }
    void SetshowFPS(bool value) { FShowFPS = value; }
    // The size of the overlay lines' letters in pixels: the context's default font (13) unless a
    // large screen asks for more.
    int GetFPSTextPixels() const { return FFPSTextPixels; }
    void SetFPSTextPixels(int value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool value);
    TNotifyEvent OnError;
    int GetWidth() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    int GetHeight() const { return FHeight; }
    void SetHeight(int value) { FHeight = value; }
    int GetColorDepth() const { return FColorDepth; }
    void SetColorDepth(int value) { FColorDepth = value; }
    AnsiString GetErrorResult() const { return FErrorResult; }
    void SetErrorResult(const AnsiString& value) { FErrorResult = value; }
    bool GetDualMonitor() const { return FDualMonitor; }
    void SetDualMonitor(bool value) { FDualMonitor = value; }
    bool GetDefineFormHandle() const { return FDefineFormHandle; }
    void SetFormHandle(bool value) { FDefineFormHandle = value; }
    TForm* GetDDForm() const { return FDDForm; }
    void SetParentForm(TForm* value) { FDDForm = value; }
    bool GetShowTestString() const { return FShowTestString; }
    void SetShowTestString(bool value);
    AnsiString GetTestString() const { return FTestString; }
    void SetTestString(const AnsiString& value);
    bool GetShowTestString2() const { return FShowTestString2; }
    void SetShowTestString2(bool value);
    AnsiString GetTestString2() const { return FTestString2; }
    void SetTestString2(const AnsiString& value);
    bool GetShowTestString3() const { return FShowTestString3; }
    void SetShowTestString3(bool value);
    AnsiString GetTestString3() const { return FTestString3; }
    void SetTestString3(const AnsiString& value);

    // Device state, read directly by the other components. Borrowed: only TDDmain releases them.
    IDirectDraw* FpDD = nullptr;
    IDirectDraw7* FpDD7 = nullptr;
    IDirectDrawSurface7* FpDDSPrimary = nullptr;
    IDirectDrawSurface7* FpDDSBack = nullptr;
    // The result of the last DirectDraw call made while opening or getting an overlay's context.
    HRESULT FLastResult = DD_OK;

  private:
    void Fail(const char* text);
    void FailAndClose(const char* text);
    // Draws one overlay line; false when the device was closed because no context was had.
    bool DrawLine(const char* text, int x, int y, const char* failure);

    bool FShowFPS = false;
    int FFPSTextPixels = 13;
    HFONT FFPSFont = nullptr; // null: the context's default font
    bool FEnabled = false;
    int FWidth = 800;
    int FHeight = 600;
    int FColorDepth = 24;
    AnsiString FErrorResult;
    bool FDualMonitor = false;
    bool FDefineFormHandle = false;
    TForm* FDDForm = nullptr;
    bool FShowTestString = false;
    AnsiString FTestString;
    bool FShowTestString2 = false;
    AnsiString FTestString2;
    bool FShowTestString3 = false;
    AnsiString FTestString3;
};

namespace ddmain_testing {
// The unit's frame-rate state, shared by every TDDmain: frames counted since the last figure,
// the figure shown, and the two time stamps.
struct FpsState {
    int frames;
    int figure;
    DWORD previous;
    DWORD last;
};
FpsState GetFpsState();
void SetFpsState(const FpsState& state);
} // namespace ddmain_testing
