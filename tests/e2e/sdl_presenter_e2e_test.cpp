// The SDL presenter on a real X server, through the display backend: where OpenGL says it runs on
// hardware but the window gets no renderer, the frames still reach the screen through the
// window's own surface.
#include "e2e/x_session.h"
#include "platform/backend/sdl/sdl_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

TEST(SdlPresenterE2E, NoRendererDespiteTheGpuFallsBackToTheWindowSurface) {
    e2e::XSession x{640, 480};
    ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
    // SDL starts once per process, on this server.
    setenv("DISPLAY", x.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);

    int rendererAsked = 0;
    auto backend = CreateSdlDisplayBackend({[] { return true; },
                                            [&](SDL_Window*) -> SDL_Renderer* {
                                                ++rendererAsked;
                                                return nullptr;
                                            }});
    ASSERT_FALSE(backend->Displays().empty());
    auto presenter = backend->OpenPresenter(0, nullptr, 640, 480, 32);
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(rendererAsked, 1);

    // An XRGB frame of one colour with one white pixel; both reach the screen as they are.
    std::vector<std::uint32_t> pixels(640 * 480, 0x3366CC);
    pixels[100 * 640 + 200] = 0xFFFFFF;
    PresentedFrame frame{};
    frame.pixels = reinterpret_cast<const std::uint8_t*>(pixels.data());
    frame.width = 640;
    frame.height = 480;
    frame.pitch = 640 * 4;
    frame.bitsPerPixel = 32;
    for (int i = 0; i < 50 && x.Pixel(320, 240) != 0x3366CC; ++i) {
        presenter->Present(frame);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(x.Pixel(320, 240), 0x3366CCu);
    EXPECT_EQ(x.Pixel(0, 0), 0x3366CCu);
    EXPECT_EQ(x.Pixel(200, 100), 0xFFFFFFu);
    presenter.reset();
}

} // namespace
