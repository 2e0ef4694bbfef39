#include "DDani.h"

#include "SpriteBlit.h"

#include <cstdint>

TDDani::TDDani(TComponent* Owner) : TDDsprite(Owner) {}

TDDani::~TDDani() {
    CloseSurface();
}

void TDDani::Fail(const char* text, int slot) {
    SetErrorResult(text);
    if (IsSlot(slot) && FpSurface[slot]) {
        FpSurface[slot]->Release();
        FpSurface[slot] = nullptr;
    }
    if (OnError) OnError(this);
}

IDirectDrawSurface7* TDDani::GetFrameSurface(int i) const {
    return IsSlot(i) ? FpSurface[i] : nullptr;
}

void TDDani::CreateSurface() {
    if (!DDmainModule) return Fail("Error connect to DDMAIN");
    FDD = DDmainModule->FpDD7;
    if (!FDD) return Fail("Error FDD==NULL");
    FDDBACK = DDmainModule->FpDDSBack;
    if (!FDDBACK) return Fail("Error FDDBACK==NULL");
    if (FYOffsetFrame == 0) return Fail("Not defined FYOffsetFrame");
    // Rows below the last whole frame are never shown.
    FCountFrame = FBitmap->GetHeight() / FYOffsetFrame;
    // The frames of an earlier call go, also those past a smaller count now, so no slot is left
    // holding a frame of the old strip.
    CloseSurface();
    if (FCountFrame > MaxFrames) return Fail("TOO match sprites");
    const int width = FStretching ? FStretchWidth : FBitmap->GetWidth();
    const int height = FStretching ? FStretchHeight : FYOffsetFrame;
    // A frame that fails leaves its slot empty; the others are still made.
    for (int i = 0; i < FCountFrame; ++i)
        Create1Surface(i, width, height);
}

void TDDani::Create1Surface(int i, int width, int height) {
    // Called directly, a frame outside the table or before the device was reached makes nothing.
    if (!IsSlot(i)) return Fail("Error CreateSurfaceANI");
    if (!FDD) return Fail("Error FDD==NULL");
    DDSURFACEDESC2 desc = sprite::OffscreenDesc(width, height);
    // A surface of an earlier call would be overwritten and could never be released again.
    if (FpSurface[i]) FpSurface[i]->Release();
    FpSurface[i] = nullptr;
    FLastResult = FDD->CreateSurface(&desc, &FpSurface[i], nullptr);
    if (FLastResult != DD_OK) return Fail("Error CreateSurfaceANI", i);
    HDC dc = nullptr;
    FLastResult = FpSurface[i]->GetDC(&dc);
    if (FLastResult != DD_OK) return Fail("Error FpSurface->GetDC (ANI)", i);

    // The frame's rows, cut out 1:1, then drawn to the frame size (1:1 again when not stretched).
    // A band outside the picture (only a direct call can ask for one) leaves the frame black.
    const int pictureWidth = FBitmap->GetWidth();
    const std::int64_t top = std::int64_t{i} * FYOffsetFrame;
    if (pictureWidth > 0 && FYOffsetFrame > 0 && top + FYOffsetFrame <= FBitmap->GetHeight()) {
        TBitmap frame;
        frame.SetSize(pictureWidth, FYOffsetFrame);
        const int y = static_cast<int>(top);
        frame.GetCanvas()->CopyRect(Rect(0, 0, pictureWidth, FYOffsetFrame), FBitmap->GetCanvas(),
                                    Rect(0, y, pictureWidth, y + FYOffsetFrame));
        CopyPicture(dc, width, height, &frame);
    }
    FpSurface[i]->ReleaseDC(dc);
}

void TDDani::CloseSurface() {
    for (IDirectDrawSurface7*& surface : FpSurface) {
        if (surface) surface->Release();
        surface = nullptr;
    }
}

void TDDani::DrawAni() {
    if (!IsSlot(FNumberFrame) || !FpSurface[FNumberFrame]) return Fail("Error FpSurface==NULL");
    if (!FDDBACK) return Fail("Error FDDBACK==NULL");
    FSrcLeft = 0;
    FSrcTop = 0;
    FSrcRight = FStretching ? FStretchWidth : FBitmap->GetWidth();
    FSrcBottom = FStretching ? FStretchHeight : FYOffsetFrame;
    DrawImageFunc();
}

void TDDani::DrawImageFunc() {
    const int frame = GetNumberFrame();
    // Called directly, it must neither read outside the frame table nor blit onto no back buffer.
    if (!IsSlot(frame)) return Fail("Error FpSurface==NULL");
    if (!FDDBACK) return Fail("Error FDDBACK==NULL");
    if (!DDmainModule) return Fail("Error connect to DDMAIN");
    sprite::Clip clip;
    if (!sprite::ClipToScreen(FShowX, FShowY, FSrcLeft, FSrcTop, FSrcRight, FSrcBottom,
                              DDmainModule->GetWidth(), DDmainModule->GetHeight(), clip))
        return;
    FLastResult = sprite::BltFastRetry(FDDBACK, clip, FpSurface[frame], FBltFlags);
    // Only this frame is lost; the animation goes on with the others.
    if (FLastResult != DD_OK) Fail("Error FDDBACK->BltFast (BMP)", frame);
}

void TDDani::SetTransparency(bool Value) {
    if (FCountFrame == 0) return;
    if (Value) {
        FBltFlags = DDBLTFAST_SRCCOLORKEY;
        for (int i = 0; i < FCountFrame && i < MaxFrames; ++i)
            DDSetColorKey(FpSurface[i], CLR_INVALID, i);
        FTransparency = true;
    } else {
        FBltFlags = DDBLTFAST_NOCOLORKEY;
        FTransparency = false;
    }
}

void TDDani::DDSetColorKey(IDirectDrawSurface7* pdds, DWORD dwColor, int i) {
    if (!pdds) return;
    DDCOLORKEY key;
    key.dwColorSpaceLowValue = DDColorMatch(pdds, dwColor);
    key.dwColorSpaceHighValue = key.dwColorSpaceLowValue;
    FLastResult = pdds->SetColorKey(DDCKEY_SRCBLT, &key);
    if (FLastResult != DD_OK) Fail("Error SetColorKey (ANI)", i);
}

DWORD TDDani::DDColorMatch(IDirectDrawSurface7* pdds, DWORD dwColor) {
    if (!pdds) return CLR_INVALID;
    return sprite::ColorMatch(pdds, dwColor);
}
