/*
 * Drives one DirectDraw display. OpenDirectDraw creates the device, on an enumerated monitor when
 * DualMonitor is set. It takes the form's window into exclusive full-screen mode, sets the display
 * mode and builds a flipping primary with one back buffer. Each frame a caller clears the back
 * buffer, lets the sprites blit into it and calls FlipSurfaces, which first writes the overlay
 * lines. Errors go to the error text and OnError; FailAndClose closes the device first, and
 * callers test FpDD to see whether it is still open.
 */
#include "DDmain.h"

#include "gdi.h"
#include "mmtimer.h"
#include "winsys.h"

#include <cstring>

namespace {

// The frame-rate state is the unit's, shared by all instances and never reset.
int g_frames = 0;
int g_figure = 0;
// Time stamps of the last two ten-frame marks, in timeGetTime milliseconds.
DWORD g_previous = 0;
DWORD g_last = 0;

// The monitor enumeration state, reset at the start of every dual-monitor opening.
int g_enumCount = 0;
// False when the third device was never reached or had a null GUID; DirectDrawCreate then gets
// null, the default device.
bool g_haveGuid = false;
GUID g_guid{};

// Keeps only the third reported device's GUID; returning 1 lets the enumeration run on, so later
// devices are counted but ignored.
BOOL WINAPI EnumCallback(GUID* guid, LPSTR, LPSTR, LPVOID, HMONITOR) {
    ++g_enumCount;
    if (g_enumCount == 3) {
        // A null GUID stands for the default device: remember "none".
        g_haveGuid = guid != nullptr;
        if (guid) g_guid = *guid;
    }
    return 1;
}

// Names the listed Restore failures; any other result, DD_OK included, gives null, and
// MakeRestSurface then goes on.
const char* RestoreCodeName(HRESULT r) {
    switch (r) {
    case DDERR_GENERIC:
        return "DDERR_GENERIC";
    case DDERR_IMPLICITLYCREATED:
        return "DDERR_IMPLICITLYCREATED";
    case DDERR_INCOMPATIBLEPRIMARY:
        return "DDERR_INCOMPATIBLEPRIMARY";
    case DDERR_INVALIDOBJECT:
        return "DDERR_INVALIDOBJECT";
    case DDERR_INVALIDPARAMS:
        return "DDERR_INVALIDPARAMS";
    case DDERR_NOEXCLUSIVEMODE:
        return "DDERR_NOEXCLUSIVEMODE";
    case DDERR_OUTOFMEMORY:
        return "DDERR_OUTOFMEMORY";
    case DDERR_UNSUPPORTED:
        return "DDERR_UNSUPPORTED";
    case DDERR_WRONGMODE:
        return "DDERR_WRONGMODE";
    default:
        return nullptr;
    }
}

// Nulling lets CloseDirectDraw run repeatedly and lets a null FpDD mean a closed device.
template <typename T> void ReleaseAndNull(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

} // namespace

TDDmain::TDDmain(TComponent* Owner) : TComponent(Owner) {}

TDDmain::~TDDmain() {
    if (FFPSFont) DeleteObject(FFPSFont);
}

// An unchanged size keeps the font. At 13 the context's default font stays; any other size makes a
// font whose negative height asks GDI for that many pixels of character height.
void TDDmain::SetFPSTextPixels(int value) {
    if (value == FFPSTextPixels) return;
    if (FFPSFont) DeleteObject(FFPSFont);
    FFPSFont = nullptr;
    FFPSTextPixels = value;
    if (value != 13)
        FFPSFont =
            CreateFontA(-value, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "DejaVu Sans");
}

void TDDmain::Fail(const char* text) {
    SetErrorResult(text);
    if (OnError) OnError(this);
}

// The device closes before OnError runs, so a handler already sees FpDD null.
void TDDmain::FailAndClose(const char* text) {
    SetErrorResult(text);
    CloseDirectDraw();
    if (OnError) OnError(this);
}

// Enabled turns true before the opening is tried and stays true when it fails; setting it false
// then still runs CloseDirectDraw, which copes with null members.
void TDDmain::SetEnabled(bool value) {
    if (value == FEnabled) return;
    if (!FEnabled) {
        FEnabled = true;
        OpenDirectDraw();
    } else {
        FEnabled = false;
        CloseDirectDraw();
    }
}

void TDDmain::SetShowTestString(bool value) {
    if (value != FShowTestString) FShowTestString = value;
}
void TDDmain::SetTestString(const AnsiString& value) {
    if (value != FTestString) FTestString = value;
}
void TDDmain::SetShowTestString2(bool value) {
    if (value != FShowTestString2) FShowTestString2 = value;
}
void TDDmain::SetTestString2(const AnsiString& value) {
    if (value != FTestString2) FTestString2 = value;
}
void TDDmain::SetShowTestString3(bool value) {
    if (value != FShowTestString3) FShowTestString3 = value;
}
void TDDmain::SetTestString3(const AnsiString& value) {
    if (value != FTestString3) FTestString3 = value;
}

// Loads ddraw.dll only for the enumeration and frees it before returning; E_FAIL means the library
// or entry point is missing, else the enumeration's own result comes back.
HRESULT TDDmain::EnumerateScreens() {
    HMODULE library = LoadLibraryA("ddraw.dll");
    if (!library) return E_FAIL;
    // FARPROC fits no entry point's type; void (*)() is the one every function type casts to.
    auto enumerate = reinterpret_cast<HRESULT(WINAPI*)(LPDDENUMCALLBACKEXA, LPVOID, DWORD)>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "DirectDrawEnumerateExA")));
    if (!enumerate) {
        FreeLibrary(library);
        return E_FAIL;
    }
    const HRESULT r = enumerate(EnumCallback, nullptr, DDENUM_ATTACHEDSECONDARYDEVICES);
    FreeLibrary(library);
    return r;
}

void TDDmain::OpenDirectDraw() {
    if (FDualMonitor) {
        if (GetSystemMetrics(SM_CMONITORS) < 2) {
            Fail("This program work only in dual monitor system!");
            return;
        }
        g_enumCount = 0;
        g_haveGuid = false;
        // A failed enumeration is only reported: the device is then created on whatever the
        // callback recorded, possibly the default one.
        if (EnumerateScreens() == E_FAIL) Fail("ERROR EnumerateScreens");
        FLastResult = DirectDrawCreate(g_haveGuid ? &g_guid : nullptr, &FpDD, nullptr);
        if (FLastResult != DD_OK) {
            FailAndClose("Error DirectDrawCreate on secondary monitor");
            return;
        }
    } else {
        FLastResult = DirectDrawCreate(nullptr, &FpDD, nullptr);
        if (FLastResult != DD_OK) {
            FailAndClose("Error DirectDrawCreate");
            return;
        }
    }

    FLastResult = FpDD->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&FpDD7));
    if (FLastResult != DD_OK) {
        FailAndClose("Error DirectDrawCreate7");
        return;
    }

    // Without an explicitly given form, the owner is taken as the form; when the owner is no form
    // the window handle is null.
    if (!(FDefineFormHandle && FDDForm)) FDDForm = dynamic_cast<TForm*>(GetOwner());
    HWND window = FDDForm ? FDDForm->GetHandle() : nullptr;

    // Exclusive full-screen mode comes first, as DirectDraw needs it to change the display mode
    // and to build a flipping primary.
    FLastResult = FpDD7->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT |
                                                         DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX);
    if (FLastResult != DD_OK) {
        FailAndClose("Error SetCooperativeLevel");
        return;
    }

    FLastResult = FpDD7->SetDisplayMode(static_cast<DWORD>(FWidth), static_cast<DWORD>(FHeight),
                                        static_cast<DWORD>(FColorDepth), 0, 0);
    if (FLastResult != DD_OK) {
        FailAndClose("Error SetDisplayMode");
        return;
    }

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    // The back buffer is created with the primary; GetAttachedSurface hands it out with its own
    // reference, which CloseDirectDraw releases.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    FLastResult = FpDD7->CreateSurface(&desc, &FpDDSPrimary, nullptr);
    if (FLastResult != DD_OK) {
        FailAndClose("Error CreatePrimarySurface");
        return;
    }

    DDSCAPS2 caps;
    std::memset(&caps, 0, sizeof caps);
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    FLastResult = FpDDSPrimary->GetAttachedSurface(&caps, &FpDDSBack);
    if (FLastResult != DD_OK) {
        FailAndClose("Error CreateBackSurface");
        return;
    }
}

void TDDmain::CloseDirectDraw() {
    ReleaseAndNull(FpDDSBack);
    ReleaseAndNull(FpDDSPrimary);
    ReleaseAndNull(FpDD7);
    ReleaseAndNull(FpDD);
}

void TDDmain::ClearBackSurface() {
    if (!FpDD) {
        Fail("Error FpDD==NULL");
        return;
    }
    // A lost back buffer is restored and the check repeated; a failed restore or any other IsLost
    // result ends the call with an error.
    for (;;) {
        DDBLTFX fx;
        std::memset(&fx, 0, sizeof fx);
        fx.dwSize = sizeof fx;
        fx.dwFillColor = 0;
        const HRESULT r = FpDDSBack->IsLost();
        if (r == DD_OK) {
            FpDDSBack->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
            return;
        }
        if (r == DDERR_SURFACELOST) {
            if (MakeRestSurface()) continue;
            Fail("Cannot RestoreAllSurfaces");
            return;
        }
        Fail("Unrecognized ERROR ClearBackSurface");
        return;
    }
}

void TDDmain::FlipSurfaces() {
    if (!FpDD) {
        Fail("Error FpDD==NULL");
        return;
    }
    // An overlay whose device context failed has closed the device: the rest of the overlays and
    // the flip have nothing left to work on.
    if (FShowFPS) {
        FuncShowFPS();
        if (!FpDD) return;
    }
    if (FShowTestString) {
        FuncShowTST(FTestString, 20, 20);
        if (!FpDD) return;
    }
    if (FShowTestString2) {
        FuncShowTST(FTestString2, 20, 40);
        if (!FpDD) return;
    }
    if (FShowTestString3) {
        FuncShowTST(FTestString3, 20, 60);
        if (!FpDD) return;
    }
    // Flip is retried at once while the hardware is still drawing; a lost surface is restored, but
    // this frame is not flipped again.
    for (;;) {
        const HRESULT r = FpDDSPrimary->Flip(nullptr, 0);
        if (r == DDERR_WASSTILLDRAWING) continue;
        if (r == DDERR_SURFACELOST) MakeRestSurface();
        return;
    }
}

bool TDDmain::MakeRestSurface() {
    if (!FpDD) {
        Fail("Error FpDD==NULL (MakeRestSurface)");
        return false;
    }
    // Only when RestoreAllSurfaces fails are the primary and back buffer restored one by one,
    // stopping at the first named failure.
    if (FpDD7->RestoreAllSurfaces() == DD_OK) return true;
    char text[96];
    HRESULT r = FpDDSPrimary->Restore();
    if (const char* name = RestoreCodeName(r)) {
        wsprintfA(text, "Error Primary %s (MakeRestSurface)", name);
        Fail(text);
        return false;
    }
    r = FpDDSBack->Restore();
    if (const char* name = RestoreCodeName(r)) {
        wsprintfA(text, "Error FpDDSBack %s (MakeRestSurface)", name);
        Fail(text);
        return false;
    }
    return true;
}

bool TDDmain::DrawLine(const char* text, int x, int y, const char* failure) {
    // A missing or lost back buffer skips the line as a success; only a failed GetDC closes the
    // device.
    if (!FpDDSBack || FpDDSBack->IsLost() != DD_OK) return true;
    HDC dc = nullptr;
    FLastResult = FpDDSBack->GetDC(&dc);
    if (FLastResult != DD_OK) {
        FailAndClose(failure);
        return false;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, 0x00FFFFFF);
    HGDIOBJ previous = FFPSFont ? SelectObject(dc, FFPSFont) : nullptr;
    TextOutA(dc, x, y, text, lstrlenA(text));
    if (previous) SelectObject(dc, previous);
    FpDDSBack->ReleaseDC(dc);
    return true;
}

void TDDmain::FuncShowFPS() {
    if (!FpDD) {
        Fail("Error FpDD==NULL");
        return;
    }
    // Every tenth call stamps the time, and the rate is ten frames over the elapsed seconds: 10
    // frames in 250 ms gives 10 / 0.25 = 40 FPS.
    if (++g_frames == 10) {
        g_previous = g_last;
        g_last = timeGetTime();
        const DWORD elapsed = g_last - g_previous;
        // Ten frames within one millisecond have no measurable rate: keep the figure shown.
        if (elapsed != 0) g_figure = static_cast<int>(10.0 / (elapsed * 0.001));
        g_frames = 0;
    }
    char text[64];
    wsprintfA(text, "Frame rate: %d FPS", g_figure);
    // 20 pixels in and 30 up, more with larger letters.
    DrawLine(text, 20 * FFPSTextPixels / 13, FHeight - 30 * FFPSTextPixels / 13,
             "Error FpDDSBack->GetDC (show FPS)");
}

// The DrawLine result is dropped; FlipSurfaces tests FpDD instead.
void TDDmain::FuncShowTST(const AnsiString& text, int x, int y) {
    DrawLine(text.c_str(), x, y, "Error FpDDSBack->GetDC (show TST)");
}

namespace ddmain_testing {
// Snapshot and restore of the shared frame-rate state, so a test can set or reset the count and
// time stamps.
FpsState GetFpsState() {
    return {g_frames, g_figure, g_previous, g_last};
}
void SetFpsState(const FpsState& state) {
    g_frames = state.frames;
    g_figure = state.figure;
    g_previous = state.previous;
    g_last = state.last;
}
} // namespace ddmain_testing
