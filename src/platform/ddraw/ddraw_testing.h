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
// With the check on, whenever the device carries out a flipping surface's deferred fills and
// copies (only where the frame changed), it also composes the whole frame afresh from the same
// operations and counts the rows where the two differ. Reset turns it off.
void CheckDeferredComposition(bool on);
int DeferredCompositionMismatches();
// Pixels the device has written while carrying out deferred operations, since the last Reset.
long long PixelsComposed();

} // namespace ddtest

namespace ddtest_detail {
// Counts the call and, when a fault is due for it, stores its result in `result` and returns true.
bool TakeFault(ddtest::Op op, const void* target, HRESULT& result);
// Whether a test has taken this mode away from the display (ddtest::LackMode).
bool Lacks(int width, int height, int bitsPerPixel);
bool CheckingComposition();
void CountCompositionMismatches(int rows);
void CountComposed(long long pixels);
} // namespace ddtest_detail
