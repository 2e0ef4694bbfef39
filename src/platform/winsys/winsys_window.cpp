// Window handles: our own windows or windows of other programs (the preview is given one), as
// the window system knows them.
#include "winsys.h"

#include "platform/display/window_system.h"

BOOL IsWindow(HWND window) {
    if (!window) return FALSE;
    return GetWindowSystem().WindowExists(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    if (!window) return FALSE;
    return GetWindowSystem().WindowVisible(window) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
    if (!window || !rect) return FALSE;
    int width = 0, height = 0;
    if (!GetWindowSystem().GetClientSize(window, width, height)) return FALSE;
    *rect = {0, 0, width, height};
    return TRUE;
}
