// Fault injection for the software DirectDraw, so tests can reach the failures a real machine
// produces only now and then: lost surfaces, a busy blitter, refused modes, failed contexts.
#pragma once

#include "ddraw.h"

namespace ddtest {

enum class Op {
    DirectDrawCreate,
    EnumerateEx,
    QueryInterface,
    SetCooperativeLevel,
    SetDisplayMode,
    CreateSurface,
    GetAttachedSurface,
    Flip,
    IsLost,
    Blt,
    BltFast,
    GetDC,
    Lock,
    SetColorKey,
    Restore,
    RestoreAllSurfaces,
    GetGammaRamp,
    SetGammaRamp,
    Count
};

// The next `times` calls of `op` answer `result` instead of doing their work. With a target, only
// calls on that object (a surface, a DirectDraw object, a gamma control) are affected.
void Inject(Op op, HRESULT result, int times = 1, const void* target = nullptr);
// Forgets every injected fault and zeroes the call counts.
void Reset();
// Calls of `op` made since the last Reset, injected or not.
int Calls(Op op);
// Marks every surface of the object as lost, as a mode switch by another program would.
void LoseSurfaces(IDirectDraw7* dd);
// The display lacks this mode, as a card that offers some sizes only at some depths does: mode
// enumeration leaves it out and SetDisplayMode refuses it. Reset forgets it.
void LackMode(int width, int height, int bitsPerPixel);

} // namespace ddtest

namespace ddtest_detail {
// Counts the call and, when a fault is due for it, stores its result in `result` and returns true.
bool TakeFault(ddtest::Op op, const void* target, HRESULT& result);
// Whether a test has taken this mode away from the display (ddtest::LackMode).
bool Lacks(int width, int height, int bitsPerPixel);
} // namespace ddtest_detail
