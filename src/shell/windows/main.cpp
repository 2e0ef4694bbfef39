// Lunamere.scr, the night-seaside screen saver for Windows.
#include "platform/backend/windows/win_backend.h"
#include "platform/crt/stop_signals.h"
#include "shell/SaverEntry.h"

#include <cstdlib>

int main(int argc, char** argv) {
    stopsignals::Install();
    winbackend::Install();
    return SaverMain(argc, argv);
}
