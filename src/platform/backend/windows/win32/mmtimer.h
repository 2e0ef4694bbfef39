// Windows build: the multimedia timer of winmm.
#pragma once

#include <windows.h>

#include <mmsystem.h>
