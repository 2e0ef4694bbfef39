// The system version: this platform answers as the NT line does, so callers take their NT paths
// (no Windows 9x password services).
#include "winsys.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<DWORD> gPlatformId{VER_PLATFORM_WIN32_NT};
} // namespace

BOOL GetVersionExA(LPOSVERSIONINFOA info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return FALSE;
    info->dwMajorVersion = 6;
    info->dwMinorVersion = 2;
    info->dwBuildNumber = 9200;
    info->dwPlatformId = gPlatformId.load();
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

static_assert(sizeof(OSVERSIONINFOA) == 148, "callers set the size field to 148");

namespace winsys_testing {
void SetPlatformId(DWORD platformId) {
    gPlatformId.store(platformId);
}
} // namespace winsys_testing
