#include "platform/backend/sdl/sdl_backend.h"

#include "platform/backend/sdl/sdl_audio.h"
#include "platform/backend/sdl/sdl_display.h"
#include "platform/backend/sdl/sdl_font.h"
#include "platform/backend/sdl/sdl_window_system.h"

namespace sdlbackend {

void Install() {
    // Never freed: a form or a timer thread may still reach them while the process ends.
    static IDisplayBackend* const display = CreateSdlDisplayBackend({}).release();
    static IWindowSystem* const windows = sdlwindows::CreateWindowSystem().release();
    static IFontRenderer* const font = sdlfont::CreateRenderer().release();
    static audioout::IAudioBackend* const audio = sdlaudio::CreateBackend().release();
    SetDisplayBackend(display);
    SetWindowSystem(windows);
    SetFontRenderer(font);
    audioout::SetAudioBackend(audio);
}

} // namespace sdlbackend
