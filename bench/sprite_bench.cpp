// The per-frame cost of the sprites at 1920 x 1080: one colour-keyed 505 x 531 sprite, and a whole
// scene-like frame (clear, background, 70 stars, 4 water blits, ship, silhouette) at 32 and 24
// bits. Each is measured against references in the same run: memcpy of the same rows (memset for
// the clear), SDL's own blits with colour keys, and SDL's blits with run-length-accelerated keys.
// The ratios are printed after the table.
#include "ddraw/DDani.h"
#include "ddraw/DDbmp.h"
#include "ddraw/DDmain.h"
#include "platform/backend/memory/memory_display.h"
#include "platform/pixels/pixel_format.h"
#include "support/forwarding_surface.h"
#include "soft_display.h"
#include "synthetic_scene.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Placements below scale the scene's layout by W/800, W/1024, H/600 or H/768 in integer
// arithmetic; for example, the low water strip is 1920*553/800 = 1327 by 1080*139/600 = 250
// pixels.
constexpr int W = 1920, H = 1080;

// Passes everything to the real back buffer; while `recording`, keeps each BltFast's arguments.
class Recorder final : public ForwardingSurface {
  public:
    // One recorded BltFast: the source surface, the rectangle taken from it, the destination point
    // on the back buffer, and whether the source colour key was asked for.
    struct Blit {
        IDirectDrawSurface7* src;
        RECT rect;
        int x, y;
        bool keyed;
    };
    explicit Recorder(IDirectDrawSurface7* inner) : ForwardingSurface(inner) {}
    bool recording = false;
    std::vector<Blit> blits;

    // Each call is passed on unchanged, so recording does not alter what the back buffer receives;
    // while recording, *r is copied, so every BltFast then needs a rectangle.
    HRESULT BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 s, LPRECT r, DWORD f) override {
        if (recording)
            blits.push_back({s, *r, static_cast<int>(x), static_cast<int>(y),
                             (f & DDBLTFAST_SRCCOLORKEY) != 0});
        return inner_->BltFast(x, y, s, r, f);
    }
};

// ToSdl copies rows byte for byte and uses the colour key as a raw pixel value, so the SDL format
// must lay pixels out as the surfaces do: 4 bytes at 32 bpp, 3 bytes otherwise.
Uint32 SdlFormat(int bpp) {
    return bpp == 32 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_BGR24;
}

// An SDL surface holding a copy of one of our surfaces, keyed like it, with or without RLE.
SDL_Surface* ToSdl(IDirectDrawSurface7* s, int bpp, bool keyed, bool rle) {
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    // A null rectangle locks the whole surface; d then holds its size, pitch and pixel pointer.
    s->Lock(nullptr, &d, 0, nullptr);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(
        0, static_cast<int>(d.dwWidth), static_cast<int>(d.dwHeight), bpp, SdlFormat(bpp));
    // Rows are copied one by one because the two pitches may differ; only width*bytes of each row
    // is pixels, e.g. 505*4 = 2020 bytes at 32 bpp.
    const size_t row = d.dwWidth * static_cast<size_t>(bpp / 8);
    for (DWORD y = 0; y < d.dwHeight; ++y)
        std::memcpy(
            static_cast<std::uint8_t*>(out->pixels) + y * static_cast<size_t>(out->pitch),
            static_cast<const std::uint8_t*>(d.lpSurface) + y * static_cast<size_t>(d.lPitch), row);
    s->Unlock(nullptr);
    if (keyed) {
        DDCOLORKEY k{};
        s->GetColorKey(DDCKEY_SRCBLT, &k);
        // Only the low end of the key range is used, as one exact colour; whether to key at all
        // comes from the recorded blit flag.
        SDL_SetColorKey(out, SDL_TRUE, k.dwColorSpaceLowValue);
        SDL_SetSurfaceRLE(out, rle ? 1 : 0);
    }
    // With no blending, SDL blits copy pixels outright, as BltFast does.
    SDL_SetSurfaceBlendMode(out, SDL_BLENDMODE_NONE);
    return out;
}

// The scene's sprites, built with the scene's formulas for W x H, and one frame of their blits.
class Scene {
  public:
    // Opens the display, wraps its back buffer in a Recorder, builds every sprite, then records
    // the blits that the SDL and memcpy references replay.
    explicit Scene(int bpp) : bpp_(bpp) {
        bench::OpenSoftDisplay(backend_, dd_, W, H, bpp);
        realBack_ = dd_.FpDDSBack;
        recorder_ = std::make_unique<Recorder>(realBack_);
        // TDDani::CreateSurface copies FpDDSBack when the surface is made, so the recorder is
        // installed before any sprite is created and every later blit of theirs goes through it.
        dd_.FpDDSBack = recorder_.get();

        // One picture is refilled for each sprite; each sprite's surface is created from it before
        // it is refilled for the next.
        TBitmap picture;
        bench::MakeGround(picture);
        ground_.SetBitmap(&picture);
        Place(ground_, W, H * 513 / 768, 0, 0, false);
        bench::MakeWater(picture, 553, 139);
        Strip(low_, picture, 139, W * 553 / 800, H * 139 / 600, W * 247 / 800, H * 460 / 600);
        bench::MakeWater(picture, 421, 69);
        Strip(left_, picture, 69, W * 421 / 800, H * 69 / 600, W * 206 / 800, H * 392 / 600);
        bench::MakeWater(picture, 174, 69);
        Strip(right_, picture, 69, W * 174 / 800, H * 69 / 600, W * 626 / 800, H * 392 / 600);
        bench::MakeSilhouette(picture);
        // Measured while the picture still holds the silhouette; its top-left pixel lies outside
        // rock and figure, so this is the share of kSilhouetteKey.
        silhouetteShare_ = bench::TransparentShare(picture);
        mask_.SetBitmap(&picture);
        Place(mask_, W * 505 / 1024, H * 531 / 768, 0, H * 237 / 768, true);
        // The same silhouette unstretched, 505 x 531 at (10, 10), for the single-sprite
        // benchmarks.
        mask505_.SetBitmap(&picture);
        mask505_.DDmainModule = &dd_;
        mask505_.CreateSurface();
        mask505_.SetTransparency(true);
        mask505_.SetShowX(10);
        mask505_.SetShowY(10);
        bench::MakeShip(picture);
        ship_.SetBitmap(&picture);
        Place(ship_, W * 103 / 1024, H * 84 / 768, W * 689 / 1024, H * 420 / 768, true);
        for (int i = 0; i < 70; ++i) {
            stars_.push_back(std::make_unique<TDDani>(nullptr));
            TDDani& s = *stars_.back();
            bench::MakeStar(picture, i % 6);
            s.DDmainModule = &dd_;
            s.SetBitmap(&picture);
            s.SetYOffsetFrame(5);
            s.CreateSurface();
            // Keys are set on surfaces that exist, so this follows CreateSurface; before it the
            // frame count is zero and TDDani::SetTransparency does nothing.
            s.SetTransparency(true);
            // Star 1 lands at x = 1920*397/1024 = 744, y = 1080*131/768 = 184; since the y
            // multiplier is taken mod 420, y never exceeds 1080*419/768 = 589.
            s.SetShowX(W * ((i * 397) % 1024) / 1024);
            s.SetShowY(H * ((i * 131) % 420) / 768);
        }
        // One frame as the back buffer sees it, for the references.
        recorder_->recording = true;
        DrawFrame(7);
        recorder_->recording = false;
        // Each source surface is converted once, plain and RLE, however often the frame blits it.
        for (const Recorder::Blit& b : recorder_->blits) {
            if (sdl_.count(b.src)) continue;
            sdl_[b.src] = ToSdl(b.src, bpp, b.keyed, false);
            sdlRle_[b.src] = ToSdl(b.src, bpp, b.keyed, true);
        }
        // The first frame's blits are dropped and only the 505 x 531 sprite's BltFast is kept,
        // with its own SDL copies.
        recorder_->recording = true;
        recorder_->blits.clear();
        mask505_.DrawImage();
        recorder_->recording = false;
        sprite_ = recorder_->blits.at(0);
        sdl505_ = ToSdl(sprite_.src, bpp, true, false);
        sdl505Rle_ = ToSdl(sprite_.src, bpp, true, true);
        recorder_->blits.clear();
        // Frame 7 is recorded again so that blits holds just that frame for DrawFrameSdl and
        // DrawFrameMemcpy; its sources are the ones converted above.
        recorder_->recording = true;
        DrawFrame(7);
        recorder_->recording = false;
        // Both reference back buffers use sdlBack_'s pitch, so the SDL and memcpy paths address
        // the same rows; memBack_ starts black.
        sdlBack_ = SDL_CreateRGBSurfaceWithFormat(0, W, H, bpp, SdlFormat(bpp));
        memBack_.assign(static_cast<size_t>(sdlBack_->pitch) * H, 0);
    }

    ~Scene() {
        for (auto& [_, s] : sdl_)
            SDL_FreeSurface(s);
        for (auto& [_, s] : sdlRle_)
            SDL_FreeSurface(s);
        SDL_FreeSurface(sdl505_);
        SDL_FreeSurface(sdl505Rle_);
        SDL_FreeSurface(sdlBack_);
        ground_.CloseSurface();
        low_.CloseSurface();
        left_.CloseSurface();
        right_.CloseSurface();
        mask_.CloseSurface();
        mask505_.CloseSurface();
        ship_.CloseSurface();
        for (auto& s : stars_)
            s->CloseSurface();
        // The component gets its own back buffer back before it is disabled.
        dd_.FpDDSBack = realBack_;
        dd_.SetEnabled(false);
        SetDisplayBackend(nullptr);
    }

    int Bpp() const { return bpp_; }
    double SilhouetteTransparentShare() const { return silhouetteShare_; }

    // The scene's frame, without the flip.
    void DrawFrame(int waterFrame) {
        // The clear, then back to front: sky, stars, the three water strips, the ship, the
        // silhouette on top.
        dd_.ClearBackSurface();
        ground_.DrawImage();
        for (size_t i = 0; i < stars_.size(); ++i) {
            // Stars show different frames, shifted by the water frame: star 10 at water frame 7
            // shows frame 17 % 16 = 1.
            stars_[i]->SetNumberFrame(static_cast<int>((i + static_cast<size_t>(waterFrame)) % 16));
            stars_[i]->DrawAni();
        }
        for (TDDani* strip : {&low_, &left_, &right_}) {
            strip->SetNumberFrame(waterFrame);
            strip->DrawAni();
        }
        // The right strip is drawn a second time at the left edge, then moved back to its place
        // for the next frame.
        right_.SetShowX(0);
        right_.DrawAni();
        right_.SetShowX(W * 626 / 800);
        ship_.DrawImage();
        mask_.DrawImage();
    }
    void DrawSprite() { mask505_.DrawImage(); }

    void DrawFrameSdl(bool rle) {
        // Fills with 0 as the counterpart of ClearBackSurface, then replays the recorded frame-7
        // blits; every recorded source was converted in the constructor, so each lookup finds a
        // surface.
        SDL_FillRect(sdlBack_, nullptr, 0);
        for (const Recorder::Blit& b : recorder_->blits)
            SdlBlit(b, (rle ? sdlRle_ : sdl_)[b.src]);
    }
    void DrawSpriteSdl(bool rle) { SdlBlit(sprite_, rle ? sdl505Rle_ : sdl505_); }

    // The lower bound: every blit as plain row copies with no key test, after a memset for the
    // clear.
    void DrawFrameMemcpy() {
        std::memset(memBack_.data(), 0, memBack_.size());
        for (const Recorder::Blit& b : recorder_->blits)
            MemcpyBlit(b);
    }
    void DrawSpriteMemcpy() { MemcpyBlit(sprite_); }

    // The keyed copy as it was first written: every pixel read, compared and written on its own.
    void DrawSpritePerPixel() {
        // Reads from the sprite's SDL copy, tests each pixel against the key and writes the others
        // into memBack_ at the recorded place, offset by the rectangle's corner.
        const int bytes = bpp_ / 8;
        SDL_Surface* s = sdl505_;
        Uint32 key = 0;
        SDL_GetColorKey(s, &key);
        for (int y = sprite_.rect.top; y < sprite_.rect.bottom; ++y) {
            const auto* src = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
            std::uint8_t* dst =
                memBack_.data() +
                static_cast<size_t>(sprite_.y + y - sprite_.rect.top) * sdlBack_->pitch;
            for (int x = sprite_.rect.left; x < sprite_.rect.right; ++x) {
                const DWORD v = pixfmt::Read(src + x * bytes, bpp_);
                if (v != key)
                    pixfmt::Write(dst + (sprite_.x + x - sprite_.rect.left) * bytes, bpp_, v);
            }
        }
    }

  private:
    // Stretches the picture already set on s to w x h, creates its surface, keys it if asked and
    // places it at (x, y).
    void Place(TDDbmp& s, int w, int h, int x, int y, bool keyed) {
        s.DDmainModule = &dd_;
        s.SetStretching(true);
        s.SetStretchWidth(w);
        s.SetStretchHeight(h);
        s.CreateSurface();
        if (keyed) s.SetTransparency(true);
        s.SetShowX(x);
        s.SetShowY(y);
    }
    // Takes the picture itself; each frame is frameHeight rows of it, stretched to w x h.
    void Strip(TDDani& s, TBitmap& picture, int frameHeight, int w, int h, int x, int y) {
        s.DDmainModule = &dd_;
        s.SetBitmap(&picture);
        s.SetYOffsetFrame(frameHeight);
        s.SetStretching(true);
        s.SetStretchWidth(w);
        s.SetStretchHeight(h);
        s.CreateSurface();
        s.SetShowX(x);
        s.SetShowY(y);
    }
    void SdlBlit(const Recorder::Blit& b, SDL_Surface* s) {
        SDL_Rect src{b.rect.left, b.rect.top, b.rect.right - b.rect.left,
                     b.rect.bottom - b.rect.top};
        // SDL_BlitSurface takes the size from src and only the position from dst, so the zero
        // width and height go unused.
        SDL_Rect dst{b.x, b.y, 0, 0};
        SDL_BlitSurface(s, &src, sdlBack_, &dst);
    }
    void MemcpyBlit(const Recorder::Blit& b) {
        // The single sprite's surface is not drawn in the frame, so a source missing from sdl_ is
        // the 505 x 531 sprite.
        SDL_Surface* s = sdl_.count(b.src) ? sdl_[b.src] : sdl505_;
        const size_t bytes = static_cast<size_t>(bpp_ / 8);
        // Copies the rectangle's width from its left column in each row, with no key test.
        const size_t row = static_cast<size_t>(b.rect.right - b.rect.left) * bytes;
        for (int y = b.rect.top; y < b.rect.bottom; ++y)
            std::memcpy(
                memBack_.data() + static_cast<size_t>(b.y + y - b.rect.top) * sdlBack_->pitch +
                    static_cast<size_t>(b.x) * bytes,
                static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch +
                    static_cast<size_t>(b.rect.left) * bytes,
                row);
    }

    int bpp_;
    MemoryDisplayBackend backend_;
    TForm form_;
    TDDmain dd_{&form_};
    IDirectDrawSurface7* realBack_ = nullptr;
    std::unique_ptr<Recorder> recorder_;
    TDDbmp ground_{nullptr}, mask_{nullptr}, mask505_{nullptr}, ship_{nullptr};
    TDDani low_{nullptr}, left_{nullptr}, right_{nullptr};
    std::vector<std::unique_ptr<TDDani>> stars_;
    double silhouetteShare_ = 0;
    std::map<IDirectDrawSurface7*, SDL_Surface*> sdl_, sdlRle_;
    Recorder::Blit sprite_{};
    SDL_Surface* sdl505_ = nullptr;
    SDL_Surface* sdl505Rle_ = nullptr;
    SDL_Surface* sdlBack_ = nullptr;
    std::vector<std::uint8_t> memBack_;
};

// One scene at a time: the display is opened in the depth the benchmark asks for.
Scene& SceneAt(int bpp) {
    static std::unique_ptr<Scene> scene;
    // The old scene goes before the new one is made: its destructor clears the display backend,
    // which would otherwise undo the new scene's.
    if (!scene || scene->Bpp() != bpp) {
        scene.reset();
        scene = std::make_unique<Scene>(bpp);
    }
    return *scene;
}

void Sprite(benchmark::State& state, int what) {
    // The sprite benchmarks run at 32 bpp only.
    Scene& s = SceneAt(32);
    // The silhouette's share of key-coloured pixels, reported with the results since keyed blits
    // skip those pixels.
    state.counters["transparent"] = s.SilhouetteTransparentShare();
    for (auto _ : state) {
        switch (what) {
        case 0:
            s.DrawSprite();
            break;
        case 1:
            s.DrawSpriteSdl(false);
            break;
        case 2:
            s.DrawSpriteSdl(true);
            break;
        case 3:
            s.DrawSpriteMemcpy();
            break;
        default:
            s.DrawSpritePerPixel();
            break;
        }
        benchmark::ClobberMemory();
    }
}

void Frame(benchmark::State& state, int what) {
    Scene& s = SceneAt(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        switch (what) {
        case 0:
            // Cycles water frames 1..27, 0, while the references replay frame 7; the blits differ
            // only in which frame surface they read.
            s.DrawFrame(frame = (frame + 1) % 28);
            break;
        case 1:
            s.DrawFrameSdl(false);
            break;
        case 2:
            s.DrawFrameSdl(true);
            break;
        default:
            s.DrawFrameMemcpy();
            break;
        }
        benchmark::ClobberMemory();
    }
}

// Frame benchmarks add the bpp to their names, e.g. Frame/ours/24, which main's ratios look up.
BENCHMARK_CAPTURE(Sprite, ours, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Sprite, sdl, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Sprite, sdl_rle, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Sprite, memcpy_rows, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Sprite, per_pixel, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, ours, 0)->Arg(32)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, sdl, 1)->Arg(32)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, sdl_rle, 2)->Arg(32)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Frame, memcpy_rows, 3)->Arg(32)->Arg(24)->Unit(benchmark::kMicrosecond);

// Shows the table and keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Seconds per iteration, keyed by run name, e.g. Frame/ours/32.
    std::map<std::string, double> seconds;
    // Names whose median is stored; their single iterations no longer overwrite it.
    std::set<std::string> medians;
    // Aggregate times come in the run's time unit; dividing by this gives seconds, e.g. 250 µs /
    // 1e6 = 0.00025 s.
    static double UnitsPerSecond(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e9;
        case benchmark::kMicrosecond:
            return 1e6;
        case benchmark::kMillisecond:
            return 1e3;
        default:
            return 1;
        }
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        // CPU time per iteration: other programs on the machine stretch the wall clock. With
        // repetitions the median is taken.
        for (const Run& r : runs) {
            // run_name leaves out the aggregate suffix, so a median is stored under the same name
            // as the iterations.
            const std::string name = r.run_name.str();
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !medians.count(name))
                seconds[name] = r.cpu_accumulated_time / static_cast<double>(r.iterations);
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                // GetAdjustedCPUTime is already per iteration, in time_unit.
                seconds[name] = r.GetAdjustedCPUTime() / UnitsPerSecond(r.time_unit);
                medians.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Ratio(const char* what, const std::string& a, const std::string& b) {
        // A pair with a missing side, e.g. filtered out by --benchmark_filter, prints nothing.
        if (!seconds.count(a) || !seconds.count(b)) return;
        std::printf("  %-44s %6.2f\n", what, seconds[a] / seconds[b]);
    }
};

} // namespace

int main(int argc, char** argv) {
    // The display is the memory one; the window the display device asks for needs no screen.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each ratio divides our CPU time by the reference's: 0.8 means ours took 80 % of its time.
    std::printf("\nRatios (time / reference time, same run; below 1 is faster):\n");
    reporter.Ratio("keyed 505x531 sprite, ours / SDL", "Sprite/ours", "Sprite/sdl");
    reporter.Ratio("keyed 505x531 sprite, ours / SDL RLE", "Sprite/ours", "Sprite/sdl_rle");
    reporter.Ratio("keyed 505x531 sprite, ours / memcpy rows", "Sprite/ours", "Sprite/memcpy_rows");
    reporter.Ratio("keyed 505x531 sprite, ours / per-pixel loop", "Sprite/ours",
                   "Sprite/per_pixel");
    for (const char* bpp : {"32", "24"}) {
        const std::string ours = std::string("Frame/ours/") + bpp;
        std::printf("  scene frame %s bpp:\n", bpp);
        reporter.Ratio("    ours / memcpy rows", ours, std::string("Frame/memcpy_rows/") + bpp);
        reporter.Ratio("    ours / SDL", ours, std::string("Frame/sdl/") + bpp);
        reporter.Ratio("    ours / SDL RLE", ours, std::string("Frame/sdl_rle/") + bpp);
    }
    benchmark::Shutdown();
    return 0;
}
