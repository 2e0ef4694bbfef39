// TBitmap's device context on Linux: a memory context of the software GDI drawing straight into
// the bitmap's own pixels, so there is nothing to copy either way.
#include "platform/gdi/gdi_dc.h"
#include "platform/vcl/vcl_graphics.h"

TBitmap::~TBitmap() {
    if (FHandle) gdi::DestroyDC(FHandle);
}

HDC TBitmap::Handle() {
    if (!FHandle) {
        FHandle = gdi::CreateMemoryDC(nullptr, 0, 0, 0, 32);
        SyncHandle();
    }
    return FHandle;
}

void TBitmap::SyncHandle() {
    if (!FHandle) return;
    FHandle->bits = GetEmpty() ? nullptr : FBits.data();
    FHandle->width = FWidth;
    FHandle->height = FHeight;
    FHandle->pitch = FPitch;
    FHandle->bitsPerPixel = FBitsPerPixel;
    FHandle->palette = FPalette.data();
    FHandle->paletteSize = static_cast<int>(FPalette.size());
}

void TBitmap::PullPixels() {}
