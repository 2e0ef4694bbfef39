// The stop-signal watcher in a process of its own (a death test): the listeners are woken, and an
// orderly end that never comes is cut short after the grace period with exit code 0.
#include "platform/crt/stop_signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

void SayWoken() {
    std::fprintf(stderr, "woken: %s\n", stopsignals::Requested() ? "requested" : "not requested");
}

TEST(StopSignalsDeathTest, WakesTheListenersThenEndsAHungProgramAfterTheGracePeriod) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            stopsignals::Install();
            stopsignals::AddListener(SayWoken);
            stopsignals::SetGracePeriod(std::chrono::milliseconds(200));
            kill(getpid(), SIGHUP);
            // An orderly end that hangs: the signal is blocked here, so this waits for good.
            for (;;)
                pause();
        },
        testing::ExitedWithCode(0), "woken: requested\nLunamere: did not end within 200 ms");
}

} // namespace
