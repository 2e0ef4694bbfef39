// Records what a timer's thread does, so a test on the main thread can wait for it and check the
// order, the threads and the times afterwards.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

using TickClock = std::chrono::steady_clock;

struct TickRecord {
    TickClock::time_point At;
    std::thread::id Thread;
    char Kind;
    int Epoch;
};

class TickLog {
  public:
    // Notifies under the lock: a waiter that sees the record may destroy the log at once, while
    // a timer stopped from inside its own tick is still on its way out of here.
    void Add(char kind, int epoch = 0) {
        std::lock_guard<std::mutex> lock(FMutex);
        FRecords.push_back({TickClock::now(), std::this_thread::get_id(), kind, epoch});
        FChanged.notify_all();
    }

    // Waits until `count` records of `kind` are there. The limit is only there to end a test whose
    // timer never ticks; a working timer is far inside it.
    bool WaitFor(char kind, std::size_t count,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(FMutex);
        return FChanged.wait_for(lock, limit, [&] { return CountLocked(kind) >= count; });
    }

    std::size_t Count(char kind) {
        std::lock_guard<std::mutex> lock(FMutex);
        return CountLocked(kind);
    }

    std::vector<TickRecord> Records() {
        std::lock_guard<std::mutex> lock(FMutex);
        return FRecords;
    }

  private:
    std::size_t CountLocked(char kind) const {
        std::size_t n = 0;
        for (const TickRecord& r : FRecords)
            if (r.Kind == kind) ++n;
        return n;
    }

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<TickRecord> FRecords;
};
