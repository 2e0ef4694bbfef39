// Lunamere, the night-seaside screen saver.
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/crt/stop_signals.h"
#include "shell/SaverEntry.h"

int main(int argc, char** argv) {
    // Before any thread exists, so that every thread leaves the stop signals to the watcher.
    stopsignals::Install();
    sdlbackend::Install();
    return SaverMain(argc, argv);
}
