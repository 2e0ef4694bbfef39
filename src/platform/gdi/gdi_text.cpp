// Text on device contexts: the context's "default font" is DejaVu Sans at 13 pixels (a selected
// font may ask for another size of it), rendered
// with SDL_ttf into an alpha mask and blended in the text colour. Masks of recent strings are
// kept, so a line redrawn every frame (the frame rate) is rasterised only when it changes.
#include "platform/gdi/gdi_dc.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/pixels/pixel_format.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kFontPaths[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
constexpr std::size_t kCachedMasks = 8;

struct Mask {
    std::string text;
    int pixels = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

struct FontState {
    std::mutex mutex;
    bool tried = false;
    const char* path = nullptr;
    std::map<int, TTF_Font*> fonts; // by size in pixels
    std::list<Mask> cache;          // most recent first
};

FontState& State() {
    static FontState state;
    return state;
}

TTF_Font* OpenFont(FontState& s, int pixels) {
    if (!s.tried) {
        s.tried = true;
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            std::fprintf(stderr, "lunamere: text output is off: %s\n", TTF_GetError());
            return nullptr;
        }
        for (const char* path : kFontPaths) {
            if (TTF_Font* font = TTF_OpenFont(path, pixels)) {
                s.path = path;
                s.fonts[pixels] = font;
                break;
            }
        }
        if (!s.path)
            std::fprintf(stderr, "lunamere: text output is off: no DejaVu Sans font (%s)\n",
                         TTF_GetError());
    }
    if (!s.path) return nullptr;
    const auto it = s.fonts.find(pixels);
    if (it != s.fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(s.path, pixels);
    s.fonts[pixels] = font; // a size that cannot be had is not asked for again
    return font;
}

// The system's text is in the Windows ANSI code page; its first 256 code points are Latin-1.
std::string Latin1ToUtf8(const char* text, int length) {
    std::string out;
    out.reserve(static_cast<std::size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0) break;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

const Mask* Rasterise(FontState& s, const std::string& utf8, int pixels) {
    for (auto it = s.cache.begin(); it != s.cache.end(); ++it) {
        if (it->text == utf8 && it->pixels == pixels) {
            s.cache.splice(s.cache.begin(), s.cache, it);
            return &s.cache.front();
        }
    }
    TTF_Font* font = OpenFont(s, pixels);
    if (!font) return nullptr;
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return nullptr;
    Mask mask;
    mask.text = utf8;
    mask.pixels = pixels;
    mask.width = argb->w;
    mask.height = argb->h;
    mask.alpha.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            mask.alpha[static_cast<std::size_t>(y * argb->w + x)] =
                static_cast<std::uint8_t>(row[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    s.cache.push_front(std::move(mask));
    if (s.cache.size() > kCachedMasks) s.cache.pop_back();
    return &s.cache.front();
}

int Blend(int under, int over, int alpha) {
    return (under * (255 - alpha) + over * alpha + 127) / 255;
}

} // namespace

int SetBkMode(HDC dc, int mode) {
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->bkColor;
    dc->bkColor = color & 0x00FFFFFF;
    return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->textColor;
    dc->textColor = color & 0x00FFFFFF;
    return old;
}

int lstrlenA(LPCSTR text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    if (!dc || !text || length < 0) return FALSE;
    if (length == 0 || !dc->bits) return TRUE;
    const int pixels = gdi::FontPixels(dc);
    FontState& s = State();
    std::lock_guard lock(s.mutex);
    const Mask* mask = Rasterise(s, Latin1ToUtf8(text, length), pixels);
    if (!mask) return FALSE;
    // Clip the text box to the context once; nothing outside it is touched.
    const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    const int x1 = std::min(x + mask->width, dc->width),
              y1 = std::min(y + mask->height, dc->height);
    const int bpp = dc->bitsPerPixel;
    const int bytes = pixfmt::BytesPerPixel(bpp);
    const int fr = GetRValue(dc->textColor), fg = GetGValue(dc->textColor),
              fb = GetBValue(dc->textColor);
    const bool opaque = dc->bkMode == OPAQUE;
    gdi::AddDrawn(dc, x0, y0, x1, y1);
    for (int py = y0; py < y1; ++py) {
        std::uint8_t* p = dc->bits + py * dc->pitch + x0 * bytes;
        const std::uint8_t* a = mask->alpha.data() + (py - y) * mask->width + (x0 - x);
        for (int px = x0; px < x1; ++px, p += bytes, ++a) {
            if (*a == 0 && !opaque) continue;
            const COLORREF under =
                opaque ? dc->bkColor : pixfmt::ToColorRef(pixfmt::Read(p, bpp), bpp);
            const COLORREF out =
                RGB(Blend(GetRValue(under), fr, *a), Blend(GetGValue(under), fg, *a),
                    Blend(GetBValue(under), fb, *a));
            pixfmt::Write(p, bpp, pixfmt::FromColorRef(out, bpp));
        }
    }
    return TRUE;
}
