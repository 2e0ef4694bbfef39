#include "platform/backend/windows/win_backend.h"

#include "platform/backend/windows/win_window_system.h"

namespace winbackend {

void Install() {
    // Never freed: a form may still reach it while the process ends. DirectDraw, GDI and the
    // message boxes are the system's own and need no backend; the sound has none yet, so the
    // sound output reports that it is not set up.
    static IWindowSystem* const windows = winwindows::CreateWindowSystem().release();
    SetWindowSystem(windows);
}

} // namespace winbackend
