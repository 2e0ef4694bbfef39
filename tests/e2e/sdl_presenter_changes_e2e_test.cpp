// The SDL presenter's window-surface path on a real X server, given the rectangles that changed:
// after every frame the screen shows exactly the whole frame converted (with black bars beside a
// 4:3 mode on a wider screen), although only the changed rectangles were converted and sent; a
// frame that names no change sends nothing.
#include "ddraw.h"
#include "e2e/x_session.h"
#include "platform/backend/sdl/sdl_display.h"
#include "platform/pixels/frame_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr int kScreenW = 800, kScreenH = 480;
constexpr int kW = 640, kH = 480, kLeft = (kScreenW - kW) / 2;

// A frame of random pixels at one depth.
struct Frame {
    Frame(int bpp, std::mt19937& random)
        : bpp(bpp), pitch((kW * bpp / 8 + 3) & ~3), pixels(static_cast<size_t>(pitch) * kH) {
        Repaint(RECT{0, 0, kW, kH}, random);
    }
    void Repaint(const RECT& r, std::mt19937& random) {
        const int bytes = bpp / 8;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left * bytes; x < r.right * bytes; ++x)
                // The unused top byte of a 32-bit pixel stays zero, as the surfaces keep it.
                pixels[static_cast<size_t>(y) * pitch + x] =
                    bpp == 32 && x % 4 == 3 ? 0 : static_cast<std::uint8_t>(random());
    }
    // What the whole frame looks like on an XRGB screen.
    std::vector<unsigned long> Expected(const DDGAMMARAMP* ramp) const {
        std::vector<std::uint32_t> image(static_cast<size_t>(kW) * kH);
        pixconv::FrameConverter(bpp, ramp, pixconv::WindowFormat::Xrgb8888)
            .Convert(pixels.data(), pitch, reinterpret_cast<std::uint8_t*>(image.data()), kW * 4,
                     RECT{0, 0, kW, kH});
        return {image.begin(), image.end()};
    }
    // Null `changed`: the whole frame.
    PresentedFrame Presented(const DDGAMMARAMP* ramp, const std::vector<RECT>* changed) const {
        static const RECT kNone{};
        PresentedFrame f;
        f.pixels = pixels.data();
        f.width = kW;
        f.height = kH;
        f.pitch = pitch;
        f.bitsPerPixel = bpp;
        f.gamma = ramp;
        if (changed) {
            f.changed = changed->empty() ? &kNone : changed->data();
            f.changedCount = static_cast<int>(changed->size());
        }
        return f;
    }

    int bpp, pitch;
    std::vector<std::uint8_t> pixels;
};

// The number of screen pixels that differ from `expected` inside the mode's view and from black
// beside it; -1 when the screen cannot be read.
int Wrong(const e2e::XSession& x, const std::vector<unsigned long>& expected) {
    const std::vector<unsigned long> shown = x.Pixels(0, 0, kScreenW, kScreenH);
    if (shown.empty()) return -1;
    int wrong = 0;
    for (int y = 0; y < kScreenH; ++y)
        for (int sx = 0; sx < kScreenW; ++sx) {
            const bool inView = sx >= kLeft && sx < kLeft + kW;
            const unsigned long want =
                inView ? expected[static_cast<size_t>(y) * kW + sx - kLeft] : 0;
            wrong += shown[static_cast<size_t>(y) * kScreenW + sx] != want;
        }
    return wrong;
}

// One to three rectangles anywhere in the frame, edges included.
std::vector<RECT> SomeRectangles(std::mt19937& random) {
    std::vector<RECT> rects(1 + random() % 3);
    for (RECT& r : rects) {
        r.left = static_cast<LONG>(random() % kW);
        r.top = static_cast<LONG>(random() % kH);
        r.right = std::min<LONG>(kW, r.left + 1 + static_cast<LONG>(random() % 200));
        r.bottom = std::min<LONG>(kH, r.top + 1 + static_cast<LONG>(random() % 120));
    }
    return rects;
}

TEST(SdlPresenterChangesE2E, ShowsExactlyTheWholeFrameAfterEveryFrameOfChanges) {
    e2e::XSession x{kScreenW, kScreenH};
    ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
    // SDL starts once per process, on this server.
    setenv("DISPLAY", x.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The window's own surface, where the changed rectangles are converted straight in.
    auto backend = CreateSdlDisplayBackend({[] { return false; }, nullptr});
    ASSERT_FALSE(backend->Displays().empty());
    auto presenter = backend->OpenPresenter(0, nullptr, kW, kH, 24);
    ASSERT_NE(presenter, nullptr);

    DDGAMMARAMP dim{};
    for (int i = 0; i < 256; ++i) {
        dim.red[i] = static_cast<WORD>(i * 160);
        dim.green[i] = static_cast<WORD>(i * 200);
        dim.blue[i] = static_cast<WORD>(i * 256);
    }
    std::mt19937 random(12);
    struct Case {
        int bpp;
        const DDGAMMARAMP* ramp;
    };
    for (const Case c : {Case{24, nullptr}, Case{16, nullptr}, Case{32, &dim}, Case{24, &dim}}) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp, ramp " << (c.ramp != nullptr));
        Frame frame(c.bpp, random);
        // A new depth or ramp comes whole; the first one also waits for the window to show.
        std::vector<unsigned long> expected = frame.Expected(c.ramp);
        for (int i = 0; i < 50 && Wrong(x, expected) != 0; ++i) {
            presenter->Present(frame.Presented(c.ramp, nullptr));
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_EQ(Wrong(x, expected), 0);

        for (int n = 0; n < 12; ++n) {
            SCOPED_TRACE(n);
            const std::vector<RECT> changed =
                n % 4 == 3 ? std::vector<RECT>{} : SomeRectangles(random);
            for (const RECT& r : changed)
                frame.Repaint(r, random);
            presenter->Present(frame.Presented(c.ramp, &changed));
            expected = frame.Expected(c.ramp);
            ASSERT_EQ(Wrong(x, expected), 0);
        }

        // A frame that names no change sends nothing, even where its pixels differ.
        const std::vector<RECT> none;
        Frame other(c.bpp, random);
        presenter->Present(other.Presented(c.ramp, &none));
        EXPECT_EQ(Wrong(x, expected), 0);
    }
    presenter.reset();
}

} // namespace
