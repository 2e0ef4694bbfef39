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
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class SceneAllocationTest : public SceneTest {
  protected:
    // Builds the scene and counts what 40 frames allocate once it runs.
    void ExpectFramesAllocateNothing() {
        CreateScene();
        form->DDtimer1->SetEnabled(false); // the test ticks by hand
        // The display device's records of the two buffers reach their size in the first two.
        Frame();
        Frame();
        for (int i = 0; i < 40; ++i) {
            form->DDtimer1Timer(nullptr);
            const long before = g_allocations.load();
            Frame();
            ASSERT_EQ(g_allocations.load() - before, 0) << "frame " << i;
        }
    }
};

// The frame-rate line is left out: its text is rasterised again whenever the figure changes.
TEST_F(SceneAllocationTest, AFrameAllocatesNothing) {
    ExpectFramesAllocateNothing();
}

// The clock takes a device context, a pen and a brush every frame; they are reused.
TEST_F(SceneAllocationTest, AFrameWithTheClockAllocatesNothing) {
    settings.flag_clock = true;
    ExpectFramesAllocateNothing();
}

} // namespace
