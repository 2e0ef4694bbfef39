// The window system on SDL: our windows are SDL windows (a handle is the SDL window id), events
// come from SDL's queue and are told in Windows terms here, boxes are SDL's simple message box, and
// windows of other programs are X windows asked through Xlib (backend/x11).
#include "platform/backend/sdl/sdl_window_system.h"

#include "platform/backend/sdl/box_process.h"
#include "platform/backend/sdl/sdl_video.h"
#include "platform/backend/x11/x11_foreign_window.h"
#include "platform/backend/x11/x11_host_window.h"
#include "platform/crt/stop_signals.h"
#include "winuser_keys.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

namespace sdlwindows {

namespace {

// The Windows virtual-key code of a key. Letters and digits follow the keyboard layout, as on
// Windows; keypad keys have codes of their own.
WORD VirtualKey(const SDL_Keysym& key) {
    const SDL_Keycode k = key.sym;
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<WORD>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<WORD>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<WORD>(VK_F1 + (k - SDLK_F1));
    if (k >= SDLK_F13 && k <= SDLK_F24) return static_cast<WORD>(VK_F1 + 12 + (k - SDLK_F13));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<WORD>(VK_NUMPAD0 + 1 + (k - SDLK_KP_1));
    switch (k) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_CLEAR:
        return VK_CLEAR;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_PRINTSCREEN:
        return VK_SNAPSHOT;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_HELP:
        return VK_HELP;
    case SDLK_LGUI:
        return VK_LWIN;
    case SDLK_RGUI:
        return VK_RWIN;
    case SDLK_APPLICATION:
        return VK_APPS;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR:
        return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:
        return VK_SCROLL;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    case SDLK_LESS:
        return VK_OEM_102;
    default:
        break;
    }
    // Every key press is reported, even of a key Windows has no code for: a saver that ends on
    // any key must end on this one too.
    return VK_NONAME;
}

unsigned Modifiers(Uint16 mod) {
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= kModShift;
    if (mod & KMOD_ALT) m |= kModAlt;
    if (mod & KMOD_CTRL) m |= kModCtrl;
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON_LMASK) m |= kModLeftButton;
    if (buttons & SDL_BUTTON_RMASK) m |= kModRightButton;
    if (buttons & SDL_BUTTON_MMASK) m |= kModMiddleButton;
    return m;
}

HWND HandleOfId(Uint32 windowId) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(windowId));
}

// An SDL event in the window system's terms; kind None for what the forms have no use for.
WindowEvent Translate(const SDL_Event& e) {
    WindowEvent out;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
        out.window = HandleOfId(e.key.windowID);
        out.key = VirtualKey(e.key.keysym);
        out.modifiers = Modifiers(e.key.keysym.mod);
        break;
    case SDL_TEXTINPUT:
        out.kind = WindowEvent::Kind::Text;
        out.window = HandleOfId(e.text.windowID);
        out.text = e.text.text;
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        out.kind = WindowEvent::Kind::MouseMove;
        out.window = HandleOfId(e.motion.windowID);
        out.x = e.motion.x;
        out.y = e.motion.y;
        sdlvideo::ToModePixels(SDL_GetWindowFromID(e.motion.windowID), out.x, out.y);
        out.modifiers = Modifiers(static_cast<Uint16>(SDL_GetModState()));
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            out.kind = WindowEvent::Kind::Close;
            out.window = HandleOfId(e.window.windowID);
        }
        break;
    case SDL_QUIT:
        out.kind = WindowEvent::Kind::Quit;
        break;
    default:
        break;
    }
    return out;
}

Uint32 IconFlags(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error:
        return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Information:
        return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxIcon::None:
        break;
    }
    return 0;
}

unsigned long ForeignId(HWND window) {
    return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window));
}

class SdlWindowSystem final : public IWindowSystem {
  public:
    bool Open() override { return sdlvideo::Init(); }
    bool IsOpen() override { return sdlvideo::Ready(); }

    // Without a display the event queue still works (the loop then waits on it in vain, which
    // only happens after an error has already been reported).
    void StartEvents() override {
        if (!sdlvideo::Init()) SDL_InitSubSystem(SDL_INIT_EVENTS);
    }
    bool EventsStarted() override { return SDL_WasInit(SDL_INIT_EVENTS) != 0; }
    bool PollEvent(WindowEvent& event) override {
        if (!EventsStarted()) return false;
        SDL_Event e;
        if (SDL_PollEvent(&e) != 1) return false;
        event = Translate(e);
        return true;
    }
    bool WaitEvent(WindowEvent& event) override {
        SDL_Event e;
        if (SDL_WaitEvent(&e) != 1) return false;
        event = Translate(e);
        return true;
    }
    void PostQuit() override {
        if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }

    HWND CreateWindow(const std::string& caption, int left, int top, int width,
                      int height) override {
        if (!sdlvideo::Init()) return nullptr;
        SDL_Window* w = SDL_CreateWindow(caption.c_str(), left, top, std::max(width, 1),
                                         std::max(height, 1), SDL_WINDOW_HIDDEN);
        return w ? sdlvideo::HandleOf(w) : nullptr;
    }
    void DestroyWindow(HWND window) override {
        if (SDL_Window* w = sdlvideo::WindowOf(window)) SDL_DestroyWindow(w);
    }
    bool IsOwnWindow(HWND window) override { return sdlvideo::WindowOf(window) != nullptr; }
    void ShowWindow(HWND window, bool show) override {
        SDL_Window* w = sdlvideo::WindowOf(window);
        if (!w) return;
        if (show)
            SDL_ShowWindow(w);
        else
            SDL_HideWindow(w);
    }
    void SetWindowCaption(HWND window, const std::string& caption) override {
        if (SDL_Window* w = sdlvideo::WindowOf(window)) SDL_SetWindowTitle(w, caption.c_str());
    }
    void SetWindowBorder(HWND window, bool bordered, bool sizeable) override {
        SDL_Window* w = sdlvideo::WindowOf(window);
        if (!w) return;
        SDL_SetWindowBordered(w, bordered ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowResizable(w, sizeable ? SDL_TRUE : SDL_FALSE);
    }
    void SetWindowPosition(HWND window, int left, int top) override {
        if (SDL_Window* w = sdlvideo::WindowOf(window)) SDL_SetWindowPosition(w, left, top);
    }
    void SetWindowSize(HWND window, int width, int height) override {
        if (SDL_Window* w = sdlvideo::WindowOf(window)) SDL_SetWindowSize(w, width, height);
    }
    bool GetWindowBounds(HWND window, RECT& bounds) override {
        SDL_Window* w = sdlvideo::WindowOf(window);
        if (!w) return false;
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_GetWindowSize(w, &width, &height);
        bounds = RECT{x, y, x + width, y + height};
        return true;
    }

    bool WindowExists(HWND window) override {
        if (!window) return false;
        // The window we draw into as a hack is watched on its own connection: its end is known
        // from the events already there, without another round trip per frame.
        if (window == x11host::Handle()) return x11host::Alive();
        if (sdlvideo::WindowOf(window)) return true;
        const auto state = x11window::Query(ForeignId(window));
        return state == x11window::State::Hidden || state == x11window::State::Viewable;
    }
    bool WindowVisible(HWND window) override {
        if (!window) return false;
        if (SDL_Window* w = sdlvideo::WindowOf(window))
            return (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0;
        return x11window::Query(ForeignId(window)) == x11window::State::Viewable;
    }
    bool GetClientSize(HWND window, int& width, int& height) override {
        if (!window) return false;
        if (window == x11host::Handle()) {
            if (!x11host::Alive()) return false;
            width = x11host::Size().width;
            height = x11host::Size().height;
            return true;
        }
        if (SDL_Window* w = sdlvideo::WindowOf(window)) {
            SDL_GetWindowSize(w, &width, &height);
            return true;
        }
        return x11window::Size(ForeignId(window), width, height);
    }
    HDC GetWindowDC(HWND window) override {
        if (sdlvideo::WindowOf(window)) return nullptr; // our windows are drawn by DirectDraw
        return x11window::GetWindowDC(ForeignId(window));
    }
    int ReleaseWindowDC(HWND, HDC dc) override { return x11window::ReleaseWindowDC(dc); }

    void ShowCursor(bool show) override {
        if (sdlvideo::Ready()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    bool ShowMessageBox(HWND owner, MessageBoxIcon icon, const std::string& caption,
                        const std::string& text) override {
        if (!sdlvideo::Init()) return false;
        boxprocess::Showing showing;
        // A stop asked for while the box was being set up would find no box process to end.
        if (stopsignals::Requested()) return false;
        // A box owned by one of our windows stays above it; a foreign owner (the password
        // dialog's window of another program) cannot own our box, which then stands on its own.
        return SDL_ShowSimpleMessageBox(IconFlags(icon), caption.c_str(), text.c_str(),
                                        sdlvideo::WindowOf(owner)) == 0;
    }
    void SetScreenSaverRunning(bool running) override { sdlvideo::SetScreenSaverRunning(running); }
};

} // namespace

std::unique_ptr<IWindowSystem> CreateWindowSystem() {
    return std::make_unique<SdlWindowSystem>();
}

} // namespace sdlwindows
