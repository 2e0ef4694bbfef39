// The system version: this platform answers as the NT line does, so callers take their NT paths
// (no Windows 9x password services).
#include "winsys.h"

#include <cstring>

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return FALSE;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 2;
    info->dwBuildNumber = 9200;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

static_assert(sizeof(OSVERSIONINFOA) == 148, "callers set the size field to 148");
