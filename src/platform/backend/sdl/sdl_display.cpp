// The program's display backend: the displays SDL knows, and a presenter that shows the software
// primary surface in a full-screen-desktop SDL window, scaled to the screen keeping its aspect.
//
// Two ways to put a frame on the screen, chosen once per process. With a hardware OpenGL driver,
// an SDL renderer scales on the GPU and its present waits for vertical sync. Without one (Mesa's
// llvmpipe on a server or in a virtual machine), the same renderer costs 12 ms of CPU per
// 1280x1024 frame and 18 ms at 1920x1080, while copying into the window's own surface (XShm on
// X11) costs under 1 ms; that path has no vertical sync, so the presenter sleeps to the next
// refresh itself. Either way a flip never spins.
#include "platform/backend/sdl/sdl_display.h"

#include "ddraw.h"
#include "platform/display/refresh_pacer.h"
#include "platform/pixels/frame_converter.h"
#include "platform/backend/sdl/sdl_monitor_covers.h"
#include "platform/backend/sdl/sdl_video.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The window surface's layout, when a frame can be converted straight into it.
std::optional<pixconv::WindowFormat> WindowFormatOf(const SDL_Surface* surface) {
    switch (surface->format->format) {
    case SDL_PIXELFORMAT_XRGB8888:
        return pixconv::WindowFormat::Xrgb8888;
    case SDL_PIXELFORMAT_RGB565:
        return pixconv::WindowFormat::Rgb565;
    default:
        return std::nullopt;
    }
}

// Converts a whole frame into an XRGB8888 image (a texture, a staging surface).
void ConvertFrame(pixconv::ConverterCache& converters, const PresentedFrame& f, std::uint8_t* dst,
                  int dstPitch) {
    converters.For(f.bitsPerPixel, f.gamma, pixconv::WindowFormat::Xrgb8888)
        .Convert(f.pixels, f.pitch, dst, dstPitch, RECT{0, 0, f.width, f.height});
}

// The number of frames a presenter was given (each flip, also one that changed nothing and
// sent nothing to the X server), said on standard error when it closes if
// LUNAMERE_FRAME_STATS=1: the whole-process benchmark (bench/scene_cpu.sh) divides the CPU time
// by it. A frame costs one increment; the environment is read once.
class FrameStats {
  public:
    FrameStats() {
        const char* wanted = std::getenv("LUNAMERE_FRAME_STATS");
        report_ = wanted && std::strcmp(wanted, "1") == 0;
    }
    ~FrameStats() {
        if (report_) std::fprintf(stderr, "frames %llu\n", frames_);
    }
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;
    void Presented() { ++frames_; }

  private:
    unsigned long long frames_ = 0;
    bool report_ = false;
};

// The window a presenter shows in: full screen while the presenter lives, then given back.
class PresenterWindow {
  public:
    PresenterWindow(SDL_Window* window, bool owns) : window_(window), owns_(owns) {
        sdlvideo::SetFullscreenWindow(window_);
    }
    ~PresenterWindow() {
        sdlvideo::SetFullscreenWindow(nullptr);
        sdlvideo::ClearModeView(window_);
        if (owns_)
            SDL_DestroyWindow(window_);
        else
            SDL_SetWindowFullscreen(window_, 0);
    }
    PresenterWindow(const PresenterWindow&) = delete;
    PresenterWindow& operator=(const PresenterWindow&) = delete;
    SDL_Window* Get() const { return window_; }

  private:
    SDL_Window* window_;
    bool owns_;
};

// The mode's width x height fitted into the window, keeping its aspect, centred.
SDL_Rect FitRect(int windowW, int windowH, int width, int height) {
    SDL_Rect r{0, 0, windowW, windowH};
    if (static_cast<long long>(windowW) * height <= static_cast<long long>(windowH) * width)
        r.h = static_cast<int>(static_cast<long long>(windowW) * height / width);
    else
        r.w = static_cast<int>(static_cast<long long>(windowH) * width / height);
    r.x = (windowW - r.w) / 2;
    r.y = (windowH - r.h) / 2;
    return r;
}

// Copies each frame into the window's surface (scaled by SDL's software stretch when the mode
// is not the screen's size) and paces itself.
class SurfacePresenter final : public IPresenter {
  public:
    SurfacePresenter(SDL_Window* window, bool owns, int width, int height, int refreshHz)
        : window_(window, owns), width_(width), height_(height), pacer_(refreshHz) {
        // Mouse positions are the mode's from the start, not only from the first frame on.
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const SDL_Rect view = FitRect(w, h, width_, height_);
        sdlvideo::SetModeView(window, view.x, view.y, view.w, view.h, width_, height_);
        SDL_AddEventWatch(WatchExposure, this);
    }
    ~SurfacePresenter() override {
        SDL_DelEventWatch(WatchExposure, this);
        if (staging_) SDL_FreeSurface(staging_);
    }
    bool Ok() { return SDL_GetWindowSurface(window_.Get()) != nullptr; }

    void Present(const PresentedFrame& f) override {
        SDL_Surface* ws = SDL_GetWindowSurface(window_.Get());
        if (ws && f.width == width_ && f.height == height_)
            shown_ = Show(f, ws);
        else
            shown_ = false;
        stats_.Presented();
        pacer_.Wait();
    }

  private:
    // The X server asks for the window's pixels again when they were lost (another window lay over
    // them): the next frame goes out whole.
    static int WatchExposure(void* self, SDL_Event* event) {
        if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_EXPOSED)
            static_cast<SurfacePresenter*>(self)->shown_ = false;
        return 1;
    }

    // Whether the window now shows the whole frame.
    bool Show(const PresentedFrame& f, SDL_Surface* ws) {
        const SDL_Rect dst = FitRect(ws->w, ws->h, width_, height_);
        bool whole = !f.changed || !shown_;
        if (ws != lastSurface_ || !SDL_RectEquals(&dst, &lastRect_)) {
            // A new window surface starts with undefined pixels: black bars around the mode.
            SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
            sdlvideo::SetModeView(window_.Get(), dst.x, dst.y, dst.w, dst.h, width_, height_);
            lastSurface_ = ws;
            lastRect_ = dst;
            whole = true;
        }
        const std::optional<pixconv::WindowFormat> format = WindowFormatOf(ws);
        if (format && dst.w == width_ && dst.h == height_) {
            // Straight into the window's pixels, which keep the frame shown before: only what
            // changed is converted and sent to the X server, nothing at all for the same frame.
            if (!whole && f.changedCount == 0) return true;
            if (SDL_LockSurface(ws) != 0) return false;
            auto* base = static_cast<std::uint8_t*>(ws->pixels) +
                         static_cast<size_t>(dst.y) * ws->pitch +
                         static_cast<size_t>(dst.x) * pixconv::BytesPerPixel(*format);
            const pixconv::FrameConverter& converter =
                converters_.For(f.bitsPerPixel, f.gamma, *format);
            if (whole) {
                converter.Convert(f.pixels, f.pitch, base, ws->pitch,
                                  RECT{0, 0, f.width, f.height});
            } else {
                updates_.clear();
                for (int i = 0; i < f.changedCount; ++i) {
                    const RECT& r = f.changed[i];
                    converter.Convert(f.pixels, f.pitch, base, ws->pitch, r);
                    updates_.push_back(SDL_Rect{dst.x + r.left, dst.y + r.top, r.right - r.left,
                                                r.bottom - r.top});
                }
            }
            SDL_UnlockSurface(ws);
            if (whole)
                SDL_UpdateWindowSurface(window_.Get());
            else
                SDL_UpdateWindowSurfaceRects(window_.Get(), updates_.data(),
                                             static_cast<int>(updates_.size()));
            return true;
        } else {
            if (!staging_)
                staging_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32,
                                                          SDL_PIXELFORMAT_XRGB8888);
            if (!staging_) return false;
            ConvertFrame(converters_, f, static_cast<std::uint8_t*>(staging_->pixels),
                         staging_->pitch);
            SDL_Rect d = dst;
            if (dst.w == width_ && dst.h == height_)
                SDL_BlitSurface(staging_, nullptr, ws, &d);
            else
                SDL_BlitScaled(staging_, nullptr, ws, &d);
        }
        SDL_UpdateWindowSurface(window_.Get());
        return true;
    }

    PresenterWindow window_;
    int width_, height_;
    RefreshPacer pacer_;
    SDL_Surface* staging_ = nullptr;
    SDL_Surface* lastSurface_ = nullptr;
    SDL_Rect lastRect_{};
    pixconv::ConverterCache converters_;
    std::vector<SDL_Rect> updates_;
    std::atomic<bool> shown_{false};
    FrameStats stats_;
};

// Uploads each frame to a streaming texture of a hardware renderer, which scales it and waits for
// vertical sync on present.
class RendererPresenter final : public IPresenter {
  public:
    // Null, the window left as it was (and still the caller's), when no renderer or texture can
    // be made for it.
    static std::unique_ptr<RendererPresenter>
    Open(SDL_Window* window, bool owns, int width, int height, int refreshHz,
         const std::function<SDL_Renderer*(SDL_Window*)>& createRenderer) {
        SDL_Renderer* renderer =
            createRenderer ? createRenderer(window)
                           : SDL_CreateRenderer(
                                 window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) return nullptr;
        SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888,
                                                 SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) {
            SDL_DestroyRenderer(renderer);
            return nullptr;
        }
        return std::unique_ptr<RendererPresenter>(
            new RendererPresenter(window, owns, renderer, texture, width, height, refreshHz));
    }
    ~RendererPresenter() override {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    void Present(const PresentedFrame& f) override {
        void* dst = nullptr;
        int pitch = 0;
        if (f.width == width_ && f.height == height_ &&
            SDL_LockTexture(texture_, nullptr, &dst, &pitch) == 0) {
            ConvertFrame(converters_, f, static_cast<std::uint8_t*>(dst), pitch);
            SDL_UnlockTexture(texture_);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_RenderClear(renderer_);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_RenderPresent(renderer_);
            stats_.Presented();
        }
        if (!vsync_) pacer_.Wait();
    }

  private:
    RendererPresenter(SDL_Window* window, bool owns, SDL_Renderer* renderer, SDL_Texture* texture,
                      int width, int height, int refreshHz)
        : window_(window, owns), renderer_(renderer), texture_(texture), width_(width),
          height_(height), pacer_(refreshHz) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        // The renderer maps mouse positions to the logical size by itself.
        SDL_RenderSetLogicalSize(renderer_, width_, height_);
    }

    PresenterWindow window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    int width_, height_;
    bool vsync_ = false;
    RefreshPacer pacer_;
    pixconv::ConverterCache converters_;
    FrameStats stats_;
};

bool IsSoftwareRasteriser(const char* renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

// Whether OpenGL runs on real hardware here, asked once with a hidden probe window.
bool HardwareOpenGl() {
    static int answer = -1;
    if (answer >= 0) return answer > 0;
    answer = 0;
    // No render node, no GPU: skip the probe, which costs 40 ms with a software rasteriser.
    std::error_code error;
    if (!std::filesystem::exists("/dev/dri", error)) return false;
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return false;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned int);
        constexpr unsigned int kGlRenderer = 0x1F01;
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        const auto* name = getString ? getString(kGlRenderer) : nullptr;
        if (name && !IsSoftwareRasteriser(reinterpret_cast<const char*>(name))) answer = 1;
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return answer > 0;
}

// A presenter on one monitor while black windows cover the others.
class CoveredPresenter final : public IPresenter {
  public:
    CoveredPresenter(std::unique_ptr<IPresenter> inner,
                     const std::vector<sdlvideo::ScreenRect>& others)
        : covers_(others), inner_(std::move(inner)) {}
    void Present(const PresentedFrame& frame) override { inner_->Present(frame); }

  private:
    sdlvideo::MonitorCovers covers_;
    std::unique_ptr<IPresenter> inner_;
};

// The SDL display under a point, or -1.
int SdlDisplayAt(int x, int y) {
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && y >= r.y && x < r.x + r.w &&
            y < r.y + r.h)
            return i;
    }
    return -1;
}

class SdlDisplayBackend final : public IDisplayBackend {
  public:
    explicit SdlDisplayBackend(SdlPresenterChoice choice) : choice_(std::move(choice)) {}

    // One display per monitor, the primary first. A monitor may be part of what SDL sees as one
    // display (RandR monitors made with `xrandr --setmonitor`): its depth, refresh and listed
    // sizes are that display's, its size its own.
    std::vector<DisplayDesc> Displays() override {
        std::vector<DisplayDesc> out;
        if (!sdlvideo::Init()) return out;
        const std::vector<DisplayDesc> sdl = SdlDisplays();
        for (const sdlvideo::ScreenRect& m : sdlvideo::MonitorRects()) {
            const int under = SdlDisplayAt(m.x, m.y);
            if (under < 0 || under >= static_cast<int>(sdl.size())) continue;
            DisplayDesc d = sdl[static_cast<size_t>(under)];
            d.width = m.w;
            d.height = m.h;
            std::erase_if(d.sizes,
                          [&](const DisplaySize& s) { return s.width > m.w || s.height > m.h; });
            out.push_back(std::move(d));
        }
        return out;
    }

  private:
    static std::vector<DisplayDesc> SdlDisplays() {
        std::vector<DisplayDesc> out;
        const int count = SDL_GetNumVideoDisplays();
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDesktopDisplayMode(i, &mode) != 0) continue;
            DisplayDesc d;
            const char* name = SDL_GetDisplayName(i);
            d.name = name ? name : "Display";
            d.width = mode.w;
            d.height = mode.h;
            // The storage size, not the colour depth: X's depth 24 keeps each pixel in four
            // bytes, which is what a 32-bit mode means here. Packed three-byte pixels are 24.
            d.bitsPerPixel = static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8;
            if (d.bitsPerPixel != 16 && d.bitsPerPixel != 24) d.bitsPerPixel = 32;
            d.refreshHz = mode.refresh_rate;
            const int modes = SDL_GetNumDisplayModes(i);
            for (int m = 0; m < modes; ++m) {
                SDL_DisplayMode dm{};
                if (SDL_GetDisplayMode(i, m, &dm) == 0) d.sizes.push_back({dm.w, dm.h});
            }
            out.push_back(std::move(d));
        }
        return out;
    }

  public:
    std::unique_ptr<IPresenter> OpenPresenter(int display, HWND window, int width, int height,
                                              int bpp) override {
        if (!sdlvideo::Init() || width <= 0 || height <= 0) return nullptr;
        const auto monitors = sdlvideo::MonitorRects();
        if (display < 0 || display >= static_cast<int>(monitors.size())) return nullptr;
        auto presenter = OpenOn(monitors[static_cast<size_t>(display)], window, width, height, bpp);
        if (!presenter || monitors.size() < 2) return presenter;
        std::vector<sdlvideo::ScreenRect> others = monitors;
        others.erase(others.begin() + display);
        return std::make_unique<CoveredPresenter>(std::move(presenter), others);
    }

  private:
    std::unique_ptr<IPresenter> OpenOn(const sdlvideo::ScreenRect& monitor, HWND window, int width,
                                       int height, int) {
        const SDL_Rect bounds{monitor.x, monitor.y, monitor.w, monitor.h};
        // Full screen in SDL's sense covers a whole SDL display; a monitor that is only part of
        // one gets a borderless window exactly over it instead.
        const int under = SdlDisplayAt(monitor.x, monitor.y);
        SDL_Rect whole{};
        const bool wholeDisplay = under >= 0 && SDL_GetDisplayBounds(under, &whole) == 0 &&
                                  SDL_RectEquals(&whole, &bounds);
        const int display = under < 0 ? 0 : under;
        const bool hardware = choice_.hardwareOpenGl ? choice_.hardwareOpenGl() : HardwareOpenGl();
        SDL_Window* w = sdlvideo::WindowOf(window);
        const bool owns = w == nullptr;
        if (owns) {
            // No window to take over: make one, at the display's bounds (a full-screen-desktop
            // window created at 0x0 stays 1x1 without a window manager).
            w = SDL_CreateWindow("Lunamere", bounds.x, bounds.y, bounds.w, bounds.h,
                                 SDL_WINDOW_BORDERLESS);
            if (!w) return nullptr;
        } else {
            SDL_SetWindowPosition(w, bounds.x, bounds.y);
            SDL_SetWindowSize(w, bounds.w, bounds.h);
        }
        if (wholeDisplay) SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(w);
        SDL_RaiseWindow(w);
        // The saver takes the keyboard focus, so that every key reaches it.
        SDL_SetWindowInputFocus(w);
        SDL_DisplayMode mode{};
        SDL_GetDesktopDisplayMode(display, &mode);
        if (hardware) {
            if (auto p = RendererPresenter::Open(w, owns, width, height, mode.refresh_rate,
                                                 choice_.createRenderer))
                return p;
            // OpenGL answered, yet this window gets no renderer (a driver that refuses it, say):
            // the window's own surface still shows the frames.
        }
        auto p = std::make_unique<SurfacePresenter>(w, owns, width, height, mode.refresh_rate);
        if (!p->Ok()) return nullptr;
        return p;
    }

  private:
    SdlPresenterChoice choice_;
};

} // namespace

std::unique_ptr<IDisplayBackend> CreateSdlDisplayBackend(SdlPresenterChoice choice) {
    return std::make_unique<SdlDisplayBackend>(std::move(choice));
}
