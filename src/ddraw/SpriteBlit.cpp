/*
 * Shared DirectDraw helpers for the sprites. ClipToScreen runs ClipAxis once per axis to fill a
 * Clip, and BltFastRetry hands that Clip to BltFast. ColorMatch finds a colour's stored value by
 * writing it to the surface's top-left pixel and reading it back.
 */
#include "SpriteBlit.h"

#include "gdi.h"

#include <cstdint>
#include <cstring>

namespace sprite {

namespace {

// One axis of ClipToScreen: position p, source range [lo, hi), screen size s.
bool ClipAxis(int p, int lo, int hi, int s, LONG& from, LONG& to, int& dest) {
    // 64 bits: positions and sizes come from properties and may be anything.
    const std::int64_t P = p, len = std::int64_t{hi} - lo, S = s;
    // Rule 1. For example, p = 100 with a 50-wide source on a 640 screen gives 150 < 640, so the
    // whole range is drawn at 100.
    if (P > 0 && P + len < S) {
        from = lo;
        to = hi;
        dest = p;
        return true;
    }
    // From here on, P <= 0 or the sprite reaches the edge. A start at S - 1 or beyond leaves no
    // column to write, because the last one is kept free.
    if (P > S - 2) return false;
    if (P + len > S - 1) {
        // Both results lie within [lo, hi], so they fit.
        if (P < 0) {
            // With P = -10, lo = 0, S = 640 and len = 700: from = 10 and to = 649, which is 639
            // columns drawn at 0.
            from = static_cast<LONG>(lo - P);
            to = static_cast<LONG>(lo - P + S - 1);
            dest = 0;
        } else {
            from = lo;
            // With P = 600, lo = 0, S = 640: to = 39, so columns 600 .. 638 are written.
            to = static_cast<LONG>(lo + S - 1 - P);
            dest = p;
        }
        return true;
    }
    if (P + len < 2) return false;
    // With P = -10, lo = 0, hi = 50: from = 10, and the remaining 40 columns start at 0.
    from = static_cast<LONG>(lo - P);
    to = hi;
    dest = 0;
    return true;
}

} // namespace

DDSURFACEDESC2 OffscreenDesc(int width, int height) {
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    // A negative size arrives as a huge one and is refused, as a size of 0 is.
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    return desc;
}

bool ClipToScreen(int x, int y, int srcLeft, int srcTop, int srcRight, int srcBottom, int W, int H,
                  Clip& out) {
    // The vertical axis is cut only when the horizontal one leaves something. When either axis
    // gives false, the sprite is skipped and out may already hold the horizontal part.
    return ClipAxis(x, srcLeft, srcRight, W, out.src.left, out.src.right, out.x) &&
           ClipAxis(y, srcTop, srcBottom, H, out.src.top, out.src.bottom, out.y);
}

HRESULT BltFastRetry(IDirectDrawSurface7* dest, const Clip& clip, IDirectDrawSurface7* src,
                     DWORD flags) {
    RECT rect = clip.src;
    HRESULT result;
    do {
        result = dest->BltFast(static_cast<DWORD>(clip.x), static_cast<DWORD>(clip.y), src, &rect,
                               flags);
    } while (result == DDERR_WASSTILLDRAWING);
    return result;
}

DWORD ColorMatch(IDirectDrawSurface7* surface, DWORD color) {
    DWORD result = CLR_INVALID;
    COLORREF saved = CLR_INVALID;
    HDC dc = nullptr;
    if (color != CLR_INVALID && surface->GetDC(&dc) == DD_OK) {
        saved = GetPixel(dc, 0, 0);
        SetPixel(dc, 0, 0, color);
        surface->ReleaseDC(dc);
    }
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    HRESULT locked;
    while ((locked = surface->Lock(nullptr, &desc, 0, nullptr)) == DDERR_WASSTILLDRAWING) {
    }
    if (locked == DD_OK) {
        std::uint32_t word;
        std::memcpy(&word, desc.lpSurface, sizeof word);
        result = word;
        const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
        // Keeps only the pixel's own bits of the word read. At 16 bits the mask is 0xFFFF; at 32
        // bits nothing is masked.
        if (bits < 32) result &= static_cast<DWORD>((std::uint64_t{1} << bits) - 1);
        surface->Unlock(nullptr);
    }
    if (color != CLR_INVALID && surface->GetDC(&dc) == DD_OK) {
        SetPixel(dc, 0, 0, saved);
        surface->ReleaseDC(dc);
    }
    return result;
}

} // namespace sprite
