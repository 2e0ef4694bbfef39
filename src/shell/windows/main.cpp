// Lunamere.scr, the night-seaside screen saver for Windows.
#include "ConfigOwner.h"

#include "platform/backend/windows/win_backend.h"
#include "platform/crt/stop_signals.h"
#include "shell/SaverEntry.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    stopsignals::Install();
    winbackend::Install();
    // The settings dialog's owner travels beside the switch, which the modes shared with the
    // Linux build do not read.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    SetConfigOwner(ConfigOwnerOf(arguments));
    return SaverMain(argc, argv);
}
