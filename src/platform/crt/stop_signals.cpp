/*
 * Turns the stop signals into an orderly end. Install blocks them before other threads exist and
 * starts one detached watcher. The watcher takes the first signal with sigwait, sets the flag,
 * calls the listeners in the fixed array and, once the grace period has passed, ends the process.
 * The flag, the listener slots, their count and the grace period are atomics, read by the watcher
 * and written by other threads.
 */
#include "platform/crt/stop_signals.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace stopsignals {
namespace {

constexpr std::array kStopSignals = {SIGTERM, SIGINT, SIGHUP, SIGUSR1};
constexpr std::size_t kMaxListeners = 8;

std::atomic<bool> gRequested{false};
std::atomic<long long> gGraceMs{3000};
std::array<std::atomic<Listener>, kMaxListeners> gListeners{};
std::atomic<std::size_t> gListenerCount{0};

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kStopSignals)
        sigaddset(&set, s);
    return set;
}

void Watch() {
    const sigset_t set = StopSet();
    int signal = 0;
    // sigwait returns nonzero only on failure; it is retried until a signal is taken.
    while (sigwait(&set, &signal) != 0) {
    }
    gRequested.store(true);
    const std::size_t count = gListenerCount.load();
    for (std::size_t i = 0; i < count && i < kMaxListeners; ++i)
        if (Listener listener = gListeners[i].load()) listener();
    // Later signals only repeat the request; the orderly end is under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(gGraceMs.load()));
    std::fprintf(stderr, "Lunamere: did not end within %lld ms of signal %d; ending now\n",
                 gGraceMs.load(), signal);
    std::fflush(stderr);
    // _exit runs no atexit handlers or static destructors and flushes no stdio buffer, hence the
    // fflush above.
    _exit(0);
}

} // namespace

void Install() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(Watch).detach();
}

bool Requested() {
    return gRequested.load();
}

void AddListener(Listener listener) {
    const std::size_t i = gListenerCount.load();
    // Listeners past the eighth are dropped without notice.
    if (i >= kMaxListeners) return;
    gListeners[i].store(listener);
    gListenerCount.store(i + 1);
}

void SetGracePeriod(std::chrono::milliseconds period) {
    gGraceMs.store(period.count());
}

void ResetInChild() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int s : kStopSignals)
        sigaction(s, &dfl, nullptr);
    sigaction(SIGPIPE, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

} // namespace stopsignals
