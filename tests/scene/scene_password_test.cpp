// The password check before the saver ends: always accepted on the NT line; on the older systems
// the system's check decides, and a refused password leaves the scene running as before.
#include "scene_fixture.h"

namespace {

// What the stand-in of the system's check does when called.
struct PasswordCheck {
    int calls = 0;
    BOOL answer = FALSE;
    int cursorDuringCheck = 99;
    TForm1* form = nullptr;
};
PasswordCheck* gCheck = nullptr;

BOOL WINAPI FakeVerifyScreenSavePwd(HWND) {
    PasswordCheck& c = *gCheck;
    ++c.calls;
    c.cursorDuringCheck = winsys_testing::CursorCounter();
    // A key pressed while the system's dialog is open reaches the scene window too.
    WORD key = VK_SPACE;
    c.form->DoKeyDown(key, TShiftState());
    return c.answer;
}

class ScenePasswordTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        gCheck = &check;
        winsys_testing::SetPlatformId(VER_PLATFORM_WIN32_WINDOWS);
    }
    void TearDown() override {
        SceneTest::TearDown();
        winsys_testing::SetPlatformId(VER_PLATFORM_WIN32_NT);
        gCheck = nullptr;
    }
    void InstallCheck() {
        winsys_testing::RegisterModule(
            "PASSWORD.CPL", "VerifyScreenSavePwd",
            reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&FakeVerifyScreenSavePwd)));
    }
    void Press() {
        WORD key = 'A';
        form->DoKeyDown(key, TShiftState());
    }

    PasswordCheck check;
};

TEST_F(ScenePasswordTest, ARefusedPasswordLeavesTheSceneRunningWithTheCursorHidden) {
    InstallCheck();
    CreateScene();
    check.form = form;
    // The timer found stopped is started again.
    form->DDtimer1->SetEnabled(false);
    Press();
    EXPECT_EQ(check.calls, 1); // the key pressed during the check was dropped
    EXPECT_EQ(check.cursorDuringCheck, 0);
    EXPECT_FALSE(Application->Terminated);
    EXPECT_TRUE(form->DDmain1->GetEnabled());
    EXPECT_TRUE(form->DDtimer1->GetEnabled());
    EXPECT_EQ(winsys_testing::CursorCounter(), -1);
    EXPECT_TRUE(winsys_testing::ScreenSaverRunning());
    EXPECT_FALSE(form->GetExitBusy());
    EXPECT_FALSE(Frame());
    EXPECT_TRUE(boxes.empty());

    // The next key asks again; accepted, the saver ends.
    check.answer = TRUE;
    Press();
    EXPECT_EQ(check.calls, 2);
    EXPECT_TRUE(Application->Terminated);
    EXPECT_FALSE(form->DDmain1->GetEnabled());
    EXPECT_EQ(winsys_testing::CursorCounter(), 0);
}

TEST_F(ScenePasswordTest, WithoutTheSystemsCheckTheSaverEnds) {
    // No PASSWORD.CPL at all, then one without the entry point.
    for (bool withModule : {false, true}) {
        SCOPED_TRACE(withModule ? "no entry point" : "no module");
        if (withModule)
            winsys_testing::RegisterModule("PASSWORD.CPL", "VerifyScreenSavePwd", nullptr);
        CreateScene();
        Press();
        EXPECT_TRUE(Application->Terminated);
        EXPECT_EQ(check.calls, 0);
        Application->DestroyForms();
        form = nullptr;
    }
}

TEST_F(ScenePasswordTest, OnTheNtLineNothingIsAsked) {
    winsys_testing::SetPlatformId(VER_PLATFORM_WIN32_NT);
    InstallCheck();
    CreateScene();
    Press();
    EXPECT_TRUE(Application->Terminated);
    EXPECT_EQ(check.calls, 0);
}

} // namespace
