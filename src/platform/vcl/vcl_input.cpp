#include "platform/vcl/vcl_input.h"

#include "platform/backend/sdl/sdl_video.h"
#include "platform/vcl/vcl_application.h"
#include "platform/vcl/vcl_forms.h"

#include <SDL.h>

#include <cstdint>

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

TShiftState ShiftState(Uint16 mod) {
    TShiftState s;
    if (mod & KMOD_SHIFT) s << ssShift;
    if (mod & KMOD_ALT) s << ssAlt;
    if (mod & KMOD_CTRL) s << ssCtrl;
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON_LMASK) s << ssLeft;
    if (buttons & SDL_BUTTON_RMASK) s << ssRight;
    if (buttons & SDL_BUTTON_MMASK) s << ssMiddle;
    return s;
}

// The control characters Windows posts for a key-down, which the display's text input leaves
// out; 0 when the key has none.
char ControlCharacter(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_ESCAPE:
        return 27;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    default:
        break;
    }
    if ((key.mod & KMOD_CTRL) && !(key.mod & KMOD_ALT) && key.sym >= SDLK_a && key.sym <= SDLK_z)
        return static_cast<char>(1 + (key.sym - SDLK_a));
    return 0;
}

TForm* KeyTarget(Uint32 windowId) {
    if (TForm* f =
            vcl_detail::FormOfHandle(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(windowId))))
        return f;
    // Without a window manager the display may not say which window has the keyboard: the keys
    // belong to the application's visible window then.
    return vcl_detail::KeyboardForm();
}

// Each character of UTF-8 text that the ANSI code page holds (Latin-1 here) becomes one
// key-press; others are dropped, as Windows drops characters its code page lacks.
void SendText(TForm& form, const char* text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        std::uint32_t code = *p;
        int extra = 0;
        if (code >= 0xF0) {
            code &= 0x07;
            extra = 3;
        } else if (code >= 0xE0) {
            code &= 0x0F;
            extra = 2;
        } else if (code >= 0xC0) {
            code &= 0x1F;
            extra = 1;
        }
        ++p;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p)
            code = (code << 6) | (*p & 0x3F);
        if (extra == 0 && code <= 0xFF && code >= 0x20) {
            char c = static_cast<char>(code);
            form.DoKeyPress(c);
        }
    }
}

} // namespace

namespace vcl_detail {

void DispatchEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN: {
        TForm* form = KeyTarget(event.key.windowID);
        if (!form) return;
        WORD key = VirtualKey(event.key.keysym);
        form->DoKeyDown(key, ShiftState(event.key.keysym.mod));
        // Forms are freed only after the loop ends, so the form is still there for the
        // character.
        if (char c = ControlCharacter(event.key.keysym)) form->DoKeyPress(c);
        return;
    }
    case SDL_KEYUP: {
        TForm* form = KeyTarget(event.key.windowID);
        if (!form) return;
        WORD key = VirtualKey(event.key.keysym);
        form->DoKeyUp(key, ShiftState(event.key.keysym.mod));
        return;
    }
    case SDL_TEXTINPUT: {
        if (TForm* form = KeyTarget(event.text.windowID)) SendText(*form, event.text.text);
        return;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        TForm* form = FormOfHandle(
            reinterpret_cast<HWND>(static_cast<std::uintptr_t>(event.motion.windowID)));
        // A window of no form (the black cover over another monitor while the saver runs) is
        // the application's all the same: its movements go where the keys go.
        if (!form) form = KeyboardForm();
        if (!form) return;
        int x = event.motion.x, y = event.motion.y;
        sdlvideo::ToModePixels(SDL_GetWindowFromID(event.motion.windowID), x, y);
        form->DoMouseMove(ShiftState(static_cast<Uint16>(SDL_GetModState())), x, y);
        return;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (TForm* form = FormOfHandle(
                    reinterpret_cast<HWND>(static_cast<std::uintptr_t>(event.window.windowID))))
                form->Close();
        }
        return;
    case SDL_QUIT:
        // Only a stop signal gets here: the program ends as when its main form is closed, so the
        // form can end in order (and a dialog ends as cancelled), whatever it may say.
        if (TForm* main = Application->MainForm) main->Close();
        Application->Terminate();
        return;
    default:
        return;
    }
}

} // namespace vcl_detail
