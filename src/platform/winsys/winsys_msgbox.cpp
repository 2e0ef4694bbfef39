// Message boxes: SDL's own simple box on the display; a line on standard error without one.
#include "winsys.h"

#include "platform/backend/sdl/sdl_video.h"
#include "platform/backend/x11/x11_host_window.h"

#include <SDL.h>

#include <cstdio>
#include <mutex>

namespace {
std::mutex gMutex;
winsys_testing::MessageBoxHandler gHandler;

Uint32 IconFlags(UINT type) {
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
        return SDL_MESSAGEBOX_WARNING;
    case MB_ICONINFORMATION:
        return SDL_MESSAGEBOX_INFORMATION;
    default:
        return 0;
    }
}
} // namespace

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::string body = text ? text : "";
    const std::string title = caption ? caption : "Error"; // Windows' caption for a null one
    winsys_testing::MessageBoxHandler handler;
    {
        std::lock_guard lock(gMutex);
        handler = gHandler;
    }
    if (handler) return handler(owner, body, title, type);

    // A box owned by one of our windows stays above it; a foreign owner (the password dialog's
    // window of another program) cannot own our box, which then stands on its own. Drawing in a
    // screen-saver daemon's window there is no place for a window of ours at all: the daemon
    // keeps our standard error in its log.
    if (!x11host::Handle() && sdlvideo::Init() &&
        SDL_ShowSimpleMessageBox(IconFlags(type), title.c_str(), body.c_str(),
                                 sdlvideo::WindowOf(owner)) == 0)
        return IDOK;
    std::string line = title + ": " + body;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return IDOK;
}

namespace winsys_testing {
void SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard lock(gMutex);
    gHandler = std::move(handler);
}
} // namespace winsys_testing
