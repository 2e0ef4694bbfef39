// The scene's keys and mouse: what ends the saver with TermMouse on and off, the live gamma and
// clock adjustments with their saved values, and the orderly shutdown.
#include "scene_fixture.h"

#include "platform/registry/registry_testing.h"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace {

class SceneInputTest : public SceneTest {
  protected:
    void KeyDown(WORD key) {
        TShiftState shift;
        form->DoKeyDown(key, shift);
    }
    void KeyPress(char key) { form->DoKeyPress(key); }
    void Move(int x, int y) { form->DoMouseMove(TShiftState(), x, y); }
    bool Ended() const { return Application->Terminated; }
};

TEST_F(SceneInputTest, WithTermMouseShiftAloneEndsTheSaverInOrder) {
    settings.Gamma = 200;
    CreateScene();
    Frame();
    KeyDown(VK_SHIFT);
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(Application->OnIdle);
    EXPECT_FALSE(form->DDtimer1->GetEnabled());
    EXPECT_FALSE(form->DDmain1->GetEnabled());
    EXPECT_FALSE(backend.IsOpen());
    EXPECT_EQ(form->DDbmp1ship->GetErrorResult(), "");
    EXPECT_FALSE(form->ShockwaveFlash1->GetPlaying());
    EXPECT_FALSE(winsys_testing::ScreenSaverRunning());
    EXPECT_EQ(winsys_testing::CursorCounter(), 0);
    EXPECT_FALSE(form->GetVisible());
    EXPECT_EQ(form->GetBorderStyle(), bsSizeable);
    // The brightness went back to normal before the display was closed; the saved level stays.
    EXPECT_EQ(form->DDgamma1->GetRGB(), 256);
    EXPECT_EQ(ReadInt("Gamma"), 200);
    EXPECT_TRUE(boxes.empty());
    // The character event of the same key press changes nothing any more.
    KeyPress('a');
    EXPECT_TRUE(boxes.empty());
}

TEST_F(SceneInputTest, TheCharacterOfTheKeyThatEndedTheSaverChangesNothing) {
    CreateScene();
    // Esc brings its key-down and its character in one go, before any frame was drawn.
    KeyDown(VK_ESCAPE);
    ASSERT_TRUE(Ended());
    KeyPress(27);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Flip), 2);
    EXPECT_FALSE(winsys_testing::ScreenSaverRunning());
}

TEST_F(SceneInputTest, WithTermMouseAnyCharacterEndsTheSaver) {
    CreateScene();
    KeyPress('+');
    EXPECT_TRUE(Ended());
    EXPECT_EQ(ReadInt("Gamma"), 256);
}

TEST_F(SceneInputTest, WithTermMouseOnlyAMoveOfMoreThanFivePixelsEndsTheSaver) {
    const struct {
        int x1, y1, x2, y2;
        bool ends;
    } cases[] = {
        {100, 100, 103, 100, false},
        {100, 100, 100, 97, false},
        {100, 100, 105, 105, false},
        {100, 100, 106, 100, true},
        {100, 100, 100, 94, true},
        {100, 100, 110, 100, true},
        // 0 stands for "no previous position", per coordinate.
        {0, 100, 50, 100, false},
        {100, 0, 100, 50, false},
        {0, 100, 0, 120, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
        scene_testing::ResetLastMouse();
        CreateScene();
        Move(c.x1, c.y1);
        EXPECT_FALSE(Ended());
        Move(c.x2, c.y2);
        EXPECT_EQ(Ended(), c.ends);
        Application->DestroyForms();
        form = nullptr;
    }
}

TEST_F(SceneInputTest, TheFirstMouseEventOnlyRecordsThePosition) {
    CreateScene();
    Move(500, 400);
    EXPECT_FALSE(Ended());
    Move(480, 400);
    EXPECT_TRUE(Ended());
}

TEST_F(SceneInputTest, WithoutTermMouseOnlyEscEnds) {
    settings.TermMouse = false;
    CreateScene();
    KeyDown(VK_SHIFT);
    KeyDown('A');
    KeyPress('a');
    KeyPress(' ');
    Move(100, 100);
    Move(300, 300);
    Move(10, 10);
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(form->DDmain1->GetEnabled());
    KeyDown(VK_ESCAPE); // the key-down of Esc is an ordinary key
    EXPECT_FALSE(Ended());
    KeyPress(27);
    EXPECT_TRUE(Ended());
}

TEST_F(SceneInputTest, ArrowKeysMoveTheClockWithinItsMarginAndSaveEveryPress) {
    settings.TermMouse = false;
    settings.ResHor = 1024;
    settings.ResVert = 768;
    settings.clockRad = 70;
    settings.clockX = 90;
    settings.clockY = 91;
    CreateScene();
    // At the left bound: the centre stays, and 90 is written all the same.
    WriteInt("clockX", 0);
    KeyDown(VK_LEFT);
    EXPECT_EQ(form->DXClock1->GetXcenter(), 90);
    EXPECT_EQ(ReadInt("clockX"), 90);
    KeyDown(VK_UP);
    EXPECT_EQ(form->DXClock1->GetYcenter(), 90);
    EXPECT_EQ(ReadInt("clockY"), 90);
    KeyDown(VK_UP);
    EXPECT_EQ(ReadInt("clockY"), 90);
    KeyDown(VK_DOWN);
    EXPECT_EQ(form->DXClock1->GetYcenter(), 91);
    EXPECT_EQ(ReadInt("clockY"), 91);
    Application->DestroyForms();

    // The right bound with a 1024 wide screen is 1024 - 90 = 934.
    settings.clockX = 933;
    CreateScene();
    KeyDown(VK_RIGHT);
    EXPECT_EQ(form->DXClock1->GetXcenter(), 934);
    WriteInt("clockX", 0);
    KeyDown(VK_RIGHT);
    EXPECT_EQ(form->DXClock1->GetXcenter(), 934);
    EXPECT_EQ(ReadInt("clockX"), 934);
    // The bottom bound is 768 - 90.
    settings.clockY = 678;
    Application->DestroyForms();
    CreateScene();
    KeyDown(VK_DOWN);
    EXPECT_EQ(form->DXClock1->GetYcenter(), 678);
    // Other keys move nothing and write nothing.
    WriteInt("clockX", 5);
    KeyDown(VK_HOME);
    EXPECT_EQ(ReadInt("clockX"), 5);
    EXPECT_FALSE(Ended());
}

TEST_F(SceneInputTest, PlusAndMinusStepTheGammaLevelAndSaveItAlsoAtTheLimits) {
    settings.TermMouse = false;
    CreateScene();
    Frame();
    const unsigned blue = (Shown(400, 5) >> 16) & 0xFF;
    // At 256 '+' stays and writes 256 again.
    WriteInt("Gamma", 7);
    KeyPress('+');
    EXPECT_EQ(ReadInt("Gamma"), 256);
    EXPECT_EQ(form->DDgamma1->GetRGB(), 256);
    KeyPress('-');
    KeyPress('-');
    EXPECT_EQ(ReadInt("Gamma"), 254);
    EXPECT_FALSE(form->DDgamma1->GetEnabled());
    Frame();
    // The ramp's slope is now 254/256.
    EXPECT_EQ((Shown(400, 5) >> 16) & 0xFF, blue * 254 / 256);
    Application->DestroyForms();

    settings.Gamma = 0;
    CreateScene();
    WriteInt("Gamma", 7);
    KeyPress('-');
    EXPECT_EQ(ReadInt("Gamma"), 0);
    KeyPress('+');
    EXPECT_EQ(ReadInt("Gamma"), 1);
}

TEST_F(SceneInputTest, WithoutGammaSupportTheGammaKeysDoNothing) {
    backend.gammaSupported = false;
    settings.TermMouse = false;
    CreateScene();
    WriteInt("Gamma", 7);
    KeyPress('-');
    KeyPress('+');
    EXPECT_EQ(ReadInt("Gamma"), 7);
    EXPECT_TRUE(boxes.empty());
}

// A full disk or an I/O error while the scene runs: the change stays in force for the run, the
// picture goes on without a box, the old file stays whole, and standard error says once where
// and why, however many saves fail.
TEST_F(SceneInputTest, AFailedSaveIsReportedOnceOnStandardErrorAndTheSceneGoesOn) {
    settings.TermMouse = false;
    CreateScene();
    Frame();
    auto fileText = [] {
        std::ifstream in(SettingsFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = fileText();
    for (int error : {ENOSPC, EIO}) {
        regtest::FailWrites(error, 100);
        testing::internal::CaptureStderr();
        KeyPress('-');
        KeyDown(VK_LEFT);
        KeyPress('-');
        const std::string err = testing::internal::GetCapturedStderr();
        regtest::Reset();
        if (error == ENOSPC) {
            EXPECT_EQ(err, "Lunamere: the settings could not be saved (Gamma): " +
                               SettingsFile().string() + ": No space left on device\n");
        } else {
            EXPECT_EQ(err, "") << "reported once per run";
        }
    }
    Frame();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Ended());
    EXPECT_EQ(form->DDgamma1->GetRGB(), 252);
    EXPECT_EQ(form->Settings().clockX, settings.clockX - 2);
    EXPECT_EQ(fileText(), before);
    // Once the disk has room again the next change is kept.
    KeyPress('+');
    EXPECT_EQ(ReadInt("Gamma"), 253);
}

TEST_F(SceneInputTest, AnEndRequestMakesTheNumberOfFlipsEven) {
    CreateScene();
    // Creation flipped once; a request right away flips once more.
    ASSERT_EQ(backend.FramesPresented(), 1);
    EXPECT_FALSE(form->GetFrameParity());
    KeyDown(VK_SPACE);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Flip), 2);
    Application->DestroyForms();

    ddtest::Reset();
    CreateScene();
    Frame();
    EXPECT_TRUE(form->GetFrameParity());
    KeyDown(VK_SPACE);
    EXPECT_EQ(ddtest::Calls(ddtest::Op::Flip), 2);
}

} // namespace
