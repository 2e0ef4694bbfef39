// Stop requests on Windows: the console's close, break and logoff events (a saver started from a
// console, or a console attached to it) take the place of the POSIX signals. The system runs the
// handler on a thread of its own, as the watcher thread does on Linux.
#include "platform/crt/stop_signals.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace stopsignals {
namespace {

std::atomic<bool> gRequested{false};
std::atomic<long long> gGraceMs{2000};

std::mutex& ListenersLock() {
    static std::mutex lock;
    return lock;
}

std::vector<Listener>& Listeners() {
    static auto* listeners = new std::vector<Listener>;
    return *listeners;
}

BOOL WINAPI OnConsoleEvent(DWORD) {
    if (gRequested.exchange(true)) return TRUE;
    {
        std::lock_guard<std::mutex> hold(ListenersLock());
        for (Listener l : Listeners())
            l();
    }
    // The orderly end has the grace period; then the process ends regardless.
    Sleep(static_cast<DWORD>(gGraceMs.load()));
    ExitProcess(0);
}

} // namespace

void Install() {
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool Requested() {
    return gRequested.load();
}

void AddListener(Listener listener) {
    std::lock_guard<std::mutex> hold(ListenersLock());
    Listeners().push_back(listener);
}

void SetGracePeriod(std::chrono::milliseconds period) {
    gGraceMs = period.count();
}

// No child processes are forked on Windows.
void ResetInChild() {}

} // namespace stopsignals
