// Windows build: the virtual-key codes are the system's own.
#pragma once

#include <windows.h>
