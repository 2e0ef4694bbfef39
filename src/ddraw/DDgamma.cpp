#include "ddraw/DDgamma.h"

#include <cstring>

TDDgamma::TDDgamma(TComponent* Owner) : TComponent(Owner) {}

void TDDgamma::Fail(const char* text) {
    SetErrorResult(text);
    if (OnError) OnError(this);
}

void TDDgamma::SetEnabled(bool value) {
    if (value == FEnabled) return;
    if (!value) {
        // The ramp on the display stays as it is: nothing here puts the old one back.
        FEnabled = false;
        if (FpGammaControl) FpGammaControl->Release();
        FpGammaControl = nullptr;
        FpDD = nullptr;
        FpDDSPrimary = nullptr;
        return;
    }
    if (!DDmainModule) {
        Fail("Error connect to DDMAIN");
        return;
    }
    FpDD = DDmainModule->FpDD;
    if (!FpDD) {
        Fail("Error FpDD==NULL");
        return;
    }
    FpDDSPrimary = DDmainModule->FpDDSPrimary;
    if (!FpDDSPrimary) {
        Fail("Error FpDDSPrimary==NULL");
        return;
    }
    DDCAPS caps;
    std::memset(&caps, 0, sizeof caps);
    caps.dwSize = sizeof caps;
    FpDD->GetCaps(&caps, nullptr);
    // A display without a gamma ramp is not an error: the caller reads Enabled.
    if (!(caps.dwCaps2 & DDCAPS2_PRIMARYGAMMA)) return;
    void* control = nullptr;
    if (FAILED(FpDDSPrimary->QueryInterface(IID_IDirectDrawGammaControl, &control)) || !control) {
        // The ramp was promised but cannot be had: without a control there is nothing to write
        // through, so the component stays disabled, and says why.
        Fail("Error QueryInterface IDirectDrawGammaControl");
        return;
    }
    FpGammaControl = static_cast<IDirectDrawGammaControl*>(control);
    FEnabled = true;
}

void TDDgamma::SetRGB(int level) {
    FRGB = level;
    if (!FEnabled) return;
    WriteRamp(level, level, level);
}

void TDDgamma::SetLinearRGB(int red, int green, int blue) {
    if (!FEnabled) return;
    WriteRamp(red, green, blue);
}

void TDDgamma::WriteRamp(int red, int green, int blue) {
    DDGAMMARAMP ramp;
    std::memset(&ramp, 0, sizeof ramp);
    // The ramp in force is read first, as the display expects of a well-behaved caller; its
    // values are not used, and a failed read does not stop the write.
    if (FAILED(FpGammaControl->GetGammaRamp(0, &ramp))) {
        Fail("Cannot GetGammaRamp");
        if (!FpGammaControl) return; // the error handler disabled us: nothing to write through
    }
    // Running 16-bit sums: entry i is (i * slope) mod 65536, so slopes above 257 wrap round.
    WORD r = 0, g = 0, b = 0;
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = r;
        ramp.green[i] = g;
        ramp.blue[i] = b;
        r = static_cast<WORD>(r + static_cast<WORD>(red));
        g = static_cast<WORD>(g + static_cast<WORD>(green));
        b = static_cast<WORD>(b + static_cast<WORD>(blue));
    }
    if (FAILED(FpGammaControl->SetGammaRamp(0, &ramp))) Fail("Cannot SetGammaRamp");
}
