// The shell's "open": hands a web or mail address to the desktop's handler, `xdg-open`. The
// address is passed as the program's one argument, never through a shell, so no character in it
// can run anything else.
#include "winsys.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

extern char** environ;

namespace {
std::mutex gMutex;
std::string gProgram; // empty: xdg-open
std::vector<pid_t> gChildren;

HINSTANCE Result(int code) {
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(code));
}

// Collects the openers that have finished, so they do not linger as zombies.
void ReapFinishedLocked() {
    std::vector<pid_t> running;
    for (pid_t pid : gChildren) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == 0) running.push_back(pid);
    }
    gChildren.swap(running);
}
} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR, int) {
    if (verb && strcasecmp(verb, "open") != 0) return Result(SE_ERR_NOASSOC);
    if (parameters && *parameters) return Result(SE_ERR_NOASSOC);
    // A leading '-' would be read by xdg-open as an option of its own.
    if (!file || !*file || *file == '-') return Result(SE_ERR_FNF);

    std::lock_guard lock(gMutex);
    ReapFinishedLocked();
    const std::string program = gProgram.empty() ? "xdg-open" : gProgram;
    std::string arg0 = program;
    std::string arg1 = file;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return Result(SE_ERR_NOASSOC);
    gChildren.push_back(pid);
    return Result(42);
}

namespace winsys_testing {
void SetShellOpenProgram(const std::string& program) {
    std::lock_guard lock(gMutex);
    gProgram = program;
}

int WaitForShellChildren() {
    std::lock_guard lock(gMutex);
    const int count = static_cast<int>(gChildren.size());
    for (pid_t pid : gChildren) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    gChildren.clear();
    return count;
}
} // namespace winsys_testing
