// The local wall-clock time.
#include "winsys.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

namespace {
// Guards g_fixed and g_fixedTime together, so a reader never sees the flag without its time.
std::mutex g_fixedMutex;
bool g_fixed = false;
SYSTEMTIME g_fixedTime{};
} // namespace

// A fixed time set by a test wins over the clock; otherwise the clock's current second is broken
// into local fields, with the milliseconds taken from the same reading.
void GetLocalTime(LPSYSTEMTIME out) {
    if (!out) return;
    {
        std::lock_guard lock(g_fixedMutex);
        if (g_fixed) {
            *out = g_fixedTime;
            return;
        }
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    out->wYear = static_cast<WORD>(local.tm_year + 1900);
    out->wMonth = static_cast<WORD>(local.tm_mon + 1);
    out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    out->wDay = static_cast<WORD>(local.tm_mday);
    out->wHour = static_cast<WORD>(local.tm_hour);
    out->wMinute = static_cast<WORD>(local.tm_min);
    out->wSecond = static_cast<WORD>(local.tm_sec);
    // Before the epoch the remainder is negative, so it is moved into range: -250 becomes 750.
    out->wMilliseconds = static_cast<WORD>(millis < 0 ? millis + 1000 : millis);
}

namespace winsys_testing {
void SetLocalTime(const SYSTEMTIME* time) {
    std::lock_guard lock(g_fixedMutex);
    // A null time only clears the flag; the stored copy stays but is no longer read.
    g_fixed = time != nullptr;
    if (time) g_fixedTime = *time;
}
} // namespace winsys_testing
