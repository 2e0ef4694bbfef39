// Input and the orderly end: with TermMouse on, any key or a mouse movement of more than five
// pixels asks the saver to end; with it off only Esc does, '+' and '-' step the gamma level and
// the arrow keys move the clock, each change saved at once.
#include "Unit1.h"

#include "platform/vcl/registry.h"
#include "settings/SaverSettingsTable.h"
#include "winsys.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The position of the previous mouse-move event; 0 also stands for "none yet", per coordinate.
int LastMouseX = 0;
int LastMouseY = 0;

// The password check of the older systems, looked up at run time.
using VerifyScreenSavePwdProc = BOOL(WINAPI*)(HWND);

} // namespace

namespace scene_testing {
void ResetLastMouse() {
    LastMouseX = 0;
    LastMouseY = 0;
}
} // namespace scene_testing

void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState) {
    if (FSettings.TermMouse) {
        RequestExit();
        return;
    }
    // A step that would leave the saved range is not taken.
    const TSettingRange xs = SaverSetting(&TSaverSettings::clockX).Range(FSettings);
    const TSettingRange ys = SaverSetting(&TSaverSettings::clockY).Range(FSettings);
    switch (Key) {
    case VK_LEFT:
        if (FSettings.clockX > xs.Min) --FSettings.clockX;
        break;
    case VK_UP:
        if (FSettings.clockY > ys.Min) --FSettings.clockY;
        break;
    case VK_RIGHT:
        if (FSettings.clockX < xs.Max) ++FSettings.clockX;
        break;
    case VK_DOWN:
        if (FSettings.clockY < ys.Max) ++FSettings.clockY;
        break;
    default:
        return;
    }
    // Written whether or not the centre moved, so the stored place is always the one shown.
    if (Key == VK_LEFT || Key == VK_RIGHT) {
        DXClock1->SetXcenter(FSettings.clockX);
        SaveSetting("clockX", FSettings.clockX);
    } else {
        DXClock1->SetYcenter(FSettings.clockY);
        SaveSetting("clockY", FSettings.clockY);
    }
}

void TForm1::FormKeyPress(TObject*, char& Key) {
    if (FSettings.TermMouse) {
        RequestExit();
        return;
    }
    switch (Key) {
    case 27:
        RequestExit();
        break;
    case '+':
        GammaStep(+1);
        break;
    case '-':
        GammaStep(-1);
        break;
    default:
        break;
    }
}

void TForm1::GammaStep(int step) {
    DDgamma1->SetEnabled(true);
    // No gamma ramp on this display: nothing changes and nothing is written.
    if (!DDgamma1->GetEnabled()) return;
    const int level = DDgamma1->GetRGB();
    if (step > 0 && level < 256) DDgamma1->SetRGB(level + 1);
    if (step < 0 && level > 0) DDgamma1->SetRGB(level - 1);
    DDgamma1->SetEnabled(false);
    // Also at a limit, like the clock keys.
    SaveSetting("Gamma", DDgamma1->GetRGB());
}

void TForm1::SaveSetting(const char* Name, int Value) {
    // A full disk or a folder gone read-only must not stop the picture or hold it under a box:
    // the change stays in force for this run, and the user learns once why it was not kept.
    bool stored = false;
    try {
        stored = SetReg1->Write(Name, Value);
    } catch (ERegistryException&) {
    }
    if (stored || FSaveFailureReported) return;
    FSaveFailureReported = true;
    std::fprintf(stderr, "Lunamere: the settings could not be saved (%s): %s\n", Name,
                 SetReg1->GetFailureText().c_str());
    std::fflush(stderr);
}

void TForm1::FormMouseMove(TObject*, TShiftState, int X, int Y) {
    if (FSettings.TermMouse) {
        if (std::abs(X - LastMouseX) > 5 && LastMouseX != 0)
            RequestExit();
        else if (std::abs(Y - LastMouseY) > 5 && LastMouseY != 0)
            RequestExit();
    }
    LastMouseX = X;
    LastMouseY = Y;
}

void TForm1::RequestExit() {
    // A request that arrives while one is handled (from the events the password dialog lets
    // through) is dropped, and so is one after the shutdown: the character event of the very
    // key press that ended the saver arrives after it.
    if (ExitBusy || FShutDown) return;
    ExitBusy = true;
    // An even number of flips in all, so the screen the dialog appears over is the last frame
    // drawn.
    if (!FrameParity) DDmain1->FlipSurfaces();
    ShowCursor(TRUE);
    const bool accepted = VerifyPassword(GetHandle());
    // The window may have been closed meanwhile (a stop signal): the scene has ended then.
    if (FShutDown) {
        ExitBusy = false;
        return;
    }
    if (accepted) {
        ShutdownScene();
    } else {
        if (!DDtimer1->GetEnabled()) DDtimer1->SetEnabled(true);
        ShowCursor(FALSE);
    }
    ExitBusy = false;
}

bool TForm1::VerifyPassword(HWND window) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    GetVersionExA(&info);
    // The NT family checks the password itself, when the desktop is locked.
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) return true;
    // Without the system's password check there is nothing to ask: the saver may end.
    HMODULE library = LoadLibraryA("PASSWORD.CPL");
    if (!library) return true;
    // FARPROC fits no entry point's type; void (*)() is the one every function type casts to.
    auto verify = reinterpret_cast<VerifyScreenSavePwdProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(library, "VerifyScreenSavePwd")));
    if (!verify) {
        FreeLibrary(library);
        return true;
    }
    const BOOL accepted = verify(window);
    FreeLibrary(library);
    return accepted != 0;
}

void TForm1::ShutdownScene() {
    EndScene();
    // 6., 7. The main form: closing it ends the application.
    Close();
}

void TForm1::FormClose(TObject*, TCloseAction&) {
    // Closed by other means than the end request (a stop signal, the window's close box): the
    // same orderly end, without the password check. After a display error everything is closed
    // already and nothing of the system was touched.
    if (!FShutDown && !FDisplayFailed) EndScene();
}

void TForm1::EndScene() {
    FShutDown = true;
    // No frame from now on.
    Application->OnIdle = nullptr;
    // The brightness goes back to normal before the display is given back, so the desktop does
    // not stay dimmed where the ramp outlives the mode.
    DDgamma1->SetEnabled(true);
    if (DDgamma1->GetEnabled()) {
        DDgamma1->SetRGB(256);
        DDgamma1->SetEnabled(false);
    }
    // Timer, sprites, display, in that order.
    CloseScene();
    // The window gets its border back.
    SetBorderStyle(bsSizeable);
    // Whether or not it was started.
    ShockwaveFlash1->Stop();
    // The system is told the screen saver no longer runs.
    UINT previous = 0;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, &previous, 0);
    SetVisible(false);
}
