/*
 * Renders UTF-8 text into an alpha mask with SDL_ttf. The first Render starts SDL_ttf if needed
 * and opens DejaVu Sans at 13 pixels from the first listed path that opens, keeping it until the
 * renderer is destroyed. If that fails, one message goes to standard error and every later Render
 * returns false. Each string is drawn white and blended, so only its coverage matters, and that is
 * copied out as the top byte of each pixel.
 */
#include "platform/backend/sdl/sdl_font.h"

#include <SDL_ttf.h>

#include <cstdio>

namespace sdlfont {

namespace {

constexpr const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
constexpr int kFontPixels = 13;

class TtfRenderer final : public IFontRenderer {
  public:
    TtfRenderer() = default;
    ~TtfRenderer() override {
        if (font_) TTF_CloseFont(font_);
    }
    TtfRenderer(const TtfRenderer&) = delete;
    TtfRenderer& operator=(const TtfRenderer&) = delete;

    bool Render(const std::string& utf8, TextMask& mask) override {
        TTF_Font* font = Font();
        if (!font) return false;
        SDL_Surface* rendered =
            TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        if (!rendered) return false;
        // Converting to ARGB8888 fixes the layout so that alpha is the top byte of each 32-bit
        // pixel, whatever surface SDL_ttf returned.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!argb) return false;
        mask.width = argb->w;
        mask.height = argb->h;
        mask.alpha.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            // Rows are stepped by the pitch, which may be more than four bytes per pixel.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x)
                mask.alpha[static_cast<std::size_t>(y * argb->w + x)] =
                    static_cast<std::uint8_t>(row[x] >> 24);
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
        return true;
    }

  private:
    // Opened once: a missing font is said once, not for every line of every frame.
    TTF_Font* Font() {
        // The flag is set before trying, so a failure is never retried.
        if (tried_) return font_;
        tried_ = true;
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            std::fprintf(stderr, "lunamere: text output is off: %s\n", TTF_GetError());
            return nullptr;
        }
        for (const char* path : kFontPaths)
            if ((font_ = TTF_OpenFont(path, kFontPixels))) return font_;
        std::fprintf(stderr, "lunamere: text output is off: no DejaVu Sans font (%s)\n",
                     TTF_GetError());
        return nullptr;
    }

    bool tried_ = false;
    TTF_Font* font_ = nullptr;
};

} // namespace

std::unique_ptr<IFontRenderer> CreateRenderer() {
    return std::make_unique<TtfRenderer>();
}

} // namespace sdlfont
