// Sleeps to the next refresh of a steady cadence: where nothing waits for vertical sync, this is
// what keeps a frame loop from running flat out. It never busy-waits.
#pragma once

#include <chrono>
#include <thread>

class RefreshPacer {
  public:
    explicit RefreshPacer(int refreshHz)
        : period_(std::chrono::nanoseconds(1'000'000'000LL / (refreshHz > 0 ? refreshHz : 60))),
          next_(std::chrono::steady_clock::now()) {}
    void Wait() {
        next_ += period_;
        const auto now = std::chrono::steady_clock::now();
        if (next_ < now - period_) next_ = now; // fell behind: start a new cadence
        std::this_thread::sleep_until(next_);
    }

  private:
    std::chrono::nanoseconds period_;
    std::chrono::steady_clock::time_point next_;
};
