// Hack mode draws into an X window given by a Linux desktop's screen-saver daemon; Windows has no
// such daemon (it starts savers with /s and /p), so the request is refused with a box.
#include "shell/SaverModes.h"

#include "winsys.h"

int RunHackMode(unsigned long, bool, const TRunOverrides&) {
    MessageBoxA(nullptr,
                "--root and --window-id draw into a window of an X11 screen-saver daemon.\n"
                "On Windows, start the saver with /s.",
                "Lunamere", MB_OK | MB_ICONERROR);
    return 2;
}
