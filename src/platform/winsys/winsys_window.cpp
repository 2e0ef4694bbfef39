// Window handles: our own windows (SDL window ids) or windows of other programs (X window ids),
// the latter being what the preview is given.
#include "winsys.h"

#include "platform/gdi/gdi_dc.h"
#include "platform/backend/sdl/sdl_video.h"
#include "platform/backend/x11/x11_foreign_window.h"
#include "platform/backend/x11/x11_host_window.h"

#include <SDL.h>

#include <cstdint>

namespace {
unsigned long ForeignId(HWND window) {
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window));
}

HDC GetForeignDC(HWND window) {
    if (sdlvideo::WindowOf(window)) return nullptr; // our windows are drawn by DirectDraw
    return x11window::GetWindowDC(ForeignId(window));
}

int ReleaseForeignDC(HWND, HDC dc) {
    return x11window::ReleaseWindowDC(dc);
}
} // namespace

BOOL IsWindow(HWND window) {
    if (!window) return FALSE;
    // The window we draw into as a hack is watched on its own connection: its end is known from
    // the events already there, without another round trip per frame.
    if (window == x11host::Handle()) return x11host::Alive() ? TRUE : FALSE;
    if (sdlvideo::WindowOf(window)) return TRUE;
    const auto state = x11window::Query(ForeignId(window));
    return state == x11window::State::Hidden || state == x11window::State::Viewable;
}

BOOL IsWindowVisible(HWND window) {
    if (!window) return FALSE;
    if (SDL_Window* w = sdlvideo::WindowOf(window))
        return (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0;
    return x11window::Query(ForeignId(window)) == x11window::State::Viewable;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    if (!window || !rect) return FALSE;
    int width = 0, height = 0;
    if (window == x11host::Handle()) {
        if (!x11host::Alive()) return FALSE;
        width = x11host::Size().width;
        height = x11host::Size().height;
    } else if (SDL_Window* w = sdlvideo::WindowOf(window)) {
        SDL_GetWindowSize(w, &width, &height);
    } else if (!x11window::Size(ForeignId(window), width, height)) {
        return FALSE;
    }
    *rect = {0, 0, width, height};
    return TRUE;
}

gdi::WindowDCHooks gdi::DefaultWindowDCHooks() {
    return {&GetForeignDC, &ReleaseForeignDC};
}
