// Windows build: DirectDraw 7 from the system's ddraw.dll. The header of the same name further
// along the include path is the system's.
#pragma once

#include <windows.h>

#include_next <ddraw.h>
