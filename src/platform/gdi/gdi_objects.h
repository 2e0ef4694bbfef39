// What the drawing code of the GDI stand-in needs from the pen and brush objects: the pen and the
// brush a context draws with, looked up safely even when a caller deleted an object that was still
// selected.
#pragma once

#include "platform/gdi/gdi_dc.h"

namespace gdi {
// A copy of the context's selected pen (brush) while that object is alive; the stock black pen
// (white brush) when nothing alive is selected.
HGDIOBJ__ DrawingPen(HDC dc);
HGDIOBJ__ DrawingBrush(HDC dc);
// The size in pixels of the font the context writes with.
int FontPixels(HDC dc);
} // namespace gdi
