#include "sdl_video.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace sdlvideo {

bool Init() {
    static int state = 0; // 0 not tried, 1 up, -1 failed
    if (state != 0) return state > 0;
    state = -1;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool headless =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (headless && !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    state = 1;
    return true;
}

// A handle carries the SDL window id; 0 is never a valid id, so no handle of ours is null.
SDL_Window* WindowOf(HWND window) {
    if (!window || SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    const auto id = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window));
    return SDL_GetWindowFromID(id);
}

HWND HandleOf(SDL_Window* window) {
    if (!window) return nullptr;
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(SDL_GetWindowID(window)));
}

} // namespace sdlvideo
