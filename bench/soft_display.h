// The software display the benchmarks draw on: a memory desktop of w x h at 32 bits, and the
// display component opened on it in a mode of w x h x bpp. A mode that cannot be opened ends the
// benchmark with the component's error.
#pragma once

#include "ddraw/DDmain.h"
#include "platform/backend/memory/memory_display.h"

namespace bench {

void OpenSoftDisplay(MemoryDisplayBackend& backend, TDDmain& dd, int w, int h, int bpp);

} // namespace bench
