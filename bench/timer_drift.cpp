// How far the frame timer's ticks drift: a 50 ms TDDtimer runs for 10 s and each tick's time is
// compared with n x 50 ms from the enabling. Run: build/bench/timer_drift
#include "ddraw/DDtimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

int main() {
    using Clock = std::chrono::steady_clock;
    constexpr int kTicks = 200;
    std::mutex mutex;
    std::condition_variable done;
    std::vector<Clock::time_point> ticks;
    // Leaves room past kTicks for ticks that arrive before the timer is disabled.
    ticks.reserve(kTicks + 8);

    TDDtimer timer(nullptr);
    timer.OnTimer = [&](TObject*) {
        std::lock_guard lock(mutex);
        ticks.push_back(Clock::now());
        // Notifies once, at exactly kTicks; the waiter's predicate also covers a notify sent
        // before it waits.
        if (ticks.size() == kTicks) done.notify_one();
    };
    timer.SetInterval(50);
    // Taken before enabling, so tick n (counting from 0) is due at start + (n + 1) x 50 ms.
    const auto start = Clock::now();
    timer.SetEnabled(true);
    {
        std::unique_lock lock(mutex);
        // Gives up after 15 s, half again the expected 10 s.
        done.wait_for(lock, std::chrono::seconds(15), [&] { return ticks.size() >= kTicks; });
    }
    timer.SetEnabled(false);

    // Reads ticks under the same lock the callback takes.
    std::lock_guard lock(mutex);
    if (ticks.size() < kTicks) {
        std::printf("only %zu ticks in 15 s\n", ticks.size());
        return 1;
    }
    std::vector<double> late;
    for (std::size_t n = 0; n < kTicks; ++n) {
        const auto due = start + std::chrono::milliseconds(50 * static_cast<int>(n + 1));
        late.push_back(std::chrono::duration<double, std::milli>(ticks[n] - due).count());
    }
    std::vector<double> sorted = late;
    std::sort(sorted.begin(), sorted.end());
    std::printf("50 ms timer, %d ticks: lateness of tick n against n x 50 ms: tick 1 %.2f ms, "
                "tick 100 %.2f ms, tick 200 %.2f ms; median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                kTicks, late[0], late[99], late[199], sorted[kTicks / 2], sorted[kTicks * 99 / 100],
                sorted.back());
    return 0;
}
