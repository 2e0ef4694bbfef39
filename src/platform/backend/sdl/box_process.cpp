#include "platform/backend/sdl/box_process.h"

#include "platform/crt/stop_signals.h"

#include <atomic>
#include <mutex>
#include <chrono>
#include <new>
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace boxprocess {
namespace {

std::atomic<int> gShowing{0};
pid_t gParent = 0;
// The box process's id, written by the box process itself into memory it shares with us (the
// fork happens inside SDL, which does not tell).
std::atomic<pid_t>* gBoxPid = nullptr;

// In the forked copy, before SDL's box code runs in it.
void InChild() {
    if (gShowing.load() == 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have gone before the line above took effect.
    if (getppid() != gParent) _exit(0);
    stopsignals::ResetInChild();
    if (gBoxPid) gBoxPid->store(getpid());
}

} // namespace

Showing::Showing() {
    static std::once_flag once;
    std::call_once(once, [] {
        gParent = getpid();
        void* shared = mmap(nullptr, sizeof(std::atomic<pid_t>), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared != MAP_FAILED) gBoxPid = new (shared) std::atomic<pid_t>(0);
        pthread_atfork(nullptr, nullptr, InChild);
        stopsignals::AddListener(EndBoxes);
    });
    gShowing.fetch_add(1);
}

Showing::~Showing() {
    if (gShowing.fetch_sub(1) == 1 && gBoxPid) gBoxPid->store(0);
}

void EndBoxes() {
    if (!gBoxPid) return;
    // A box being opened may not have forked yet: give it a moment to say who it is.
    for (int wait = 0; wait < 50 && gShowing.load() > 0; ++wait) {
        // SIGKILL: the box's own X connection may be what it is stuck on.
        if (const pid_t pid = gBoxPid->exchange(0); pid > 0) {
            kill(pid, SIGKILL);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace boxprocess
