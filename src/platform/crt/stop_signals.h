// The signals that ask a screen saver to stop: SIGTERM (how the desktop's daemons stop their
// hacks), SIGINT, SIGHUP (the terminal or session went away) and SIGUSR1 (xsecurelock's reset).
// They are never delivered as handlers: every thread blocks them and one watcher thread takes
// them, so a signal that arrives while the program waits on a modal box or dialog still ends it.
// Each loop that can be waiting registers a listener that wakes it; the waiting code then ends in
// order. If that takes longer than the grace period, the watcher ends the process itself.
#pragma once

#include <chrono>

namespace stopsignals {

// Called once, first thing in main, before any thread exists (threads inherit the blocked set):
// blocks the four signals, ignores SIGPIPE (a closed output must not kill the saver) and starts
// the watcher.
void Install();

// True once one of the four signals has arrived (and then for good).
bool Requested();

// Run on the watcher thread when the first signal arrives, in the order added. A listener must
// only wake its loop (post an event, end a child process): the loop does the work on its thread.
using Listener = void (*)();
void AddListener(Listener listener);

// How long the orderly path may take after the signal before the process is ended with exit
// code 0 regardless.
void SetGracePeriod(std::chrono::milliseconds period);

// For a child process between fork and exec (or its own code): the four signals and SIGPIPE back
// to their default actions and nothing blocked. Async-signal-safe.
void ResetInChild();

} // namespace stopsignals
