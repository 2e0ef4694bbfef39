// TDDgamma: the gamma ramp of the display's primary surface, set from one brightness level, so
// the whole picture can be darkened without redrawing anything. The scene uses it in short
// bursts: enable, and if that worked apply a level and disable again.
#pragma once

#include "ddraw/DDmain.h"
#include "ddraw.h"
#include "platform/vcl/vcl_core.h"

class TDDgamma : public TComponent {
  public:
    explicit TDDgamma(TComponent* Owner);
    // Frees the error text only: the owner disables the component before destroying it.
    ~TDDgamma() override = default;
    TDDgamma(const TDDgamma&) = delete;
    TDDgamma& operator=(const TDDgamma&) = delete;

    // Published properties.
    bool GetEnabled() const { return FEnabled; }
    // True acquires the primary surface's gamma control; reads false afterwards when the display
    // has no gamma ramp, which is not an error.
    void SetEnabled(bool value);
    TDDmain* DDmainModule = nullptr; // borrowed
    TNotifyEvent OnError;
    AnsiString GetErrorResult() const { return FErrorResult; }
    void SetErrorResult(const AnsiString& value) { FErrorResult = value; }
    int GetRGB() const { return FRGB; }
    // Stores the level and, when enabled, writes the ramp whose entry i is (i * level) mod 65536
    // on all three channels: 256 is the identity, 128 halves every intensity, 0 is black.
    void SetRGB(int level);
    // When enabled, writes a ramp with a slope per channel; the stored level is left alone.
    void SetLinearRGB(int red, int green, int blue);

  private:
    void Fail(const char* text);
    void WriteRamp(int red, int green, int blue);

    bool FEnabled = false;
    IDirectDraw* FpDD = nullptr; // copies of the device's, not counted
    IDirectDrawSurface7* FpDDSPrimary = nullptr;
    IDirectDrawGammaControl* FpGammaControl = nullptr; // held with a reference while enabled
    AnsiString FErrorResult;
    int FRGB = 256;
};
