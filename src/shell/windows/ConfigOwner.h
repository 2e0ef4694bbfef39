// The window that configuration mode's dialog belongs to. The desktop's screen-saver settings
// start a saver's settings with "/c:<handle>" (one argument) and some tools with "/c <handle>";
// the handle is decimal. The Windows entry point reads it before the modes run.
#pragma once

#include "wintypes.h"

#include <string>
#include <vector>

// The owner a command line names (`arguments` without the program name): null when the first
// switch is not /c, or names no handle, or a handle that is not a decimal number.
HWND ConfigOwnerOf(const std::vector<std::string>& arguments);

void SetConfigOwner(HWND owner);
HWND ConfigOwner();
