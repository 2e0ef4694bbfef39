// Window handles: our own windows (SDL window ids) or windows of other programs (X window ids),
// the latter being what the preview is given.
#include "winsys.h"

#include "platform/gdi/gdi_dc.h"
#include "platform/backend/sdl/sdl_video.h"
#include "platform/backend/x11/x11_foreign_window.h"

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

gdi::WindowDCHooks gdi::DefaultWindowDCHooks() {
    return {&GetForeignDC, &ReleaseForeignDC};
}
