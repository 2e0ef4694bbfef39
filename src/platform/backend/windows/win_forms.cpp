// TForm on Windows: each form is a top-level window of our own window class, created with
// CreateWindowExA the first time its handle is needed. The window procedure turns the system's
// key, character, mouse and close messages into the form's events.
#include "platform/vcl/vcl_application.h"
#include "platform/vcl/vcl_forms.h"

#include <algorithm>
#include <vector>

namespace {

// The same class name is registered by RegisterFormClass and passed to CreateWindowExA in
// GetHandle, so the two must stay in step.
constexpr const char* kWindowClass = "LunamereForm";

// Every live form, in creation order. Never destroyed, so that a form freed late in the
// program's exit can still take itself out.
std::vector<TForm*>& Forms() {
    // The constructor appends and the destructor erases, so FormOfHandle and KeyboardForm only
    // ever walk live forms.
    static auto* forms = new std::vector<TForm*>;
    return *forms;
}

// GetKeyState is negative while the key is down, and it reflects the state as of the message being
// handled rather than the keyboard right now.
TShiftState KeyShift() {
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0) shift << ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift << ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift << ssAlt;
    return shift;
}

// The MK_ flags in a mouse message's wParam give the buttons; Shift, Ctrl and Alt still come from
// GetKeyState.
TShiftState MouseShift(WPARAM buttons) {
    TShiftState shift = KeyShift();
    if (buttons & MK_LBUTTON) shift << ssLeft;
    if (buttons & MK_RBUTTON) shift << ssRight;
    if (buttons & MK_MBUTTON) shift << ssMiddle;
    return shift;
}

// Returns true when the message was the form's to handle.
bool HandleFormMessage(TForm* form, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        WORD key = static_cast<WORD>(wParam);
        form->DoKeyDown(key, KeyShift());
        // System keys return false so that DefWindowProcA still gets them after the form has seen
        // them; Alt+F4, for instance, then comes back as WM_CLOSE.
        return message == WM_KEYDOWN;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        WORD key = static_cast<WORD>(wParam);
        form->DoKeyUp(key, KeyShift());
        return message == WM_KEYUP;
    }
    case WM_CHAR: {
        // Only the low byte of the character code reaches the form.
        char key = static_cast<char>(wParam);
        form->DoKeyPress(key);
        return true;
    }
    case WM_MOUSEMOVE:
        // Going through short keeps positions left of or above the client area negative: -5
        // arrives as 0xFFFB and comes out as -5 again, not 65531.
        form->DoMouseMove(MouseShift(wParam), static_cast<short>(LOWORD(lParam)),
                          static_cast<short>(HIWORD(lParam)));
        return true;
    case WM_CLOSE:
        // The form decides through Close; returning true keeps DefWindowProcA from destroying the
        // window.
        form->Close();
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK FormWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1; // every form paints its whole client area itself
    // Messages sent while CreateWindowExA is still running find no form, because GetHandle stores
    // FHandle only after it returns, so they go to DefWindowProcA.
    if (TForm* form = vcl_detail::FormOfHandle(window)) {
        // An exception must not unwind through the system's frames: it is shown here, as the
        // class library shows one escaping an event handler.
        try {
            if (HandleFormMessage(form, message, wParam, lParam)) return 0;
        } catch (...) {
            Application->HandleException(form);
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterFormClass() {
    // The lambda runs once, so a failed registration is kept, and every later GetHandle returns
    // nullptr.
    static const bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = FormWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(1));
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.lpszClassName = kWindowClass;
        return RegisterClassExA(&wc) != 0;
    }();
    return registered;
}

// bsNone gives a popup with neither caption nor frame; other fixed styles get a caption and system
// menu but no sizing frame.
DWORD StyleOf(TFormBorderStyle border) {
    switch (border) {
    case bsNone:
        return WS_POPUP;
    case bsSizeable:
    case bsSizeToolWin:
        return WS_OVERLAPPEDWINDOW;
    default:
        return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    }
}

} // namespace

namespace vcl_detail {
// HandleAllocated is checked first, so the search never creates a window for a form that has none.
TForm* FormOfHandle(HWND handle) {
    if (!handle) return nullptr;
    for (TForm* f : Forms())
        if (f->HandleAllocated() && f->GetHandle() == handle) return f;
    return nullptr;
}

// The main form wins when visible; otherwise the first visible form in creation order is used, or
// nullptr when no form is visible.
TForm* KeyboardForm() {
    TForm* main = Application->MainForm;
    if (main && main->GetVisible()) return main;
    for (TForm* f : Forms())
        if (f->GetVisible()) return f;
    return nullptr;
}
} // namespace vcl_detail

TForm::TForm(TComponent* owner) : TComponent(owner) {
    Forms().push_back(this);
}

TForm::~TForm() {
    auto& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (FHandle && IsWindow(FHandle)) DestroyWindow(FHandle);
}

// An exception from OnCreate is reported as one from any handler, instead of leaving the form half
// made.
void TForm::AfterConstruction() {
    if (!OnCreate) return;
    try {
        OnCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

HWND TForm::GetHandle() {
    if (FHandle) return FHandle;
    if (!RegisterFormClass()) return nullptr;
    // The window is made on first use from the stored caption, border style and bounds, with the
    // size clamped to at least 1 by 1.
    FHandle = CreateWindowExA(0, kWindowClass, FCaption.c_str(), StyleOf(FBorderStyle), FLeft, FTop,
                              std::max(FWidth, 1), std::max(FHeight, 1), nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    return FHandle;
}

void TForm::ApplyBorder() {
    if (!FHandle) return;
    // The style is replaced whole, so the current WS_VISIBLE has to be carried over;
    // SWP_FRAMECHANGED makes the system recompute and redraw the new frame.
    SetWindowLongPtrA(FHandle, GWL_STYLE,
                      StyleOf(FBorderStyle) | (IsWindowVisible(FHandle) ? WS_VISIBLE : 0));
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::Close() {
    // OnClose may set caNone to cancel the close.
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    // Closing the main form ends the Run loop; its window lives on until the form is freed.
    if (Application->MainForm == this)
        Application->Terminate();
    else
        Hide(); // a form closed with caFree is hidden too: its owner frees it
}

bool TForm::GetVisible() const {
    // Once a window exists, the system's visibility takes precedence over FVisible.
    if (FHandle) return IsWindowVisible(FHandle) != FALSE;
    return FVisible;
}

void TForm::SetVisible(bool value) {
    FVisible = value;
    // Showing creates the window if needed, while hiding a form that has none only records
    // FVisible.
    HWND window = value ? GetHandle() : FHandle;
    if (!window) return;
    ShowWindow(window, value ? SW_SHOW : SW_HIDE);
    if (value) SetForegroundWindow(window);
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    FBorderStyle = value;
    ApplyBorder();
}

void TForm::SetCaption(AnsiString value) {
    FCaption = std::move(value);
    if (FHandle) SetWindowTextA(FHandle, FCaption.c_str());
}

namespace {
RECT WindowRectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}
} // namespace

int TForm::GetLeft() const {
    // With a window, bounds come from its screen rectangle, frame included, which is also what
    // SetWindowPos sets.
    return FHandle ? WindowRectOf(FHandle).left : FLeft;
}

int TForm::GetTop() const {
    return FHandle ? WindowRectOf(FHandle).top : FTop;
}

int TForm::GetWidth() const {
    if (!FHandle) return FWidth;
    const RECT r = WindowRectOf(FHandle);
    return r.right - r.left;
}

int TForm::GetHeight() const {
    if (!FHandle) return FHeight;
    const RECT r = WindowRectOf(FHandle);
    return r.bottom - r.top;
}

void TForm::SetLeft(int value) {
    FLeft = value;
    if (FHandle)
        SetWindowPos(FHandle, nullptr, FLeft, GetTop(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetTop(int value) {
    FTop = value;
    if (FHandle)
        SetWindowPos(FHandle, nullptr, GetLeft(), FTop, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetWidth(int value) {
    FWidth = value;
    // The other dimension is read back from the window so that it is kept; a width of 0 becomes 1.
    if (FHandle)
        SetWindowPos(FHandle, nullptr, 0, 0, std::max(FWidth, 1), std::max(GetHeight(), 1),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetHeight(int value) {
    FHeight = value;
    if (FHandle)
        SetWindowPos(FHandle, nullptr, 0, 0, std::max(GetWidth(), 1), std::max(FHeight, 1),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::DoKeyDown(WORD& key, TShiftState shift) {
    // The key is passed by reference, so the handler may change it.
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TForm::DoKeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TForm::DoKeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TForm::DoMouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
