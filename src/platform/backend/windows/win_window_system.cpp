/*
 * Registers one window class whose procedure turns this thread's key, character, mouse-move and
 * close messages into WindowEvents, handed out by PollEvent and WaitEvent. CreateWindow passes the
 * object itself as the creation parameter; WindowProc stores it in the window's user data on
 * WM_NCCREATE and calls Queue, which appends to FQueue and says whether default handling is
 * skipped. Both event calls first return anything already queued, then take one message, dispatch
 * it and return the first event it produced. PostQuit wakes the thread recorded by StartEvents, so
 * StartEvents must run on the loop thread first.
 */
#include "platform/backend/windows/win_window_system.h"

#include <atomic>
#include <deque>

namespace winwindows {
namespace {

// IsOwnWindow compares each window's class name with this one.
constexpr const char* kWindowClass = "LunamereForm";

// Shift, Ctrl and Alt are read with GetKeyState, whose result is negative while the key is down;
// mouse buttons come only from the MK_ flags in buttons, so passing 0 gives none.
unsigned Modifiers(WPARAM buttons) {
    unsigned m = 0;
    if (GetKeyState(VK_SHIFT) < 0) m |= kModShift;
    if (GetKeyState(VK_CONTROL) < 0) m |= kModCtrl;
    if (GetKeyState(VK_MENU) < 0) m |= kModAlt;
    if (buttons & MK_LBUTTON) m |= kModLeftButton;
    if (buttons & MK_RBUTTON) m |= kModRightButton;
    if (buttons & MK_MBUTTON) m |= kModMiddleButton;
    return m;
}

// A character of the ANSI code page (Latin-1 here) as UTF-8, as the forms take typed text.
std::string Utf8Of(unsigned char c) {
    // Bytes from 0x80 up become two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 =
    // 0xA9.
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
}

// Without a border the window is a bare popup; a fixed border gets caption and system menu but no
// sizing frame or maximize box.
DWORD StyleOf(bool bordered, bool sizeable) {
    if (!bordered) return WS_POPUP;
    return sizeable ? WS_OVERLAPPEDWINDOW : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
}

class WinWindowSystem final : public IWindowSystem {
  public:
    bool Open() override { return RegisterClass(); }
    bool IsOpen() override { return FRegistered; }

    void StartEvents() override {
        // Only the first caller's thread is recorded; later calls change nothing.
        if (!FLoopThread) FLoopThread = GetCurrentThreadId();
    }
    bool EventsStarted() override { return FLoopThread != 0; }

    bool PollEvent(WindowEvent& event) override {
        // A pending quit and events left from an earlier dispatch come before any new message.
        if (TakeQueued(event)) return true;
        MSG msg;
        // Returns false at once when the thread has no message waiting.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
        Deliver(msg, event);
        return true;
    }

    bool WaitEvent(WindowEvent& event) override {
        if (TakeQueued(event)) return true;
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        // -1 is GetMessageA's error return.
        if (got == -1) return false;
        if (got == 0) { // WM_QUIT
            event = {};
            event.kind = WindowEvent::Kind::Quit;
            return true;
        }
        Deliver(msg, event);
        return true;
    }

    // May run on another thread: the WM_NULL wakes the blocked GetMessageA, its dispatch queues
    // nothing, and Deliver's TakeQueued then finds the flag and returns Quit. Before StartEvents
    // nothing is recorded and the call does nothing.
    void PostQuit() override {
        const DWORD thread = FLoopThread;
        if (!thread) return;
        FQuitPending = true;
        PostThreadMessageA(thread, WM_NULL, 0, 0); // wakes GetMessageA
    }

    HWND CreateWindow(const std::string& caption, int left, int top, int width,
                      int height) override {
        // The class is registered on demand, and this is passed as the creation parameter so
        // WindowProc can find the object.
        if (!RegisterClass()) return nullptr;
        return CreateWindowExA(0, kWindowClass, caption.c_str(), StyleOf(true, true), left, top,
                               width, height, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    }
    void DestroyWindow(HWND window) override {
        // Windows of other classes or of other threads are left alone.
        if (IsOwnWindow(window)) ::DestroyWindow(window);
    }
    bool IsOwnWindow(HWND window) override {
        if (!window || !IsWindow(window)) return false;
        char name[32] = {};
        GetClassNameA(window, name, sizeof name);
        // The thread must match too, since only this thread's message loop delivers the window's
        // events.
        return lstrcmpA(name, kWindowClass) == 0 &&
               GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
    }
    void ShowWindow(HWND window, bool show) override {
        ::ShowWindow(window, show ? SW_SHOW : SW_HIDE);
        // Showing also brings the window to the front.
        if (show) SetForegroundWindow(window);
    }
    void SetWindowCaption(HWND window, const std::string& caption) override {
        SetWindowTextA(window, caption.c_str());
    }
    void SetWindowBorder(HWND window, bool bordered, bool sizeable) override {
        // WS_VISIBLE is carried over so the style change does not hide the window;
        // SWP_FRAMECHANGED makes the system redraw the frame for the new style.
        const LONG_PTR visible = GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE;
        SetWindowLongPtrA(window, GWL_STYLE, StyleOf(bordered, sizeable) | visible);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    void SetWindowPosition(HWND window, int left, int top) override {
        // The zero size is ignored under SWP_NOSIZE; left and top place the outer window.
        SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void SetWindowSize(HWND window, int width, int height) override {
        // The size is of the outer window, frame included, not of the client area.
        SetWindowPos(window, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Fails for windows not of this class or thread.
    bool GetWindowBounds(HWND window, RECT& bounds) override {
        return IsOwnWindow(window) && GetWindowRect(window, &bounds);
    }

    bool WindowExists(HWND window) override { return window && IsWindow(window); }
    bool WindowVisible(HWND window) override { return window && IsWindowVisible(window); }
    bool GetClientSize(HWND window, int& width, int& height) override {
        RECT r{};
        if (!window || !GetClientRect(window, &r)) return false;
        width = r.right - r.left;
        height = r.bottom - r.top;
        return true;
    }
    HDC GetWindowDC(HWND window) override { return GetDC(window); }
    int ReleaseWindowDC(HWND window, HDC dc) override { return ReleaseDC(window, dc); }

    // The system keeps a display count, so each hide must be matched by a show.
    void ShowCursor(bool show) override { ::ShowCursor(show ? TRUE : FALSE); }
    bool ShowMessageBox(HWND owner, MessageBoxIcon icon, const std::string& caption,
                        const std::string& text) override {
        // Any other icon value gives a box with no icon.
        const UINT type = icon == MessageBoxIcon::Error         ? MB_ICONERROR
                          : icon == MessageBoxIcon::Warning     ? MB_ICONWARNING
                          : icon == MessageBoxIcon::Information ? MB_ICONINFORMATION
                                                                : 0;
        return MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK | type) != 0;
    }
    void SetScreenSaverRunning(bool running) override {
        BOOL previous = FALSE;
        // Tells the system whether a screen saver is running; the previous setting is discarded.
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? 1 : 0, &previous, 0);
    }

  private:
    bool RegisterClass() {
        // A failed registration leaves FRegistered false, so the next Open or CreateWindow tries
        // again.
        if (FRegistered) return true;
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hIcon = LoadIconA(wc.hInstance, MAKEINTRESOURCEA(1));
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.lpszClassName = kWindowClass;
        FRegistered = RegisterClassExA(&wc) != 0;
        return FRegistered;
    }

    bool TakeQueued(WindowEvent& event) {
        // A quit request is answered before any queued event.
        if (FQuitPending.exchange(false)) {
            event = {};
            event.kind = WindowEvent::Kind::Quit;
            return true;
        }
        if (FQueue.empty()) return false;
        event = std::move(FQueue.front());
        FQueue.pop_front();
        return true;
    }

    // Hands the message to its window procedure, which queues what the forms must hear of; the
    // first such event is the answer, or None when there was nothing for them.
    void Deliver(const MSG& msg, WindowEvent& event) {
        // TranslateMessage turns key messages into WM_CHAR messages posted to the queue, so the
        // Text event arrives on a later call after its KeyDown.
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // Further events queued during the dispatch stay in FQueue for the next calls.
        if (!TakeQueued(event)) event = {};
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_NCCREATE is the first message to carry the creation parameter; messages before it
        // find no pointer and go to DefWindowProcA.
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<WinWindowSystem*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == WM_ERASEBKGND) return 1; // every form paints its whole client area
        if (self && self->Queue(window, message, wParam, lParam)) return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    // True when the message is the forms' to handle (and so not the system's).
    bool Queue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Returning true skips DefWindowProcA; every kind handled here is also queued.
        WindowEvent e;
        e.window = window;
        switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP:
            e.kind = message == WM_KEYDOWN || message == WM_SYSKEYDOWN ? WindowEvent::Kind::KeyDown
                                                                       : WindowEvent::Kind::KeyUp;
            // wParam holds the virtual-key code.
            e.key = static_cast<WORD>(wParam);
            e.modifiers = Modifiers(0);
            FQueue.push_back(std::move(e));
            // Alt and F10 go on to the system too, so that its own keys (Alt+F4) still work.
            return message == WM_KEYDOWN || message == WM_KEYUP;
        case WM_CHAR:
            e.kind = WindowEvent::Kind::Text;
            // The window uses the ANSI functions, so wParam holds a single code-page byte.
            e.text = Utf8Of(static_cast<unsigned char>(wParam));
            FQueue.push_back(std::move(e));
            return true;
        case WM_MOUSEMOVE:
            e.kind = WindowEvent::Kind::MouseMove;
            // The signed cast keeps positions left of or above the client area negative: 0xFFFF
            // becomes -1.
            e.x = static_cast<short>(LOWORD(lParam));
            e.y = static_cast<short>(HIWORD(lParam));
            e.modifiers = Modifiers(wParam);
            FQueue.push_back(std::move(e));
            return true;
        case WM_CLOSE:
            // Claiming WM_CLOSE stops DefWindowProcA from destroying the window; the forms decide
            // whether to close.
            e.kind = WindowEvent::Kind::Close;
            FQueue.push_back(std::move(e));
            return true;
        // Every other message gets the system's default handling.
        default:
            return false;
        }
    }

    bool FRegistered = false;
    DWORD FLoopThread = 0;
    // Atomic because PostQuit may set it from a thread other than the loop's.
    std::atomic<bool> FQuitPending{false};
    // Filled by WindowProc during dispatch and emptied by TakeQueued, both on the loop thread.
    std::deque<WindowEvent> FQueue;
};

} // namespace

// The object must outlive its windows, since they keep its address in their user data.
std::unique_ptr<IWindowSystem> CreateWindowSystem() {
    return std::make_unique<WinWindowSystem>();
}

} // namespace winwindows
