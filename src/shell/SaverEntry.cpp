#include "SaverEntry.h"

#include "SaverModes.h"
#include "VersionInfo.h"

#include "platform/vcl/vcl_application.h"

#include <cstdio>
#include <cstring>

namespace {

void PrintHelp(const char* program) {
    std::printf("Usage: %s [switch]\n"
                "  /s, no switch, or an unknown one  run the saver full screen\n"
                "  /c                                the settings dialog\n"
                "  /p <window id>                    paint the preview into that X window\n"
                "  /a <window id>                    change the password (not on this system)\n"
                "  --help, --version                 this text, or the version\n"
                "The switch may be written with '/' or '-', in either case.\n",
                program);
}

void PrintVersion() {
    std::printf("%s\n%s\nFile version %s\nProduct version %s\n", versioninfo::kFileDescription,
                versioninfo::kCompanyName, versioninfo::kFileVersion, versioninfo::kProductVersion);
}

int RunMode(const AnsiString& first, const AnsiString& second) {
    switch (SelectSaverMode(first)) {
    case TSaverMode::Preview:
        return RunPreviewMode(second);
    case TSaverMode::Configure:
        return RunConfigMode();
    case TSaverMode::Password:
        return RunPasswordMode(second);
    case TSaverMode::Run:
        break;
    }
    return RunSceneMode();
}

} // namespace

int SaverMain(int argc, const char* const argv[]) {
    const AnsiString first = argc > 1 && argv[1] ? argv[1] : "";
    const AnsiString second = argc > 2 && argv[2] ? argv[2] : "";
    if (first == "--help") {
        PrintHelp(argc > 0 && argv[0] ? argv[0] : "lunamere");
        return 0;
    }
    if (first == "--version") {
        PrintVersion();
        return 0;
    }
    int code = 0;
    try {
        code = RunMode(first, second);
    } catch (Exception& E) {
        Application->ShowException(&E);
        code = 0;
    }
    // The forms go while the platform under them is still up.
    DoneApplication();
    return code;
}
