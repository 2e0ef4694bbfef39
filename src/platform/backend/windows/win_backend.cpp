#include "platform/backend/windows/win_backend.h"

#include "platform/backend/windows/win_waveout_audio.h"
#include "platform/backend/windows/win_window_system.h"

namespace winbackend {

void Install() {
    // Never freed: a form may still reach it while the process ends. DirectDraw, GDI and the
    // message boxes are the system's own and need no backend.
    static IWindowSystem* const windows = winwindows::CreateWindowSystem().release();
    SetWindowSystem(windows);
    static audioout::IAudioBackend* const audio = winaudio::CreateBackend().release();
    audioout::SetAudioBackend(audio);
}

} // namespace winbackend
