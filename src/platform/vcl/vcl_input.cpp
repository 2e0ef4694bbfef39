#include "platform/vcl/vcl_input.h"

#include "platform/vcl/vcl_forms.h"

#include <cstdint>

namespace {

TShiftState ShiftState(unsigned modifiers) {
    TShiftState s;
    if (modifiers & kModShift) s << ssShift;
    if (modifiers & kModAlt) s << ssAlt;
    if (modifiers & kModCtrl) s << ssCtrl;
    if (modifiers & kModLeftButton) s << ssLeft;
    if (modifiers & kModRightButton) s << ssRight;
    if (modifiers & kModMiddleButton) s << ssMiddle;
    return s;
}

// The control characters Windows posts for a key-down, which the display's text input leaves
// out; 0 when the key has none.
char ControlCharacter(WORD key, unsigned modifiers) {
    switch (key) {
    case VK_ESCAPE:
        return 27;
    case VK_RETURN:
        return 13;
    case VK_BACK:
        return 8;
    case VK_TAB:
        return 9;
    default:
        break;
    }
    if ((modifiers & kModCtrl) && !(modifiers & kModAlt) && key >= 'A' && key <= 'Z')
        return static_cast<char>(1 + (key - 'A'));
    return 0;
}

TForm* KeyTarget(HWND window) {
    if (TForm* f = vcl_detail::FormOfHandle(window)) return f;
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

void DispatchEvent(const WindowEvent& event) {
    switch (event.kind) {
    case WindowEvent::Kind::KeyDown: {
        TForm* form = KeyTarget(event.window);
        if (!form) return;
        WORD key = event.key;
        form->DoKeyDown(key, ShiftState(event.modifiers));
        // Forms are freed only after the loop ends, so the form is still there for the
        // character.
        if (char c = ControlCharacter(event.key, event.modifiers)) form->DoKeyPress(c);
        return;
    }
    case WindowEvent::Kind::KeyUp: {
        TForm* form = KeyTarget(event.window);
        if (!form) return;
        WORD key = event.key;
        form->DoKeyUp(key, ShiftState(event.modifiers));
        return;
    }
    case WindowEvent::Kind::Text: {
        if (TForm* form = KeyTarget(event.window)) SendText(*form, event.text.c_str());
        return;
    }
    case WindowEvent::Kind::MouseMove: {
        TForm* form = FormOfHandle(event.window);
        // A window of no form (the black cover over another monitor while the saver runs) is
        // the application's all the same: its movements go where the keys go.
        if (!form) form = KeyboardForm();
        if (!form) return;
        form->DoMouseMove(ShiftState(event.modifiers), event.x, event.y);
        return;
    }
    case WindowEvent::Kind::Close:
        if (TForm* form = FormOfHandle(event.window)) form->Close();
        return;
    case WindowEvent::Kind::Quit:
        // Only a stop signal gets here: the program ends as when its main form is closed, so the
        // form can end in order (and a dialog ends as cancelled), whatever it may say.
        if (TForm* main = Application->MainForm) main->Close();
        Application->Terminate();
        return;
    case WindowEvent::Kind::None:
        return;
    }
}

} // namespace vcl_detail
