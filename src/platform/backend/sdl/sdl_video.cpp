#include "platform/backend/sdl/sdl_video.h"

#include "platform/backend/x11/x11_lost_display.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace sdlvideo {

namespace {
int gState = 0; // 0 not tried, 1 up, -1 failed

struct ModeView {
    SDL_Window* window = nullptr;
    int x = 0, y = 0, w = 0, h = 0, width = 0, height = 0;
};
ModeView gView;

SDL_Window* gFullscreen = nullptr;
bool gSaverRunning = false;

void UpdateKeyboardGrab() {
    if (gFullscreen) SDL_SetWindowKeyboardGrab(gFullscreen, gSaverRunning ? SDL_TRUE : SDL_FALSE);
}
} // namespace

bool Init() {
    if (gState != 0) return gState > 0;
    gState = -1;
    // A window closed by the user is the form's business (it may refuse to close); only a
    // signal should ask the whole program to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Frames are copied into the window's own surface without a renderer (see sdl_display.cpp).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL would otherwise ask the desktop (over D-Bus) to inhibit its screen saver, and a daemon
    // that listens for that unblanks the very saver it has just started.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool headless =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (headless && !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // SDL leaves a lost X connection to Xlib, whose exit() would close our windows over it.
    if (driver && std::strcmp(driver, "x11") == 0) {
        x11lost::EndProcessOnLostDisplay();
        x11lost::EndProcessOnXError();
    }
    gState = 1;
    return true;
}

bool Ready() {
    return gState > 0;
}

// A handle carries the SDL window id; 0 is never a valid id, so no handle of ours is null.
SDL_Window* WindowOf(HWND window) {
    if (!window || SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    const auto value = reinterpret_cast<std::uintptr_t>(window);
    if (value > 0xFFFFFFFFu) return nullptr;
    return SDL_GetWindowFromID(static_cast<std::uint32_t>(value));
}

HWND HandleOf(SDL_Window* window) {
    if (!window) return nullptr;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(SDL_GetWindowID(window)));
}

void SetModeView(SDL_Window* window, int x, int y, int w, int h, int width, int height) {
    gView = {window, x, y, w, h, width, height};
}

void ClearModeView(SDL_Window* window) {
    if (gView.window == window) gView = {};
}

void ToModePixels(SDL_Window* window, int& x, int& y) {
    if (!window || window != gView.window || gView.w <= 0 || gView.h <= 0) return;
    x = static_cast<int>(static_cast<long long>(x - gView.x) * gView.width / gView.w);
    y = static_cast<int>(static_cast<long long>(y - gView.y) * gView.height / gView.h);
}

void SetFullscreenWindow(SDL_Window* window) {
    if (gFullscreen && gFullscreen != window) SDL_SetWindowKeyboardGrab(gFullscreen, SDL_FALSE);
    gFullscreen = window;
    UpdateKeyboardGrab();
}

void SetScreenSaverRunning(bool running) {
    gSaverRunning = running;
    UpdateKeyboardGrab();
}

} // namespace sdlvideo
