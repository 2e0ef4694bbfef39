// The cursor's display counter: ShowCursor(TRUE) adds one, ShowCursor(FALSE) takes one away, and
// the cursor shows while the counter is 0 or more, so hiding twice needs showing twice.
#include "winsys.h"

#include "platform/display/window_system.h"

#include <atomic>

namespace {
std::atomic<int> gCounter{0};

void Apply(int counter) {
    GetWindowSystem().ShowCursor(counter >= 0);
}
} // namespace

int ShowCursor(BOOL show) {
    const int counter = show ? ++gCounter : --gCounter;
    Apply(counter);
    return counter;
}

namespace winsys_testing {
int CursorCounter() {
    return gCounter;
}
void ResetCursor() {
    gCounter = 0;
    Apply(0);
}
} // namespace winsys_testing
