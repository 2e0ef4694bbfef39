// The four modes of the screen saver, each run by the entry point (SaverEntry.h) and returning
// the process's exit code.
#pragma once

#include "platform/vcl/vcl_core.h"

// Mode selection: the mode a first command-line argument asks for. Case is ignored; the first
// character is the switch character ('/' or '-'), the second the mode letter: P preview,
// C configuration, S run, A password. Shorter arguments and any other letter run the scene.
enum class TSaverMode { Run, Configure, Preview, Password };
TSaverMode SelectSaverMode(const AnsiString& firstArgument);

// The full-screen scene, as the application's main form (RunMode.cpp).
int RunSceneMode();
// The settings dialog, as the application's main form (ConfigMode.cpp).
int RunConfigMode();
// Paints the preview picture into the window whose decimal handle is given, once it is visible.
int RunPreviewMode(const AnsiString& windowHandle);
// Changes the screen-saver password through the system's service, owned by the given window.
int RunPasswordMode(const AnsiString& windowHandle);
