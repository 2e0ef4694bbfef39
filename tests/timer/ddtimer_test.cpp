#include "ddraw/DDtimer.h"
#include "timer/tick_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A timer whose handlers write 'T' (OnTimer) and 'D' (OnDivide2) into a log, tagged with the
// current epoch so each enabling can be told apart.
struct LoggedTimer {
    TDDtimer Timer{nullptr};
    TickLog Log;
    std::atomic<int> Epoch{0};
    std::atomic<int> WrongSender{0};

    LoggedTimer() {
        Timer.OnTimer = [this](TObject* sender) {
            if (sender != &Timer) ++WrongSender;
            Log.Add('T', Epoch);
        };
        Timer.OnDivide2 = [this](TObject* sender) {
            if (sender != &Timer) ++WrongSender;
            Log.Add('D', Epoch);
        };
    }
};

// Checks that within every epoch, OnDivide2 follows OnTimer on ticks 1, 3, 5, ... and only there.
void ExpectDivide2OnOddTicks(const std::vector<TickRecord>& records) {
    int epoch = -1;
    int tick = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TickRecord& r = records[i];
        if (r.Epoch != epoch) {
            epoch = r.Epoch;
            tick = 0;
        }
        if (r.Kind != 'T') continue;
        ++tick;
        const bool divided = i + 1 < records.size() && records[i + 1].Kind == 'D';
        EXPECT_EQ(divided, tick % 2 == 1) << "epoch " << epoch << ", tick " << tick;
        if (divided) {
            EXPECT_EQ(records[i + 1].Thread, r.Thread);
        }
    }
}

TEST(DDtimer, StartsStoppedWithInterval40) {
    TDDtimer timer(nullptr);
    EXPECT_FALSE(timer.GetEnabled());
    EXPECT_EQ(timer.GetInterval(), 40);
    EXPECT_FALSE(timer.OnTimer);
    EXPECT_FALSE(timer.OnDivide2);
}

TEST(DDtimer, TicksEveryIntervalOnTheTimerThread) {
    for (int interval : {40, 50, 60}) {
        SCOPED_TRACE(interval);
        LoggedTimer t;
        t.Timer.SetInterval(interval);
        const auto t0 = TickClock::now();
        t.Timer.SetEnabled(true);
        EXPECT_TRUE(t.Timer.GetEnabled());
        const bool ticked = t.Log.WaitFor('T', 6);
        t.Timer.SetEnabled(false);
        ASSERT_TRUE(ticked);

        int tick = 0;
        for (const TickRecord& r : t.Log.Records()) {
            EXPECT_NE(r.Thread, std::this_thread::get_id());
            if (r.Kind != 'T') continue;
            ++tick;
            // Never before its deadline; the upper bound only catches a timer that has lost its
            // schedule altogether.
            const auto due = t0 + tick * std::chrono::milliseconds(interval);
            EXPECT_GE(r.At, due) << "tick " << tick;
            EXPECT_LT(r.At, due + 2s) << "tick " << tick;
        }
        EXPECT_EQ(t.WrongSender, 0);
    }
}

TEST(DDtimer, Divide2FiresOnOddTicksAfterOnTimerAndRestartsWithEachEnabling) {
    LoggedTimer t;
    t.Timer.SetInterval(20);
    // The first run ends after an odd number of ticks, so a phase that was not reset would skip
    // OnDivide2 on the first tick of the second run.
    t.Timer.SetEnabled(true);
    ASSERT_TRUE(t.Log.WaitFor('T', 1));
    t.Timer.SetEnabled(false);
    const std::size_t firstRun = t.Log.Count('T');
    t.Epoch = 1;
    t.Timer.SetEnabled(true);
    ASSERT_TRUE(t.Log.WaitFor('T', firstRun + 7));
    t.Timer.SetEnabled(false);

    const auto records = t.Log.Records();
    ExpectDivide2OnOddTicks(records);
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const TickRecord& r) { return r.Epoch == 1 && r.Kind == 'D'; }),
              4);
    EXPECT_EQ(t.WrongSender, 0);
}

TEST(DDtimer, EnablingTwiceStartsOneEventAndDisablingTwiceStopsIt) {
    LoggedTimer t;
    t.Timer.SetInterval(30);
    const auto t0 = TickClock::now();
    t.Timer.SetEnabled(true);
    t.Timer.SetEnabled(true);
    ASSERT_TRUE(t.Log.WaitFor('T', 5));
    t.Timer.SetEnabled(false);
    t.Timer.SetEnabled(false);
    EXPECT_FALSE(t.Timer.GetEnabled());

    // A second event would bring a tick before its due time and a second thread.
    int tick = 0;
    const auto records = t.Log.Records();
    for (const TickRecord& r : records) {
        EXPECT_EQ(r.Thread, records[0].Thread);
        if (r.Kind != 'T') continue;
        ++tick;
        EXPECT_GE(r.At, t0 + tick * 30ms) << "tick " << tick;
    }
    ExpectDivide2OnOddTicks(records);

    const std::size_t stoppedAt = t.Log.Records().size();
    std::this_thread::sleep_for(120ms);
    EXPECT_EQ(t.Log.Records().size(), stoppedAt);

    // The second disabling left nothing behind that keeps the next run from starting.
    t.Epoch = 1;
    t.Timer.SetEnabled(true);
    EXPECT_TRUE(t.Log.WaitFor('T', tick + 2));
    t.Timer.SetEnabled(false);
}

TEST(DDtimer, ChangedIntervalAppliesAtTheNextEnabling) {
    LoggedTimer t;
    t.Timer.SetInterval(20);
    t.Timer.SetEnabled(true);
    ASSERT_TRUE(t.Log.WaitFor('T', 1));
    t.Timer.SetInterval(100000);
    EXPECT_EQ(t.Timer.GetInterval(), 100000);
    // Still running at 20 ms: three more ticks come long before a 100 s period could give one.
    EXPECT_TRUE(t.Log.WaitFor('T', t.Log.Count('T') + 3));
    t.Timer.SetEnabled(false);

    // Enabled again, it runs at 100 s: no tick comes soon.
    const std::size_t before = t.Log.Count('T');
    t.Timer.SetEnabled(true);
    std::this_thread::sleep_for(200ms);
    t.Timer.SetInterval(20);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(t.Log.Count('T'), before);
    t.Timer.SetEnabled(false);

    t.Timer.SetEnabled(true);
    EXPECT_TRUE(t.Log.WaitFor('T', before + 2));
    t.Timer.SetEnabled(false);
}

TEST(DDtimer, RefusedPeriodReadsEnabledAndNeverTicks) {
    for (int interval : {0, -50}) {
        SCOPED_TRACE(interval);
        LoggedTimer t;
        t.Timer.SetInterval(interval);
        t.Timer.SetEnabled(true);
        EXPECT_TRUE(t.Timer.GetEnabled());
        std::this_thread::sleep_for(100ms);
        t.Timer.SetEnabled(false);
        EXPECT_FALSE(t.Timer.GetEnabled());
        EXPECT_EQ(t.Log.Records().size(), 0u);
    }
}

TEST(DDtimer, DestroyedWhileRunningStopsAndWaitsForTheTickInProgress) {
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    auto timer = std::make_unique<TDDtimer>(nullptr);
    timer->SetInterval(10);
    timer->OnTimer = [&](TObject*) {
        ++started;
        std::this_thread::sleep_for(80ms);
        ++finished;
    };
    timer->SetEnabled(true);
    while (started == 0)
        std::this_thread::sleep_for(1ms);
    timer.reset(); // in the middle of a tick
    const int ticks = started;
    EXPECT_EQ(finished, ticks);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(started, ticks);
}

} // namespace
