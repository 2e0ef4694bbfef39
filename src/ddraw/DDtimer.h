// TDDtimer: a non-visual component that raises OnTimer every Interval milliseconds, and OnDivide2
// on every second tick, straight from the multimedia timer's own thread.
#pragma once

#include "mmtimer.h"
#include "platform/vcl/vcl_core.h"

#include <atomic>

class TDDtimer : public TComponent {
  public:
    // The constructor, SetEnabled and the destructor belong to the thread that owns the timer
    // (the user-interface thread), never to its own handlers.
    explicit TDDtimer(TComponent* Owner);
    // A timer still enabled is stopped first, so no tick can reach the object once it is gone.
    ~TDDtimer() override;

    TDDtimer(const TDDtimer&) = delete;
    TDDtimer& operator=(const TDDtimer&) = delete;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // The period in milliseconds; a running timer keeps the one it was started with.
    int GetInterval() const { return FInterval; }
    void SetInterval(int value) { FInterval = value; }

    // Called on the timer's thread, concurrently with the user-interface thread: a handler must
    // touch only state that is safe to share. Assign them while the timer is stopped.
    TNotifyEvent OnTimer;
    TNotifyEvent OnDivide2;

  private:
    static void CALLBACK TimerProc(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                   DWORD_PTR dw2);
    void Tick();

    bool FEnabled = false;
    int FInterval = 40;
    UINT FTimerID = 0;
    // 0 or 1; written by enabling and by the ticks, so shared with the timer's thread.
    std::atomic<int> FPhase{0};
};
