// SystemParametersInfoA, for the one action the saver uses: marking a screen saver as running.
// Here the mark makes the saver's full-screen window grab the keyboard, so that the desktop's key
// bindings (switching windows or workspaces) do not act behind the saver.
#include "winsys.h"

#include "platform/display/window_system.h"

#include <atomic>

namespace {
std::atomic<bool> gRunning{false};
}

BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT) {
    if (action != SPI_SETSCREENSAVERRUNNING) return FALSE;
    const bool previous = gRunning.exchange(param != 0);
    if (data) *static_cast<BOOL*>(data) = previous ? TRUE : FALSE;
    GetWindowSystem().SetScreenSaverRunning(param != 0);
    return TRUE;
}

namespace winsys_testing {
bool ScreenSaverRunning() {
    return gRunning;
}
} // namespace winsys_testing
