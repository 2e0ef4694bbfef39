// System metrics: the number of monitors is the number of displays the display backend knows.
#include "winsys.h"

#include "platform/display/display.h"

int GetSystemMetrics(int index) {
    if (index == SM_CMONITORS) {
        const auto count = static_cast<int>(GetDisplayBackend().Displays().size());
        return count < 1 ? 1 : count;
    }
    return 0;
}
