// Windows build: the base types, handles and structures are the system's own.
#pragma once

#include <windows.h>

// The class library's window system has a CreateWindow of its own; the program calls
// CreateWindowExA by its full name wherever it makes a window.
#undef CreateWindow
