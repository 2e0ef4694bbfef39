// The four modes of the screen saver, each run by the entry point (SaverEntry.h) and returning
// the process's exit code.
#pragma once

#include "platform/vcl/vcl_core.h"

// Mode selection: the mode a first command-line argument asks for. Case is ignored; the first
// character is the switch character ('/' or '-'), the second the mode letter: P preview,
// C configuration, S run, A password. Shorter arguments and any other letter run the scene.
// Hack mode (a desktop daemon's window to draw into) is chosen by long options instead
// (CommandLine.h).
enum class TSaverMode { Run, Configure, Preview, Password, Hack };
TSaverMode SelectSaverMode(const AnsiString& firstArgument);

struct TRunOverrides;
// The full-screen scene, as the application's main form (RunMode.cpp), with the switches that
// hold for this run only.
int RunSceneMode(const TRunOverrides& overrides);
// The scene in a window of a desktop's screen-saver daemon (HackMode.cpp): `window` is an X
// window id, 0 for the root window; a preview plays no sound, and of several instances only one
// does.
int RunHackMode(unsigned long window, bool preview, const TRunOverrides& overrides);
// The settings dialog, as the application's main form (ConfigMode.cpp).
int RunConfigMode();
// Paints the preview picture into the window whose decimal handle is given, once it is visible.
int RunPreviewMode(const AnsiString& windowHandle);
// Changes the screen-saver password through the system's service, owned by the given window.
int RunPasswordMode(const AnsiString& windowHandle);
