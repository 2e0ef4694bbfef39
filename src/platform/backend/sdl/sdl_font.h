// The default font of device contexts, rendered with SDL_ttf: DejaVu Sans at 13 pixels.
#pragma once

#include "platform/display/font.h"

#include <memory>

namespace sdlfont {
// The renderer; it opens the font on first use and keeps it for the process.
std::unique_ptr<IFontRenderer> CreateRenderer();
} // namespace sdlfont
