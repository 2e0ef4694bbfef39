/*
 * Opens the display component in a w x h x bpp mode on a memory desktop, and exits with the
 * component's error when no back buffer results.
 */
#include "soft_display.h"

#include <cstdio>
#include <cstdlib>

namespace bench {

void OpenSoftDisplay(MemoryDisplayBackend& backend, TDDmain& dd, int w, int h, int bpp) {
    backend.displays[0].width = w;
    backend.displays[0].height = h;
    // The desktop stays at 32 bits whatever bpp the mode asks for.
    backend.displays[0].bitsPerPixel = 32;
    SetDisplayBackend(&backend);
    dd.SetWidth(w);
    dd.SetHeight(h);
    dd.SetColorDepth(bpp);
    dd.SetEnabled(true);
    if (!dd.FpDDSBack) {
        std::fprintf(stderr, "cannot open %dx%dx%d: %s\n", w, h, bpp, dd.GetErrorResult().c_str());
        std::exit(1);
    }
}

} // namespace bench
