// TBitmap's device context on Windows: a memory context with a DIB section of the bitmap's size
// and format selected into it, so that GDI draws into and out of it as it would into any bitmap.
// The section keeps pixels of its own: they are copied from FBits when FBits changes (SyncHandle,
// or before the context is next used after a scan line was handed out) and back into FBits
// before the class library's own code reads FBits (PullPixels).
#include "platform/vcl/vcl_graphics.h"

#include <cstring>

namespace {

// A BITMAPINFO with room for a whole colour table.
struct DibInfo {
    BITMAPINFOHEADER Header;
    DWORD Colors[256];
};

} // namespace

TBitmap::~TBitmap() {
    if (FHandle) DeleteDC(FHandle);
    if (FSection) DeleteObject(FSection);
}

HDC TBitmap::Handle() {
    if (!FHandle) {
        FHandle = CreateCompatibleDC(nullptr);
        FPushPending = false;
        SyncHandle();
    } else if (FPushPending && FSectionBits) {
        std::memcpy(FSectionBits, FBits.data(), static_cast<size_t>(FPitch) * FHeight);
    }
    FPushPending = false;
    return FHandle;
}

void TBitmap::SyncHandle() {
    if (!FHandle) return;
    HGDIOBJ old = FSection;
    FSection = nullptr;
    FSectionBits = nullptr;
    if (!GetEmpty()) {
        DibInfo info{};
        info.Header.biSize = sizeof info.Header;
        info.Header.biWidth = FWidth;
        info.Header.biHeight = -FHeight; // top-down, as FBits
        info.Header.biPlanes = 1;
        info.Header.biBitCount = static_cast<WORD>(FBitsPerPixel);
        info.Header.biCompression = BI_RGB;
        if (FBitsPerPixel == 16) {
            // 16-bit bitmaps are RGB565 here, where Windows' plain 16 bits would be 555.
            info.Header.biCompression = BI_BITFIELDS;
            info.Colors[0] = 0xF800;
            info.Colors[1] = 0x07E0;
            info.Colors[2] = 0x001F;
        } else if (FBitsPerPixel == 8) {
            info.Header.biClrUsed = static_cast<DWORD>(FPalette.size());
            for (size_t i = 0; i < FPalette.size() && i < 256; ++i) // 0x00BBGGRR to RGBQUAD
                info.Colors[i] =
                    RGB(GetBValue(FPalette[i]), GetGValue(FPalette[i]), GetRValue(FPalette[i]));
        }
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(FHandle, reinterpret_cast<BITMAPINFO*>(&info),
                                           DIB_RGB_COLORS, &bits, nullptr, 0);
        if (section && bits) {
            std::memcpy(bits, FBits.data(), static_cast<size_t>(FPitch) * FHeight);
            FSection = section;
            FSectionBits = bits;
        } else if (section) {
            DeleteObject(section);
        }
    }
    // Selecting the new section (or none) takes the old one out of the context before it goes.
    if (FSection) {
        SelectObject(FHandle, FSection);
    } else if (old) {
        // Emptied: a fresh context, which holds no section.
        DeleteDC(FHandle);
        FHandle = CreateCompatibleDC(nullptr);
        if (FCanvas) FCanvas->SetHandle(FHandle);
    }
    if (old) DeleteObject(old);
}

void TBitmap::PullPixels() {
    // While a scan line may still be written, FBits is the newer copy.
    if (!FSectionBits || FPushPending) return;
    GdiFlush();
    std::memcpy(FBits.data(), FSectionBits, static_cast<size_t>(FPitch) * FHeight);
}
