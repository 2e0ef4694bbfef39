#include "platform/crt/crt_random.h"

#include <cstdint>

namespace crt {

namespace {
// One state for the process, like the run time's: only the user-interface thread draws.
std::uint32_t g_state = 1;
} // namespace

void srand(unsigned int seed) {
    g_state = static_cast<std::uint32_t>(seed);
    rand();
}

int rand() {
    g_state = g_state * 22695477u + 1u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

} // namespace crt
