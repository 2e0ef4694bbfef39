// Windows build: message boxes, the cursor, metrics, the version, the shell and run-time modules
// are the system's own.
#pragma once

#include <windows.h>

#include <shellapi.h>
