// Text on device contexts: the context's "default font" comes from the installed font renderer
// as a coverage mask, blended here in the text colour; a selected font of another size scales
// that mask. Masks of recent strings are kept, so a line redrawn every frame (the frame rate) is
// rasterised only when it changes.
#include "platform/display/font.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/pixels/pixel_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The cache holds at most this many masks; adding one more drops the least recently used.
constexpr std::size_t kCachedMasks = 8;

// The size the renderer's default font has, in pixels.
constexpr int kDefaultPixels = 13;

// One cached rendering, keyed by text and pixel size; pixels is already scaled to that size.
struct Mask {
    std::string text;
    int size = kDefaultPixels;
    TextMask pixels;
};

// Shared by every context. The mutex guards both fields and must stay held while a mask returned
// by Rasterise is read, since a later call may evict or clear it.
struct FontState {
    std::mutex mutex;
    IFontRenderer* renderer = nullptr; // the one the cached masks came from
    std::list<Mask> cache;             // most recent first
};

FontState& State() {
    static FontState state;
    return state;
}

// The system's text is in the Windows ANSI code page; its first 256 code points are Latin-1.
std::string Latin1ToUtf8(const char* text, int length) {
    std::string out;
    // Each input byte becomes at most two UTF-8 bytes, so this reserve covers the whole output.
    out.reserve(static_cast<std::size_t>(length) * 2);
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Stops at the first NUL even when length says more.
        if (c == 0) break;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // Example: 0xE9 gives 0xC3 0xA9, since 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The mask scaled by size / kDefaultPixels, bilinearly.
TextMask Scaled(const TextMask& in, int size) {
    TextMask out;
    // Integer division truncates; a 100-pixel-wide mask becomes 200 wide at size 26 and 46 wide at
    // size 6 (600 / 13).
    out.width = in.width * size / kDefaultPixels;
    out.height = in.height * size / kDefaultPixels;
    // A mask that would shrink to nothing, or an empty input, gives an empty mask.
    if (out.width <= 0 || out.height <= 0 || in.width <= 0 || in.height <= 0) return TextMask{};
    out.alpha.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    // Clamping makes samples beyond an edge repeat the edge pixel.
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, in.width - 1);
        y = std::clamp(y, 0, in.height - 1);
        return in.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(in.width) +
                        static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < out.height; ++y) {
        // Maps pixel centres to pixel centres. With 13 rows enlarged to 26, row 0 gives fy =
        // -0.25, so y0 is -1 and wy is 0.75, and both rows it blends clamp to row 0.
        const double fy = (y + 0.5) * in.height / out.height - 0.5;
        const int y0 = static_cast<int>(std::floor(fy));
        const double wy = fy - y0;
        for (int x = 0; x < out.width; ++x) {
            const double fx = (x + 0.5) * in.width / out.width - 0.5;
            const int x0 = static_cast<int>(std::floor(fx));
            const double wx = fx - x0;
            const double top = at(x0, y0) * (1 - wx) + at(x0 + 1, y0) * wx;
            const double bottom = at(x0, y0 + 1) * (1 - wx) + at(x0 + 1, y0 + 1) * wx;
            out.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                      static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(top * (1 - wy) + bottom * wy + 0.5);
        }
    }
    return out;
}

// The caller must hold s.mutex. The pointer returned is into a list node, so it survives splices
// but not eviction or a clear.
const TextMask* Rasterise(FontState& s, const std::string& utf8, int size) {
    IFontRenderer* renderer = GetFontRenderer();
    // Masks from another renderer no longer match, so the whole cache is dropped.
    if (renderer != s.renderer) {
        s.cache.clear();
        s.renderer = renderer;
    }
    if (!renderer) return nullptr;
    for (auto it = s.cache.begin(); it != s.cache.end(); ++it) {
        if (it->text == utf8 && it->size == size) {
            // Moves the hit to the front without copying, keeping most-recent-first order.
            s.cache.splice(s.cache.begin(), s.cache, it);
            return &s.cache.front().pixels;
        }
    }
    Mask mask;
    mask.text = utf8;
    mask.size = size;
    // A failed rendering is neither cached nor drawn.
    if (!renderer->Render(utf8, mask.pixels)) return nullptr;
    if (size != kDefaultPixels) mask.pixels = Scaled(mask.pixels, size);
    s.cache.push_front(std::move(mask));
    if (s.cache.size() > kCachedMasks) s.cache.pop_back();
    return &s.cache.front().pixels;
}

// Rounded integer blend: alpha 0 keeps under, 255 gives over. Under 0, over 255 and alpha 128 give
// (32640 + 127) / 255 = 128.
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
    // The top byte is dropped, so only the red, green and blue bytes are kept.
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
    // A negative length fails, while a zero length succeeds without drawing.
    if (!dc || !text || length < 0) return FALSE;
    if (length == 0 || !dc->bits) return TRUE;
    const int size = gdi::FontPixels(dc);
    FontState& s = State();
    // Held through the drawing loop because mask points into the cache.
    std::lock_guard lock(s.mutex);
    const TextMask* mask = Rasterise(s, Latin1ToUtf8(text, length), size);
    if (!mask) return FALSE;
    // Clip the text box to the context once; nothing outside it is touched.
    const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    // When the text lies entirely off the right or bottom edge, x1 or y1 is not past x0 or y0, and
    // the loops do nothing.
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
        // The mask offset skips the rows and columns clipped at the top and left.
        const std::uint8_t* a = mask->alpha.data() + (py - y) * mask->width + (x0 - x);
        for (int px = x0; px < x1; ++px, p += bytes, ++a) {
            // In transparent mode, pixels with no coverage stay untouched. Opaque mode blends the
            // whole box from the background colour toward the text colour.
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
