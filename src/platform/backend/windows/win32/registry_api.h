// Windows build: the settings live in the system's registry.
#pragma once

#include <windows.h>
