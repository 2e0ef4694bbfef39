// Windows build: the base types, handles and structures are the system's own.
#pragma once

#include <windows.h>
