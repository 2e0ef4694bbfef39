// A frame copies prepared surfaces only: drawing the scene allocates nothing of the program's own
// memory (the decoding, scaling and surfaces were all made when the scene was built).
#include "scene_fixture.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
} // namespace

// Every allocation of the program's own C++ code goes through here and is counted. GCC cannot
// tell that this pair belongs together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

TEST_F(SceneTest, AFrameAllocatesNothing) {
    // The clock and the frame-rate line are left out: they draw through device contexts, pens
    // and brushes, which the platform makes for each use as GDI does.
    CreateScene();
    form->DDtimer1->SetEnabled(false); // the test ticks by hand
    Frame();
    for (int i = 0; i < 40; ++i) {
        form->DDtimer1Timer(nullptr);
        const long before = g_allocations.load();
        Frame();
        ASSERT_EQ(g_allocations.load() - before, 0) << "frame " << i;
    }
}

} // namespace
