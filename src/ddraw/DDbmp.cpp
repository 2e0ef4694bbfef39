/*
 * Builds the bitmap sprite's one off-screen surface from its picture and blits it to the device's
 * back buffer. CreateSurface must run after the device is open: it borrows the device and back
 * buffer from DDmainModule, and the draw calls refuse to work without them. DrawImage and DrawAni
 * only choose the source rectangle in FSrcLeft to FSrcBottom, and DrawImageFunc clips that
 * rectangle to the screen and blits it. Every failure sets the error text and raises OnError
 * through Fail. A failed create, context or blit also drops the surface, so it has to be created
 * again.
 */
#include "DDbmp.h"

#include "SpriteBlit.h"

#include <climits>
#include <cstdint>

namespace {
// Tells whether a 64-bit band edge can be narrowed to the int source-rectangle fields without
// loss.
bool FitsInt(std::int64_t v) {
    return v >= INT_MIN && v <= INT_MAX;
}
} // namespace

TDDbmp::TDDbmp(TComponent* Owner) : TDDsprite(Owner) {}

TDDbmp::~TDDbmp() {
    if (FpSurface) FpSurface->Release();
    FpSurface = nullptr;
}

// OnError runs last, so a handler already sees the error text set and the surface gone.
void TDDbmp::Fail(const char* text, bool release) {
    SetErrorResult(text);
    if (release && FpSurface) {
        FpSurface->Release();
        FpSurface = nullptr;
    }
    if (OnError) OnError(this);
}

void TDDbmp::CreateSurface() {
    if (!DDmainModule) return Fail("Error connect to DDMAIN", false);
    FDD = DDmainModule->FpDD7;
    if (!FDD) return Fail("Error FDD==NULL", false);
    FDDBACK = DDmainModule->FpDDSBack;
    if (!FDDBACK) return Fail("Error FDDBACK==NULL", false);

    DDSURFACEDESC2 desc = FStretching
                              ? sprite::OffscreenDesc(FStretchWidth, FStretchHeight)
                              : sprite::OffscreenDesc(FBitmap->GetWidth(), FBitmap->GetHeight());
    // A surface of an earlier call would be overwritten and could never be released again.
    CloseSurface();
    FLastResult = FDD->CreateSurface(&desc, &FpSurface, nullptr);
    if (FLastResult != DD_OK) return Fail("Error CreateSurfaceBMP", true);
    HDC dc = nullptr;
    FLastResult = FpSurface->GetDC(&dc);
    // The context is held until ReleaseDC below, and the surface cannot be blitted while it is
    // held.
    if (FLastResult != DD_OK) return Fail("Error FpSurface->GetDC (BMP)", true);

    // The picture is converted to the display's format here, once; frames only copy it.
    if (FStretchQuality != sqNearest) {
        CopyPicture(dc, FStretching ? FStretchWidth : FBitmap->GetWidth(),
                    FStretching ? FStretchHeight : FBitmap->GetHeight(), FBitmap);
    } else {
        TCanvas canvas;
        canvas.SetHandle(dc);
        if (FStretching)
            canvas.StretchDraw(Rect(0, 0, FStretchWidth, FStretchHeight), FBitmap);
        else
            canvas.Draw(0, 0, FBitmap);
    }
    FpSurface->ReleaseDC(dc);
}

void TDDbmp::CloseSurface() {
    if (FpSurface) FpSurface->Release();
    FpSurface = nullptr;
}

void TDDbmp::DrawImage() {
    if (!FpSurface) return Fail("Error FpSurface==NULL", false);
    if (!FDDBACK) return Fail("Error FDDBACK==NULL", false);
    // The whole surface is the source: its size is the stretch size when Stretching is on, else
    // the picture's.
    FSrcLeft = 0;
    FSrcTop = 0;
    if (FStretching) {
        FSrcRight = FStretchWidth;
        FSrcBottom = FStretchHeight;
    } else {
        FSrcRight = FBitmap->GetWidth();
        FSrcBottom = FBitmap->GetHeight();
    }
    DrawImageFunc();
}

void TDDbmp::DrawAni() {
    if (!FpSurface) return Fail("Error FpSurface==NULL", false);
    if (!FDDBACK) return Fail("Error FDDBACK==NULL", false);
    FSrcLeft = 0;
    // In 64 bits, so that no product overflows; a band whose rows do not fit in an int is refused
    // like one that ends below the picture.
    std::int64_t top, bottom;
    if (FStretching) {
        // Frames of a stretched strip sit at whole multiples of the truncated frame height.
        const int pictureHeight = FBitmap->GetHeight();
        if (pictureHeight == 0) return Fail("Error FNumberFrame (Ani Stretch)", false);
        // The band height is scaled like the picture and truncated. A 400-row strip of 100-row
        // frames stretched to 250 rows gives 100*250/400 = 62, so frame 3 covers rows 186 to 248
        // and frame 4 (248 to 310) is refused.
        const std::int64_t f = std::int64_t{FYOffsetFrame} * FStretchHeight / pictureHeight;
        if (!FitsInt(f)) return Fail("Error FNumberFrame (Ani Stretch)", false);
        top = FNumberFrame * f;
        bottom = top + f;
        if (bottom > FStretchHeight || !FitsInt(top) || !FitsInt(bottom))
            return Fail("Error FNumberFrame (Ani Stretch)", false);
        FSrcRight = FStretchWidth;
    } else {
        // Unstretched, frame n is rows n*YOffsetFrame up to (n+1)*YOffsetFrame, so 32-row frames
        // in a 128-row strip allow frames 0 to 3.
        top = std::int64_t{FNumberFrame} * FYOffsetFrame;
        bottom = top + FYOffsetFrame;
        if (bottom > FBitmap->GetHeight() || !FitsInt(top) || !FitsInt(bottom))
            return Fail("Error FNumberFrame (Ani)", false);
        FSrcRight = FBitmap->GetWidth();
    }
    FSrcTop = static_cast<int>(top);
    FSrcBottom = static_cast<int>(bottom);
    DrawImageFunc();
}

void TDDbmp::DrawImageFunc() {
    if (!FpSurface) return Fail("Error FpSurface==NULL", false);
    if (!FDDBACK) return Fail("Error FDDBACK==NULL", false);
    if (!DDmainModule) return Fail("Error connect to DDMAIN", false);
    sprite::Clip clip;
    // A sprite wholly off the screen is skipped without an error.
    if (!sprite::ClipToScreen(FShowX, FShowY, FSrcLeft, FSrcTop, FSrcRight, FSrcBottom,
                              DDmainModule->GetWidth(), DDmainModule->GetHeight(), clip))
        return;
    FLastResult = sprite::BltFastRetry(FDDBACK, clip, FpSurface, FBltFlags);
    // A failed blit drops the surface, so later draws fail with FpSurface==NULL until
    // CreateSurface runs again.
    if (FLastResult != DD_OK) Fail("Error FDDBACK->BltFast (BMP)", true);
}

void TDDbmp::SetTransparency(bool Value) {
    if (!FpSurface) return Fail("Error FpSurface==NULL", false);
    if (!FDDBACK) return Fail("Error FDDBACK==NULL", false);
    if (Value) {
        FBltFlags = DDBLTFAST_SRCCOLORKEY;
        DDSetColorKey(FpSurface, CLR_INVALID);
        FTransparency = true;
    } else {
        // The key stays on the surface, unused.
        FBltFlags = DDBLTFAST_NOCOLORKEY;
        FTransparency = false;
    }
}

void TDDbmp::DDSetColorKey(IDirectDrawSurface7* pdds, DWORD dwColor) {
    if (!pdds) return Fail("Error SetColorKey (BMP)", true);
    DDCOLORKEY key;
    key.dwColorSpaceLowValue = DDColorMatch(pdds, dwColor);
    key.dwColorSpaceHighValue = key.dwColorSpaceLowValue;
    FLastResult = pdds->SetColorKey(DDCKEY_SRCBLT, &key);
    if (FLastResult != DD_OK) Fail("Error SetColorKey (BMP)", true);
}

DWORD TDDbmp::DDColorMatch(IDirectDrawSurface7* pdds, DWORD dwColor) {
    if (!pdds) return CLR_INVALID;
    return sprite::ColorMatch(pdds, dwColor);
}
