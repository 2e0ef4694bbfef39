// The program's display backend: the displays SDL knows, and a presenter that shows the software
// primary surface in a full-screen-desktop SDL window, scaled to the screen keeping its aspect.
#include "display.h"

#include "ddraw.h"
#include "gamma_lut.h"
#include "sdl_video.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Converts each frame into a streaming XRGB8888 texture the size of the surface. The renderer's
// logical size then scales that texture to the window, keeping the aspect ratio. The renderer and
// texture always belong to the presenter; the window belongs to it only when ownsWindow is set.
// The frame period is one second divided by the refresh rate, with 60 used when the rate is
// unknown (0): 75 Hz gives 13,333,333 ns.
class SdlPresenter final : public IPresenter {
  public:
    SdlPresenter(SDL_Window* window, bool ownsWindow, int width, int height, int bpp,
                 int refreshHz)
        : window_(window), ownsWindow_(ownsWindow), width_(width), height_(height), bpp_(bpp),
          period_(std::chrono::nanoseconds(1'000'000'000LL / (refreshHz > 0 ? refreshHz : 60))) {
        // An accelerated renderer with vsync is tried first; software rendering is the fallback.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED |
                                                        SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        // With no renderer the texture stays null, so Ok() reports false.
        if (!renderer_) return;
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        // Vsync is trusted only when the renderer reports it and is not the software renderer;
        // otherwise Present paces itself with Pace.
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 &&
                 std::strcmp(info.name, "software") != 0;
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width_, height_);
        next_ = std::chrono::steady_clock::now();
    }
    // A borrowed window is only taken out of full screen, never destroyed.
    ~SdlPresenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (ownsWindow_) SDL_DestroyWindow(window_);
        else SDL_SetWindowFullscreen(window_, 0);
    }
    bool Ok() const { return renderer_ && texture_; }

    void Present(const PresentedFrame& f) override {
        void* dst = nullptr;
        int pitch = 0;
        // A frame whose texture cannot be locked is dropped.
        if (SDL_LockTexture(texture_, nullptr, &dst, &pitch) != 0) return;
        Convert(f, static_cast<std::uint8_t*>(dst), pitch);
        SDL_UnlockTexture(texture_);
        // Clearing to black makes the bars around the scaled picture black.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        if (!vsync_) Pace();
    }

  private:
    // Without real vertical sync, sleep until the next refresh so that the flip never spins.
    void Pace() {
        next_ += period_;
        const auto now = std::chrono::steady_clock::now();
        // Each frame advances the deadline by one period, and a slightly late frame sleeps for no
        // time so the cadence catches up. Example at 60 Hz: if a frame took 50 ms, next_ is about
        // 33 ms behind now, which is more than one period, so the deadline resets to now instead
        // of rushing several frames.
        if (next_ < now - period_) next_ = now; // fell behind: start a new cadence
        std::this_thread::sleep_until(next_);
    }

    static void Convert(const PresentedFrame& f, std::uint8_t* dst, int dstPitch) {
        // The gamma tables are rebuilt on each frame that carries a ramp.
        gammalut::Tables lut{};
        if (f.gamma) lut = gammalut::Build(*f.gamma);
        for (int y = 0; y < f.height; ++y) {
            const std::uint8_t* s = f.pixels + static_cast<size_t>(y) * f.pitch;
            auto* d = reinterpret_cast<std::uint32_t*>(dst + static_cast<size_t>(y) * dstPitch);
            // A 32-bit source with no gamma already has the byte order that the per-pixel branch
            // below writes, so whole rows are copied.
            if (f.bitsPerPixel == 32 && !f.gamma) {
                std::memcpy(d, s, static_cast<size_t>(f.width) * 4);
                continue;
            }
            for (int x = 0; x < f.width; ++x) {
                std::uint32_t r, g, b;
                if (f.bitsPerPixel == 16) {
                    // A little-endian 5-6-5 pixel. Each field is scaled to 0..255: red 31 gives
                    // 255, red 16 gives 16*255/31 = 131.
                    const std::uint32_t v = s[2 * x] | (s[2 * x + 1] << 8);
                    r = ((v >> 11) & 0x1F) * 255 / 31;
                    g = ((v >> 5) & 0x3F) * 255 / 63;
                    b = (v & 0x1F) * 255 / 31;
                } else {
                    // 24- or 32-bit pixels are 3 or 4 bytes, stored blue, green, red.
                    const int bytes = f.bitsPerPixel / 8;
                    b = s[bytes * x];
                    g = s[bytes * x + 1];
                    r = s[bytes * x + 2];
                }
                if (f.gamma) {
                    r = lut.r[r];
                    g = lut.g[g];
                    b = lut.b[b];
                }
                // Packed as 0x00RRGGBB.
                d[x] = (r << 16) | (g << 8) | b;
            }
        }
    }

    SDL_Window* window_;
    bool ownsWindow_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_, height_, bpp_;
    bool vsync_ = false;
    std::chrono::nanoseconds period_;
    std::chrono::steady_clock::time_point next_;
};

class SdlDisplayBackend final : public IDisplayBackend {
  public:
    std::vector<DisplayDesc> Displays() override {
        std::vector<DisplayDesc> out;
        // Without a usable display the list is empty.
        if (!sdlvideo::Init()) return out;
        const int count = SDL_GetNumVideoDisplays();
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDesktopDisplayMode(i, &mode) != 0) continue;
            DisplayDesc d;
            const char* name = SDL_GetDisplayName(i);
            d.name = name ? name : "Display";
            d.width = mode.w;
            d.height = mode.h;
            d.bitsPerPixel = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
            // Any depth other than 16 or 24 is reported as 32.
            if (d.bitsPerPixel != 16 && d.bitsPerPixel != 24) d.bitsPerPixel = 32;
            d.refreshHz = mode.refresh_rate;
            const int modes = SDL_GetNumDisplayModes(i);
            for (int m = 0; m < modes; ++m) {
                SDL_DisplayMode dm{};
                // Each mode SDL lists adds its size, so a size offered at several refresh rates
                // appears more than once.
                if (SDL_GetDisplayMode(i, m, &dm) == 0) d.sizes.push_back({dm.w, dm.h});
            }
            out.push_back(std::move(d));
        }
        return out;
    }

    // Returns null on any failure. The presenter takes over the SDL window behind `window`, or
    // makes its own when the handle names none.
    std::unique_ptr<IPresenter> OpenPresenter(int display, HWND window, int width, int height,
                                              int bitsPerPixel) override {
        if (!sdlvideo::Init()) return nullptr;
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) != 0) return nullptr;
        SDL_Window* w = sdlvideo::WindowOf(window);
        const bool owns = w == nullptr;
        if (owns) {
            // No window to take over: make one, at the display's bounds (a full-screen-desktop
            // window created at 0x0 stays 1x1 without a window manager).
            w = SDL_CreateWindow("Lunamere", bounds.x, bounds.y, bounds.w, bounds.h,
                                 SDL_WINDOW_BORDERLESS);
            if (!w) return nullptr;
        } else {
            // The borrowed window is moved onto the chosen display before going
            // full-screen-desktop, so it fills that display.
            SDL_SetWindowPosition(w, bounds.x, bounds.y);
            SDL_SetWindowSize(w, bounds.w, bounds.h);
        }
        SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(w);
        SDL_RaiseWindow(w);
        SDL_DisplayMode mode{};
        // If this call fails, the refresh rate stays 0 and the presenter paces at 60 Hz.
        SDL_GetDesktopDisplayMode(display, &mode);
        auto p = std::make_unique<SdlPresenter>(w, owns, width, height, bitsPerPixel,
                                                mode.refresh_rate);
        // Destroying the failed presenter also destroys an owned window, or takes a borrowed one
        // out of full screen.
        if (!p->Ok()) return nullptr;
        return p;
    }
};

} // namespace

std::unique_ptr<IDisplayBackend> CreateDefaultDisplayBackend() {
    return std::make_unique<SdlDisplayBackend>();
}
