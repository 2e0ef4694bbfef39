// Preparing the scene's pictures for a 3840 x 2160 display, once as at start-up: every picture
// scaled into its surfaces (the sky, 3 x 28 water frames, the figure, the ship, 70 stars of 16
// frames), nearest-pixel against filtered (the keyed ones filtered apart from their key, 16 bits
// dithered). The ratio of the two, measured in the same run, is printed after the table.
#include "ddraw/DDani.h"
#include "ddraw/DDbmp.h"
#include "ddraw/DDmain.h"
#include "platform/backend/memory/memory_display.h"
#include "soft_display.h"
#include "synthetic_scene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = 3840, H = 2160;

// The pictures, made once; the sprites are made anew for every preparation.
struct Pictures {
    Pictures() {
        bench::MakeGround(ground);
        bench::MakeWater(low, 553, 139);
        bench::MakeWater(left, 421, 69);
        bench::MakeWater(right, 174, 69);
        bench::MakeSilhouette(mask);
        bench::MakeShip(ship);
        for (int k = 0; k < 6; ++k)
            bench::MakeStar(stars[k], k);
    }
    TBitmap ground, low, left, right, mask, ship, stars[6];
};

class Display {
  public:
    explicit Display(int bpp) : bpp_(bpp) { bench::OpenSoftDisplay(backend_, dd_, W, H, bpp); }
    ~Display() {
        dd_.SetEnabled(false);
        SetDisplayBackend(nullptr);
    }
    int Bpp() const { return bpp_; }

    // Every surface of the scene, made and released again.
    void Prepare(const Pictures& p, bool smooth) {
        const TStretchQuality opaque = smooth ? sqSmooth : sqNearest;
        const TStretchQuality keyed = smooth ? sqSmoothKeyed : sqNearest;
        TDDbmp ground{nullptr}, mask{nullptr}, ship{nullptr};
        Picture(ground, p.ground, W, H * 513 / 768, opaque, false);
        Picture(mask, p.mask, W * 505 / 1024, H * 531 / 768, keyed, true);
        Picture(ship, p.ship, W * 103 / 1024, H * 84 / 768, keyed, true);
        TDDani low{nullptr}, left{nullptr}, right{nullptr};
        Strip(low, p.low, 139, W * 553 / 800, H * 139 / 600, opaque, true);
        Strip(left, p.left, 69, W * 421 / 800, H * 69 / 600, opaque, true);
        Strip(right, p.right, 69, W * 174 / 800, H * 69 / 600, opaque, true);
        std::vector<std::unique_ptr<TDDani>> stars;
        for (int i = 0; i < 70; ++i) {
            stars.push_back(std::make_unique<TDDani>(nullptr));
            Strip(*stars.back(), p.stars[i % 6], 5, 0, 0, keyed, false);
            stars.back()->SetTransparency(true);
        }
        benchmark::DoNotOptimize(ship.GetErrorResult());
        for (TDDbmp* s : {&ground, &mask, &ship})
            s->CloseSurface();
        for (TDDani* s : {&low, &left, &right})
            s->CloseSurface();
        for (auto& s : stars)
            s->CloseSurface();
    }

  private:
    void Picture(TDDbmp& s, const TBitmap& picture, int w, int h, TStretchQuality q,
                 bool transparent) {
        s.DDmainModule = &dd_;
        s.SetBitmap(const_cast<TBitmap*>(&picture));
        s.SetStretching(true);
        s.SetStretchWidth(w);
        s.SetStretchHeight(h);
        s.SetStretchQuality(q);
        s.CreateSurface();
        if (transparent) s.SetTransparency(true);
    }
    void Strip(TDDani& s, const TBitmap& picture, int frameHeight, int w, int h, TStretchQuality q,
               bool stretched) {
        s.DDmainModule = &dd_;
        s.SetBitmap(const_cast<TBitmap*>(&picture));
        s.SetYOffsetFrame(frameHeight);
        s.SetStretching(stretched);
        s.SetStretchWidth(w);
        s.SetStretchHeight(h);
        s.SetStretchQuality(q);
        s.CreateSurface();
    }

    int bpp_;
    MemoryDisplayBackend backend_;
    TForm form_;
    TDDmain dd_{&form_};
};

const Pictures& ThePictures() {
    static Pictures pictures;
    return pictures;
}

Display& DisplayAt(int bpp) {
    static std::unique_ptr<Display> display;
    if (!display || display->Bpp() != bpp) {
        display.reset();
        display = std::make_unique<Display>(bpp);
    }
    return *display;
}

void Prepare(benchmark::State& state, bool smooth) {
    const Pictures& pictures = ThePictures();
    Display& display = DisplayAt(static_cast<int>(state.range(0)));
    for (auto _ : state)
        display.Prepare(pictures, smooth);
}

BENCHMARK_CAPTURE(Prepare, nearest, false)->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Prepare, smooth, true)->Arg(32)->Arg(16)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's CPU time per iteration for the ratios: the machines these run on are
// shared, and the waiting in real time is not the work's.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                seconds_[r.benchmark_name()] =
                    r.cpu_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    void Ratio(const char* what, const std::string& a, const std::string& b) {
        if (!seconds_.count(a) || !seconds_.count(b)) return;
        std::printf("  %-40s %6.2f\n", what, seconds_[a] / seconds_[b]);
    }

  private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios of CPU time (filtered / nearest-pixel preparation at %dx%d, same run):\n",
                W, H);
    reporter.Ratio("32 bpp", "Prepare/smooth/32", "Prepare/nearest/32");
    reporter.Ratio("16 bpp", "Prepare/smooth/16", "Prepare/nearest/16");
    benchmark::Shutdown();
    return 0;
}
