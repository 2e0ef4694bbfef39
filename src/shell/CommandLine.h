// The command line: the Windows screen-saver switches (/s, /c, /p <id>, /a <id>, read by
// SelectSaverMode), the long options of a Linux screen-saver hack, and $XSCREENSAVER_WINDOW.
//
// An argument beginning with "--" is a long option, and so are the exact words "-root" and
// "-window-id" (the single-dash spellings the desktop's daemons use); every other argument is a
// Windows-style one, the first of them the mode switch and the second its window handle. The
// saver runs as a hack (drawing into a window it is given) only when no Windows-style switch is
// given; the window is the one --window-id names, else $XSCREENSAVER_WINDOW's, else the root
// window.
#pragma once

#include "SaverModes.h"
#include "scene/SceneRun.h"

#include <optional>
#include <string>
#include <vector>

struct TCommandLine {
    enum class TAction { Run, Help, Version, Fail };
    TAction Action = TAction::Run;
    // The one line to print on standard error when Action is Fail.
    std::string Error;

    TSaverMode Mode = TSaverMode::Run;
    // The Windows-style window handle argument (preview and password modes).
    AnsiString WindowHandle;
    // Hack mode: the window to draw into; 0 stands for the root window (or the virtual root).
    unsigned long HackWindow = 0;
    // The window came from --window-id: a preview in a settings tool, which plays no sound.
    bool Preview = false;
    TRunOverrides Overrides;
};

// `arguments` excludes the program name; `xscreensaverWindow` is the variable's value, or null.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const char* xscreensaverWindow);

// A window id as the daemons write it: decimal, or hexadecimal after "0x"; nothing else, and
// never 0 or more than an X id can be.
std::optional<unsigned long> ParseWindowId(const std::string& text);
