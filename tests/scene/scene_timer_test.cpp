// The animation clock on its own thread: the frame timer advances the water and the stars while
// the user-interface thread draws, and never after the shutdown has stopped it.
#include "scene_fixture.h"

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST_F(SceneTest, TheTimerThreadAdvancesTheCountersWhileFramesAreDrawn) {
    settings.SetSpeed = 2; // 40 ms
    CreateScene();
    ASSERT_TRUE(form->DDtimer1->GetEnabled());
    int waterChanges = 0, starChanges = 0;
    int lastWater = form->GetWaterFrame(), lastStar = form->GetStarPhase(0);
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // A full turn of the water, drawn while it turns.
    while (waterChanges < 30 && std::chrono::steady_clock::now() < deadline) {
        Frame();
        const int water = form->GetWaterFrame();
        // The reader only ever sees wrapped values.
        ASSERT_GE(water, 0);
        ASSERT_LE(water, 27);
        for (int i = 0; i < form->GetStarCount(); ++i) {
            const int phase = form->GetStarPhase(i);
            ASSERT_GE(phase, 0);
            ASSERT_LE(phase, 15);
        }
        waterChanges += water != lastWater;
        starChanges += form->GetStarPhase(0) != lastStar;
        lastWater = water;
        lastStar = form->GetStarPhase(0);
    }
    EXPECT_GE(waterChanges, 30) << "the timer did not tick";
    EXPECT_GE(starChanges, 20);

    char key = ' ';
    form->DoKeyPress(key);
    ASSERT_TRUE(Application->Terminated);
    EXPECT_FALSE(form->DDtimer1->GetEnabled());
    const int water = form->GetWaterFrame();
    const int phase = form->GetStarPhase(0);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(form->GetWaterFrame(), water);
    EXPECT_EQ(form->GetStarPhase(0), phase);
}

} // namespace
