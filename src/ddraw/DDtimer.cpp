#include "DDtimer.h"

TDDtimer::TDDtimer(TComponent* Owner) : TComponent(Owner) {}

TDDtimer::~TDDtimer() {
    // Stopping waits for a tick in progress, so its handlers never run on a destroyed timer.
    SetEnabled(false);
}

void TDDtimer::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    if (value) {
        FPhase = 0;
        FTimerID = timeSetEvent(static_cast<UINT>(FInterval), 0, TimerProc,
                                reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    } else if (FTimerID != 0) {
        timeKillEvent(FTimerID);
    }
}

void CALLBACK TDDtimer::TimerProc(UINT /*uTimerID*/, UINT /*uMsg*/, DWORD_PTR dwUser,
                                  DWORD_PTR /*dw1*/, DWORD_PTR /*dw2*/) {
    reinterpret_cast<TDDtimer*>(dwUser)->Tick();
}

void TDDtimer::Tick() {
    if (OnTimer) OnTimer(this);
    FPhase = 1 - FPhase;
    if (FPhase == 1 && OnDivide2) OnDivide2(this);
}
