/*
 * Holds the process-wide state behind the test hooks: pending faults, per-operation call counts,
 * modes taken from the display and the deferred-composition counters. Tests set it through ddtest,
 * and the software DirectDraw reads it through ddtest_detail. A mutex guards the fault and mode
 * lists. The counters and flags are atomics, so hot paths can read them without the lock.
 */
#include "platform/ddraw/ddraw_testing.h"

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct Fault {
    ddtest::Op op;
    const void* target;
    HRESULT result;
    int remaining;
};

std::mutex gMutex;
std::vector<Fault> gFaults;
std::atomic<bool> gAnyFault{false};
std::array<std::atomic<int>, static_cast<size_t>(ddtest::Op::Count)> gCalls{};

struct Mode {
    int width, height, bitsPerPixel;
    bool operator==(const Mode&) const = default;
};
std::vector<Mode> gLacking;
std::atomic<bool> gCheckComposition{false};
std::atomic<int> gCompositionMismatches{0};
std::atomic<long long> gComposed{0};

} // namespace

namespace ddtest {

void Inject(Op op, HRESULT result, int times, const void* target) {
    std::lock_guard lock(gMutex);
    gFaults.push_back({op, target, result, times});
    gAnyFault = true;
}

void Reset() {
    std::lock_guard lock(gMutex);
    gFaults.clear();
    gAnyFault = false;
    gLacking.clear();
    for (auto& c : gCalls)
        c = 0;
    gCheckComposition = false;
    gCompositionMismatches = 0;
    gComposed = 0;
}

void CheckDeferredComposition(bool on) {
    gCheckComposition = on;
}

int DeferredCompositionMismatches() {
    return gCompositionMismatches.load();
}

long long PixelsComposed() {
    return gComposed.load();
}

void LackMode(int width, int height, int bitsPerPixel) {
    std::lock_guard lock(gMutex);
    gLacking.push_back({width, height, bitsPerPixel});
}

int Calls(Op op) {
    return gCalls[static_cast<size_t>(op)].load();
}

} // namespace ddtest

namespace ddtest_detail {

bool TakeFault(ddtest::Op op, const void* target, HRESULT& result) {
    gCalls[static_cast<size_t>(op)].fetch_add(1, std::memory_order_relaxed);
    // Fast path: when no fault is pending, the call is counted and returns without taking the
    // mutex.
    if (!gAnyFault.load(std::memory_order_relaxed)) return false;
    std::lock_guard lock(gMutex);
    for (auto it = gFaults.begin(); it != gFaults.end(); ++it) {
        // A fault with a null target matches calls on any object. The first matching entry in
        // injection order wins, so faults for one op are used up first in, first out.
        if (it->op != op || (it->target != nullptr && it->target != target)) continue;
        result = it->result;
        // Example: Inject(Op::Flip, E, 2) answers E to two Flip calls, and the second call brings
        // remaining to 0 and removes the entry. A times of 0 or less still fires once.
        if (--it->remaining <= 0) gFaults.erase(it);
        gAnyFault = !gFaults.empty();
        return true;
    }
    return false;
}

bool Lacks(int width, int height, int bitsPerPixel) {
    std::lock_guard lock(gMutex);
    for (const Mode& m : gLacking)
        if (m == Mode{width, height, bitsPerPixel}) return true;
    return false;
}

} // namespace ddtest_detail

namespace ddtest_detail {

bool CheckingComposition() {
    return gCheckComposition.load(std::memory_order_relaxed);
}

void CountCompositionMismatches(int rows) {
    gCompositionMismatches += rows;
}

void CountComposed(long long pixels) {
    gComposed.fetch_add(pixels, std::memory_order_relaxed);
}

} // namespace ddtest_detail
