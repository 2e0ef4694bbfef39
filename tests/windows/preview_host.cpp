// A stand-in for the desktop's screen-saver settings in the Windows smoke test: a window whose
// handle the saver is given with /p or /c. It prints its handle (decimal) on the first line, then
// once a second whether it is enabled ("enabled 1" or "enabled 0": a modal dialog it owns
// disables it), and destroys its window after the number of seconds given as the argument
// (default 60), ending a preview drawn into it; it exits two seconds later.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr UINT_PTR kReportTimer = 1;
constexpr UINT_PTR kEndTimer = 2;
constexpr UINT_PTR kExitTimer = 3;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kReportTimer) {
            std::printf("enabled %d\n", IsWindowEnabled(window) ? 1 : 0);
            std::fflush(stdout);
        } else if (wParam == kEndTimer) {
            std::printf("destroyed\n");
            std::fflush(stdout);
            DestroyWindow(window);
        }
        return 0;
    case WM_DESTROY:
        // A thread timer outlives the window: the process ends a little later.
        SetTimer(nullptr, kExitTimer, 2000, nullptr);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // Magenta: nothing the preview picture has, so a test sees whether it was painted over.
    wc.hbrBackground = CreateSolidBrush(RGB(255, 0, 255));
    wc.lpszClassName = "LunamerePreviewHost";
    if (!RegisterClassExA(&wc)) return 1;
    RECT outer{0, 0, 200, 150};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    AdjustWindowRect(&outer, style, FALSE);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "Lunamere preview host", style, 20, 20,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    std::printf("%llu\n",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    std::fflush(stdout);
    SetTimer(window, kReportTimer, 1000, nullptr);
    SetTimer(window, kEndTimer, static_cast<UINT>(seconds) * 1000, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (!msg.hwnd && msg.message == WM_TIMER) break; // the exit timer
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
