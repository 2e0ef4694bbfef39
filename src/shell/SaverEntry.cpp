/*
 * Turns the process's arguments into a parsed command line, which also reads the daemon's window
 * from the environment. Help, version and parse failures are answered here with printed text and
 * an exit code. Otherwise exactly one mode runs through RunMode, any class-library exception it
 * throws is shown in the application's error box, and DoneApplication follows every mode that ran,
 * also after an exception, before the code is returned.
 */
#include "SaverEntry.h"

#include "CommandLine.h"
#include "SaverModes.h"
#include "VersionInfo.h"

#include "platform/vcl/vcl_forms.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void PrintHelp(const char* program) {
    std::printf(
        "Usage: %s [switch] [options]\n"
        "  /s, no switch, or an unknown one  run the saver full screen\n"
        "  /c                                the settings dialog\n"
        "  /p <window id>                    paint the preview into that X window\n"
        "  /a <window id>                    change the password (not on this system)\n"
        "The switch may be written with '/' or '-', in either case.\n"
        "\n"
        "As a screen-saver daemon's hack (when no switch is given):\n"
        "  --root, -root                     draw into the daemon's window ($XSCREENSAVER_WINDOW)\n"
        "                                    or else the root window\n"
        "  --window-id ID, -window-id ID     draw into that window (decimal or 0x hex), silently\n"
        "\n"
        "For this run only (never saved), full screen or as a hack:\n"
        "  --fps, --no-fps                   the frames-per-second line\n"
        "  --clock, --no-clock               the clock\n"
        "  --sound, --no-sound               the background sound\n"
        "  --speed slow|normal|fast          the speed of the water and the stars\n"
        "  --help, --version                 this text, or the version\n",
        program);
}

void PrintVersion() {
    std::printf("%s\n%s\nFile version %s\nProduct version %s\n", versioninfo::kFileDescription,
                versioninfo::kCompanyName, versioninfo::kFileVersion, versioninfo::kProductVersion);
}

// Run mode ends the switch without returning, so it reaches the full-screen scene below; hack mode
// alone also gets the parsed daemon window and the preview flag.
int RunMode(const TCommandLine& c) {
    switch (c.Mode) {
    case TSaverMode::Preview:
        return RunPreviewMode(c.WindowHandle);
    case TSaverMode::Configure:
        return RunConfigMode();
    case TSaverMode::Password:
        return RunPasswordMode(c.WindowHandle);
    case TSaverMode::Hack:
        return RunHackMode(c.HackWindow, c.Preview, c.Overrides);
    case TSaverMode::Run:
        break;
    }
    return RunSceneMode(c.Overrides);
}

} // namespace

int SaverMain(int argc, const char* const argv[]) {
    // The usage text names the program as it was started; with no argv[0] the saver's own name
    // stands in.
    const char* program = argc > 0 && argv[0] ? argv[0] : "lunamere";
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i] ? argv[i] : "");
    // With the variable unset, getenv gives null, and the parser gets that null.
    const TCommandLine c = ParseCommandLine(arguments, std::getenv("XSCREENSAVER_WINDOW"));
    switch (c.Action) {
    case TCommandLine::TAction::Help:
        PrintHelp(program);
        return 0;
    case TCommandLine::TAction::Version:
        PrintVersion();
        return 0;
    case TCommandLine::TAction::Fail:
        std::fprintf(stderr, "lunamere: %s\n", c.Error.c_str());
        // A bad command line exits with 2; help and version exit with 0.
        return 2;
    case TCommandLine::TAction::Run:
        break;
    }
    int code = 0;
    try {
        code = RunMode(c);
    } catch (Exception& E) {
        Application->ShowException(&E);
        // An exception still ends the process with 0, once the box has been shown.
        code = 0;
    }
    // The forms go while the platform under them is still up.
    DoneApplication();
    return code;
}
