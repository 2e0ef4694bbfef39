// Password mode: the system's own service changes the screen-saver password. It lives in a
// library that only some systems have; without it, or without its entry point, a box says so.
#include "SaverModes.h"

#include "platform/vcl/vcl_sysutils.h"
#include "winsys.h"

#include <cstdint>

namespace {
// Provider name, owner window, and two arguments that are always 0.
using TPwdChangePasswordA = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, DWORD);
} // namespace

int RunPasswordMode(const AnsiString& windowHandle) {
    HWND owner = reinterpret_cast<HWND>(static_cast<std::intptr_t>(StrToInt(windowHandle)));
    HMODULE library = LoadLibraryA("MPR.DLL");
    if (!library) {
        MessageBoxA(owner, "MPR.DLL not found: cannot change password.", "Screen saver", MB_OK);
        return 0;
    }
    // FARPROC fits no entry point's type; void (*)() is the one every function type casts to.
    auto change = reinterpret_cast<TPwdChangePasswordA>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "PwdChangePasswordA")));
    if (!change) {
        FreeLibrary(library);
        MessageBoxA(owner, "PwdChangeProc not found: cannot change password", "Screen saver",
                    MB_OK);
        return 0;
    }
    // The dialog and its outcome are the system's.
    change("SCRSAVE", owner, 0, 0);
    FreeLibrary(library);
    return 0;
}
