// Preview mode on Windows: the desktop's screen-saver settings pass the window of their little
// monitor picture. The preview is a child window of ours over that window's client area, showing
// the preview picture scaled to it and painting it again whenever the system asks, for as long
// as that window lives: it goes when the settings close or another saver is chosen, and takes
// ours with it.
//
// Wine shows a child window only when its own program made the top-level window it sits in (a
// child of another program's window gets nothing to draw on): there the preview is a borderless
// window of ours, owned by the parent's top-level window and kept over the parent's client area.
#include "shell/PreviewPicture.h"
#include "shell/SaverModes.h"

#include "platform/crt/stop_signals.h"
#include "platform/vcl/vcl_graphics.h"
#include "platform/vcl/vcl_sysutils.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr const char* kPreviewClass = "LunamerePreview";
// How often the preview looks whether its parent is still there, has changed size, or a stop was
// asked for (the parent's end normally reaches us as our own window's end).
constexpr UINT kWatchMs = 250;
constexpr UINT_PTR kWatchTimer = 1;
// The window an owned preview stands over.
constexpr const char* kParentProperty = "LunamerePreviewParent";

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Where the preview goes: the parent's client area, in the parent's coordinates for a child
// window and in the screen's for an owned one.
RECT PlaceFor(HWND parent, bool child) {
    RECT r{};
    GetClientRect(parent, &r);
    if (!child) MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // the picture covers the whole client area
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT r{};
        GetClientRect(window, &r);
        DrawPreviewPicture(dc, Rect(0, 0, r.right, r.bottom));
        EndPaint(window, &paint);
        return 0;
    }
    case WM_TIMER: {
        HWND parent = GetParent(window);
        if (stopsignals::Requested()) {
            DestroyWindow(window);
            return 0;
        }
        const bool child = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) != 0;
        if (!child) parent = reinterpret_cast<HWND>(GetPropA(window, kParentProperty));
        if (!parent || !IsWindow(parent)) {
            DestroyWindow(window);
            return 0;
        }
        const RECT want = PlaceFor(parent, child);
        RECT have{};
        GetWindowRect(window, &have);
        if (child) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&have), 2);
        if (!EqualRect(&want, &have))
            SetWindowPos(window, nullptr, want.left, want.top, want.right - want.left,
                         want.bottom - want.top, SWP_NOZORDER | SWP_NOACTIVATE);
        if (!child) ShowWindow(window, IsWindowVisible(parent) ? SW_SHOWNOACTIVATE : SW_HIDE);
        return 0;
    }
    case WM_DESTROY:
        KillTimer(window, kWatchTimer);
        RemovePropA(window, kParentProperty);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int RunPreviewMode(const AnsiString& windowHandle) {
    HWND parent = reinterpret_cast<HWND>(static_cast<std::intptr_t>(StrToInt(windowHandle)));
    if (!WaitUntilPreviewShown(parent)) return 0;

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PreviewProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = kPreviewClass;
    if (!RegisterClassExA(&wc)) return 0;
    const bool child = !UnderWine();
    const RECT area = PlaceFor(parent, child);
    HWND preview =
        child ? CreateWindowExA(0, kPreviewClass, "", WS_CHILD | WS_VISIBLE, area.left, area.top,
                                area.right - area.left, area.bottom - area.top, parent, nullptr,
                                wc.hInstance, nullptr)
              : CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPreviewClass, "", WS_POPUP,
                                area.left, area.top, area.right - area.left, area.bottom - area.top,
                                GetAncestor(parent, GA_ROOT), nullptr, wc.hInstance, nullptr);
    if (!preview) return 0; // the parent went in the meantime
    if (!child) {
        SetPropA(preview, kParentProperty, parent);
        ShowWindow(preview, SW_SHOWNOACTIVATE);
    }
    SetTimer(preview, kWatchTimer, kWatchMs, nullptr);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
