/*
 * Tests the multimedia timer functions against what the program relies on. timeSetEvent refuses
 * parameters it cannot run, and periodic events tick on their own thread, never before each
 * deadline. timeKillEvent works from inside a tick, and from outside it waits for a tick in
 * progress. Two events run without affecting each other. Most tests pass a Probe through dwUser to
 * Record, which logs every call into a TickLog that the main thread waits on and inspects
 * afterwards.
 */
#include "mmtimer.h"
#include "timer/tick_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Shared between the test thread and the timer thread through dwUser, hence the atomics; every
// test that starts an event kills it before its Probe goes out of scope.
struct Probe {
    TickLog Log;
    std::atomic<UINT> SeenId{0};
    std::atomic<int> KillAfter{0}; // 0: never stop from inside
    std::atomic<MMRESULT> KillResult{0xFFFF};
};

void CALLBACK Record(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2) {
    auto* probe = reinterpret_cast<Probe*>(dwUser);
    probe->SeenId = uTimerID;
    // A call with a nonzero message or extra argument is logged as '?', which fails the tests that
    // expect only 't' records.
    probe->Log.Add(uMsg == 0 && dw1 == 0 && dw2 == 0 ? 't' : '?');
    const int killAfter = probe->KillAfter;
    // Count includes the tick just added, so with KillAfter 3 the kill runs inside the third tick
    // and no fourth tick follows.
    if (killAfter != 0 && probe->Log.Count('t') == static_cast<std::size_t>(killAfter)) {
        probe->KillResult = timeKillEvent(uTimerID);
        probe->Log.Add('k');
    }
}

TEST(MmTimer, RefusesWhatItCannotRun) {
    Probe probe;
    const auto user = reinterpret_cast<DWORD_PTR>(&probe);
    struct Case {
        UINT Delay;
        LPTIMECALLBACK Callback;
        UINT Flags;
    } cases[] = {
        {0, Record, TIME_PERIODIC},                      // no period
        {MMTIMER_PERIOD_MAX + 1, Record, TIME_PERIODIC}, // too long
        {static_cast<UINT>(-40), Record, TIME_PERIODIC}, // a negative interval, cast
        {50, nullptr, TIME_PERIODIC},                    // nothing to call
        {50, Record, TIME_ONESHOT},                      // a kind the program never asks for
        {50, Record, TIME_PERIODIC | 0x0010},            // an event callback, not a function
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Delay);
        // Each case must return 0, the failure id, so no event exists and nothing can reach the
        // probe.
        EXPECT_EQ(timeSetEvent(c.Delay, 0, c.Callback, user, c.Flags), 0u);
    }
    // Zero is the id a failed timeSetEvent returns, so it never names a live event.
    EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(timeKillEvent(0xFFFFFFFFu), MMSYSERR_INVALPARAM);
    // The pause gives any event that was wrongly started time to tick before the log is checked as
    // empty.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(probe.Log.Records().size(), 0u);
}

TEST(MmTimer, TicksOnItsOwnThreadNeverBeforeTheirDeadlines) {
    for (UINT interval : {40u, 50u, 60u}) {
        SCOPED_TRACE(interval);
        Probe probe;
        const auto t0 = TickClock::now();
        const UINT id =
            timeSetEvent(interval, 0, Record, reinterpret_cast<DWORD_PTR>(&probe), TIME_PERIODIC);
        ASSERT_NE(id, 0u);
        const bool ticked = probe.Log.WaitFor('t', 6);
        // The kill comes before ASSERT_TRUE(ticked), so a failed wait cannot leave the test with
        // the event still writing into a probe about to be destroyed.
        ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
        ASSERT_TRUE(ticked);
        EXPECT_EQ(probe.SeenId, id);

        const auto records = probe.Log.Records();
        const auto period = std::chrono::milliseconds(interval);
        for (std::size_t k = 0; k < records.size(); ++k) {
            EXPECT_EQ(records[k].Kind, 't');
            EXPECT_NE(records[k].Thread, std::this_thread::get_id());
            EXPECT_EQ(records[k].Thread, records[0].Thread);
            // The k-th tick is due k periods after the start: never earlier, and (with room for a
            // loaded machine) not drifting away by whole seconds.
            const auto due = t0 + static_cast<int>(k + 1) * period;
            // With interval 50, record k=5 is the sixth tick, due at t0 + 300 ms; t0 is read
            // before timeSetEvent, so the bound is never later than the timer's true start.
            EXPECT_GE(records[k].At, due) << "tick " << k + 1;
            EXPECT_LT(records[k].At, due + 2s) << "tick " << k + 1;
        }
    }
}

TEST(MmTimer, StoppedFromInsideItsOwnTickWithoutWaitingForItself) {
    Probe probe;
    probe.KillAfter = 3;
    const UINT id = timeSetEvent(20, 0, Record, reinterpret_cast<DWORD_PTR>(&probe), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    // The kill runs on the timer thread inside Record; if timeKillEvent waited there for the tick
    // in progress it would wait for itself, and this wait would time out.
    ASSERT_TRUE(probe.Log.WaitFor('k', 1));
    EXPECT_EQ(probe.KillResult, TIMERR_NOERROR);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(probe.Log.Count('t'), 3u);
    EXPECT_EQ(probe.SeenId, id);
    // A killed id is no longer known, so a second kill reports an invalid parameter.
    EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM); // already gone
}

TEST(MmTimer, StopWaitsForATickInProgress) {
    struct Slow {
        std::atomic<int> Started{0};
        std::atomic<int> Finished{0};
    } slow;
    // The lambda captures nothing, so it converts to the plain function pointer timeSetEvent
    // takes.
    auto callback = [](UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
        auto* s = reinterpret_cast<Slow*>(dwUser);
        ++s->Started;
        std::this_thread::sleep_for(100ms);
        ++s->Finished;
    };
    const UINT id =
        timeSetEvent(10, 0, callback, reinterpret_cast<DWORD_PTR>(&slow), TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    while (slow.Started == 0)
        std::this_thread::sleep_for(1ms);
    // Called while the callback sleeps; the check on the next lines shows the kill returned only
    // after that tick finished.
    ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
    const int started = slow.Started;
    EXPECT_EQ(slow.Finished, started);
    // 150 ms would allow many more 10 ms ticks, so an unchanged Started shows none began after the
    // kill.
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(slow.Started, started);
}

TEST(MmTimer, EventsRunIndependently) {
    Probe a, b;
    const UINT idA = timeSetEvent(15, 0, Record, reinterpret_cast<DWORD_PTR>(&a), TIME_PERIODIC);
    const UINT idB = timeSetEvent(15, 0, Record, reinterpret_cast<DWORD_PTR>(&b), TIME_PERIODIC);
    ASSERT_NE(idA, 0u);
    ASSERT_NE(idB, 0u);
    EXPECT_NE(idA, idB);
    ASSERT_TRUE(a.Log.WaitFor('t', 1));
    ASSERT_EQ(timeKillEvent(idA), TIMERR_NOERROR);
    const std::size_t stoppedAt = a.Log.Count('t');
    const std::size_t before = b.Log.Count('t');
    // Killing A must not stop B: B still gives three more ticks, while A's count stays where it
    // was.
    EXPECT_TRUE(b.Log.WaitFor('t', before + 3));
    EXPECT_EQ(timeKillEvent(idB), TIMERR_NOERROR);
    EXPECT_EQ(a.Log.Count('t'), stoppedAt);
    // Each event has its own thread, compared on the first record of each log.
    EXPECT_NE(a.Log.Records()[0].Thread, b.Log.Records()[0].Thread);
}

TEST(MmTimer, TimeGetTimeCountsMillisecondsAcrossAPause) {
    const DWORD before = timeGetTime();
    std::this_thread::sleep_for(30ms);
    const DWORD elapsed = timeGetTime() - before; // unsigned: right across the wrap as well
    EXPECT_GE(elapsed, 30u);
    // The upper bound is loose; it only catches a count far from milliseconds.
    EXPECT_LT(elapsed, 30000u);
}

} // namespace
