// The seam between GDI's text output and a font rasteriser: the device contexts' one "default
// font" (DejaVu Sans at about 13 pixels), rendered as a coverage mask that GDI blends in the
// context's text colour. The program installs the SDL backend's (SDL_ttf); with none installed
// there is no text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha; // width * height coverage values, row by row, 255 = solid
};

class IFontRenderer {
  public:
    virtual ~IFontRenderer() = default;
    // Renders one line of UTF-8 text; false when the font cannot be had (it says why on standard
    // error, once). Called with GDI's own lock held, from any thread.
    virtual bool Render(const std::string& utf8, TextMask& mask) = 0;
};

// The installed renderer, or null.
IFontRenderer* GetFontRenderer();
// Installs a renderer; nullptr removes it. The caller keeps ownership.
void SetFontRenderer(IFontRenderer* renderer);
