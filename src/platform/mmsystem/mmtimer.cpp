#include "mmtimer.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <exception>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// One periodic event and the thread that calls it. The thread holds a reference of its own, so an
// event stopped from inside its own call stays alive until that call has returned.
class PeriodicEvent {
  public:
    PeriodicEvent(UINT id, UINT periodMs, LPTIMECALLBACK callback, DWORD_PTR user)
        : FId(id), FPeriod(std::chrono::milliseconds(periodMs)), FCallback(callback), FUser(user),
          FStart(Clock::now()) {}

    static void Run(const std::shared_ptr<PeriodicEvent>& self) { self->Loop(); }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStopped = true;
        }
        FWake.notify_all();
    }

    // Written by timeSetEvent and used by the one timeKillEvent that removed the event, both under
    // the registry's lock; the event's own thread never touches it.
    std::thread Thread;

  private:
    void Loop() {
        std::int64_t n = 1;
        std::unique_lock<std::mutex> lock(FMutex);
        for (;;) {
            // Deadlines are counted from the start, never from the previous call, so a late wake-up
            // or a slow call does not shift the calls after it.
            if (FWake.wait_until(lock, FStart + n * FPeriod, [this] { return FStopped; })) return;
            lock.unlock();
            FCallback(FId, 0, FUser, 0, 0);
            lock.lock();
            // Behind by whole periods (a long call, a suspended machine): make one call at once and
            // drop the rest rather than firing a burst, staying on the same grid of deadlines.
            const std::int64_t elapsed = (Clock::now() - FStart) / FPeriod;
            n = elapsed > n + 1 ? elapsed : n + 1;
        }
    }

    const UINT FId;
    const Clock::duration FPeriod;
    const LPTIMECALLBACK FCallback;
    const DWORD_PTR FUser;
    const Clock::time_point FStart;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStopped = false;
};

struct Registry {
    std::mutex Mutex;
    std::map<UINT, std::shared_ptr<PeriodicEvent>> Events;
    UINT NextId = 1;

    UINT FreeId() {
        while (NextId == 0 || Events.count(NextId) != 0)
            ++NextId;
        return NextId++;
    }
};

// Never destroyed: an event still running when the process exits must not find the table gone.
Registry& Events() {
    static Registry* registry = new Registry;
    return *registry;
}

} // namespace

MMRESULT WINAPI timeSetEvent(UINT uDelay, UINT /*uResolution*/, LPTIMECALLBACK fptc,
                             DWORD_PTR dwUser, UINT fuEvent) {
    if (fptc == nullptr || fuEvent != (TIME_PERIODIC | TIME_CALLBACK_FUNCTION)) return 0;
    if (uDelay < MMTIMER_PERIOD_MIN || uDelay > MMTIMER_PERIOD_MAX) return 0;

    Registry& registry = Events();
    // Held until the event is in the table, so a call that stops the event from inside its very
    // first tick finds it there.
    std::lock_guard<std::mutex> lock(registry.Mutex);
    const UINT id = registry.FreeId();
    try {
        auto event = std::make_shared<PeriodicEvent>(id, uDelay, fptc, dwUser);
        auto slot = registry.Events.emplace(id, event).first;
        try {
            event->Thread = std::thread(PeriodicEvent::Run, event);
        } catch (const std::exception&) { // no thread to be had, or no memory for one
            registry.Events.erase(slot);
            return 0;
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return id;
}

MMRESULT WINAPI timeKillEvent(UINT uTimerID) {
    std::shared_ptr<PeriodicEvent> event;
    {
        Registry& registry = Events();
        std::lock_guard<std::mutex> lock(registry.Mutex);
        auto found = registry.Events.find(uTimerID);
        if (found == registry.Events.end()) return MMSYSERR_INVALPARAM;
        event = std::move(found->second);
        registry.Events.erase(found);
    }
    event->Stop();
    // Waiting for our own thread would never end: the call in progress is the caller itself, and
    // its thread ends as soon as that call returns.
    if (event->Thread.get_id() == std::this_thread::get_id())
        event->Thread.detach();
    else
        event->Thread.join();
    return TIMERR_NOERROR;
}

DWORD WINAPI timeGetTime() {
    // The steady clock is the monotonic clock, which counts from the system's start.
    const auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
    return static_cast<DWORD>(static_cast<std::uint64_t>(now.count()));
}
