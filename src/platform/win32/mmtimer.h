// The multimedia timer: a periodic call on a thread of its own, and the millisecond clock.
// Names, types, constants and argument order are the Windows multimedia timer's own, so the frame
// timer and the display device read as they would against the real one.
#pragma once

#include "wintypes.h"

#include <cstdint>

// An integer as wide as a pointer: the timer hands the caller's pointer back through it.
using DWORD_PTR = std::uintptr_t;
using MMRESULT = UINT;

// What the timer calls on its own thread: the event identifier, a reserved message (0), the
// caller's data and two reserved values (0).
using TIMECALLBACK = void CALLBACK(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                   DWORD_PTR dw2);
using LPTIMECALLBACK = TIMECALLBACK*;

constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT TIMERR_BASE = 96;
constexpr MMRESULT TIMERR_NOCANDO = TIMERR_BASE + 1;

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;

// The periods the timer accepts, in milliseconds, as the Windows timer reports them.
constexpr UINT MMTIMER_PERIOD_MIN = 1;
constexpr UINT MMTIMER_PERIOD_MAX = 1000000;

// Starts a periodic event: `fptc` is called every `uDelay` ms on a thread of the event's own, the
// n-th call due at n × `uDelay` after the start, so late calls do not push later ones back.
// `uResolution` is a hint; this timer always runs as finely as the system clock allows. Only
// TIME_PERIODIC with a function callback is offered (the one form the program uses). Returns the
// event's identifier, never 0; 0 when the request is refused (a period out of range, no callback,
// another kind of event, no thread to be had).
MMRESULT WINAPI timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK fptc, DWORD_PTR dwUser,
                             UINT fuEvent);

// Stops the event: no call starts after it returns. A call still running is waited for, unless
// timeKillEvent is called from inside that very call, which then finishes on its own. Returns
// TIMERR_NOERROR, or MMSYSERR_INVALPARAM for an identifier that names no running event.
MMRESULT WINAPI timeKillEvent(UINT uTimerID);

// Milliseconds of the monotonic clock since the system started, wrapping every 2^32 ms
// (49.7 days): callers take differences as unsigned 32-bit values.
DWORD WINAPI timeGetTime();
