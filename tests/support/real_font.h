// The program's own default font (SDL_ttf) installed for the tests that look at text, for as long
// as the object lives.
#pragma once

#include "platform/backend/sdl/sdl_font.h"

class RealFont {
  public:
    RealFont() { SetFontRenderer(&Renderer()); }
    ~RealFont() { SetFontRenderer(nullptr); }
    RealFont(const RealFont&) = delete;
    RealFont& operator=(const RealFont&) = delete;

  private:
    // One per process: the font is opened once.
    static IFontRenderer& Renderer() {
        static const auto renderer = sdlfont::CreateRenderer();
        return *renderer;
    }
};
