/*
 * Lists the monitors and covers them with black windows. MonitorRects uses the x11monitors list
 * only under SDL's x11 driver, and falls back to SDL's display bounds when that list is empty or
 * the driver is another. MonitorCovers opens one borderless, taskbar-skipping window per
 * rectangle, fills its surface black, and destroys them all with itself.
 */
#include "platform/backend/sdl/sdl_monitor_covers.h"

#include "platform/backend/x11/x11_monitors.h"

#include <SDL.h>

#include <cstring>

namespace sdlvideo {

std::vector<ScreenRect> MonitorRects() {
    std::vector<ScreenRect> out;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        for (const x11monitors::Monitor& m : x11monitors::List())
            out.push_back({m.x, m.y, m.width, m.height});
        if (!out.empty()) return out;
    }
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

MonitorCovers::MonitorCovers(const std::vector<ScreenRect>& monitors) {
    for (const ScreenRect& m : monitors) {
        SDL_Window* w = SDL_CreateWindow("Lunamere", m.x, m.y, m.w, m.h,
                                         SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
        // A window that fails to open is skipped; the others still cover their monitors.
        if (!w) continue;
        windows_.push_back(w);
        SDL_ShowWindow(w);
        if (SDL_Surface* s = SDL_GetWindowSurface(w)) {
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
            SDL_UpdateWindowSurface(w);
        }
    }
}

MonitorCovers::~MonitorCovers() {
    for (SDL_Window* w : windows_)
        SDL_DestroyWindow(w);
}

} // namespace sdlvideo
