// SDL shows a message box on X from a forked copy of the program and waits for it. That copy
// must never outlive the program: while a box is being opened, a copy forked meanwhile dies with
// its parent (also when the parent is killed outright) and takes the stop signals again (it
// inherits them blocked, and SDL's own handler would only queue a quit event nobody reads).
#pragma once

namespace boxprocess {

// Marks a box as being shown for as long as it lives.
class Showing {
  public:
    Showing();
    ~Showing();
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;
};

// Ends the processes of the boxes being shown, so that the program waiting on one goes on (the
// stop-signal watcher calls it). Nothing happens when no box is shown.
void EndBoxes();

} // namespace boxprocess
