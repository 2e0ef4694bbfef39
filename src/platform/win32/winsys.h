// The user-interface and kernel services the saver calls outside drawing: message boxes, the
// cursor, monitors, the system version, the screen-saver-running mark, the shell's "open", the
// local time, run-time modules and string formatting.
#pragma once

#include "wintypes.h"

#include <functional>
#include <string>

// Message boxes.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr int IDOK = 1;
// A modal box with an OK button. Owned by `owner` when that is a window of ours. Without a display
// it writes "<caption>: <text>" as one line to standard error instead.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The cursor's display counter: shown while it is 0 or more.
int ShowCursor(BOOL show);

constexpr int SM_CMONITORS = 80;
int GetSystemMetrics(int index);

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];
};
using LPOSVERSIONINFOA = OSVERSIONINFOA*;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
BOOL GetVersionExA(LPOSVERSIONINFOA info);

constexpr UINT SPI_SETSCREENSAVERRUNNING = 97;
BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT winIni);

// Windows: whether the handle names an existing window, and whether that window is viewable
// (mapped, with every ancestor mapped). A handle is one of our own windows or an X window id.
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);
// The size of a window's client area, as (0, 0, width, height); FALSE when it is no window.
BOOL GetClientRect(HWND window, LPRECT rect);

constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_NOASSOC = 31;
// Opens `file` with the desktop's handler for it: runs `xdg-open` with `file` as its one argument,
// without a shell, and does not wait for it. The only verb is "open" (or null); `parameters` must
// be empty. Results above 32 mean success, as on Windows.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        int show);

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;
void GetLocalTime(LPSYSTEMTIME time);

// Resource names and types given by number rather than by name; the resource types the program
// reads its built-in pictures and sound with.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_RCDATA MAKEINTRESOURCEA(10)

// Run-time modules: an in-process table of named modules and their entry points, standing in for
// loadable libraries. The table knows "ddraw.dll"; tests register their own modules.
HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// printf-style formatting into `out`, at most 1024 bytes with the terminator; returns the length.
int wsprintfA(LPSTR out, LPCSTR format, ...);

namespace winsys_testing {
// Adds a module with one entry point to the table, or replaces the entry point of an existing
// one; a null entry point removes the name from that module.
void RegisterModule(const std::string& module, const std::string& entry, FARPROC proc);
// Removes a module from the table ("ddraw.dll" included, so tests can make it missing).
void UnregisterModule(const std::string& module);
// Puts the table back as the program starts with it.
void ResetModules();
// Makes GetLocalTime report `time` (tests); null goes back to the real clock.
void SetLocalTime(const SYSTEMTIME* time);

// Receives every message box instead of the screen (tests); an empty function goes back to the
// screen. The handler's result is MessageBoxA's.
using MessageBoxHandler =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// The cursor's display counter, and putting it back to 0 (shown).
int CursorCounter();
void ResetCursor();

// Whether a screen saver is marked as running.
bool ScreenSaverRunning();

// Makes GetVersionExA report another platform, so tests reach the Windows 9x paths (the password
// check); VER_PLATFORM_WIN32_NT goes back to what this platform reports.
void SetPlatformId(DWORD platformId);

// The program ShellExecuteA runs in place of `xdg-open` (tests); empty goes back to it.
void SetShellOpenProgram(const std::string& program);
// Waits for the programs ShellExecuteA started that it has not collected yet (it collects the
// finished ones at each call) and returns how many there were.
int WaitForShellChildren();
} // namespace winsys_testing
