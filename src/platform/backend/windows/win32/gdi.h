// Windows build: device contexts, pens, brushes, shapes and stretched copies are the system's GDI.
#pragma once

#include <windows.h>
