// A small full-screen program on the platform layer, for the end-to-end tests: a form that opens
// the display device in the given mode, draws black frames with the frame-rate line from the
// application's idle handler, and logs its key, character and mouse events on standard output.
// Esc closes it.
//   scene_probe <width> <height> <bpp> [--wait-when-idle] [--saver-running]
#include "ddraw/DDmain.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/vcl/vcl_forms.h"
#include "gdi.h"
#include "winsys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Set by main from the command line before the form exists; FormCreate and Idle read them.
int gWidth = 800, gHeight = 600, gBpp = 32;
bool gWaitWhenIdle = false, gSaverRunning = false;
} // namespace

class TProbeForm : public TForm {
  public:
    // Each handler prints one line per event, which the tests match in order; Esc also closes the
    // main form, and that ends Application->Run in main.
    explicit TProbeForm(TComponent* Owner) : TForm(Owner), DDmain1(this) {
        BorderStyle = bsNone;
        Caption = "Lunamere probe";
        OnCreate = [this](TObject*) { FormCreate(); };
        OnKeyDown = [](TObject*, WORD& Key, TShiftState Shift) {
            std::printf("down %u%s\n", Key, Shift.Contains(ssShift) ? " shift" : "");
            if (Key == VK_ESCAPE) Application->MainForm->Close();
        };
        OnKeyUp = [](TObject*, WORD& Key, TShiftState) { std::printf("up %u\n", Key); };
        OnKeyPress = [](TObject*, char& Key) {
            std::printf("char %d\n", static_cast<unsigned char>(Key));
        };
        OnMouseMove = [](TObject*, TShiftState, int X, int Y) {
            std::printf("move %d %d\n", X, Y);
        };
        DDmain1.OnError = [this](TObject*) {
            std::printf("error %s\n", DDmain1.GetErrorResult().c_str());
        };
    }
    // Switches the display device off before the form goes away.
    ~TProbeForm() override { DDmain1.SetEnabled(false); }

    void FormCreate() {
        Application->OnIdle = [this](TObject*, bool& Done) { Idle(Done); };
        DDmain1.SetWidth(gWidth);
        DDmain1.SetHeight(gHeight);
        DDmain1.SetColorDepth(gBpp);
        DDmain1.SetEnabled(true);
        DDmain1.SetshowFPS(true);
        // Marks a screen saver as running, so that another client cannot grab the keyboard while
        // the probe runs.
        if (gSaverRunning) {
            BOOL previous = FALSE;
            SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, &previous, 0);
        }
        ShowCursor(FALSE);
    }

    void Idle(bool& Done) {
        ++idles;
        // The first 30 idle calls each draw a frame; after that, frames go on only without
        // --wait-when-idle.
        if (frames < 30 || !gWaitWhenIdle) {
            DDmain1.ClearBackSurface();
            DDmain1.FlipSurfaces();
            // After the 30th frame, the probe prints the desktop depth and then "ready", the line
            // the tests wait for.
            if (++frames == 30) {
                HDC screen = GetDC(nullptr);
                std::printf("desktop %d bpp\n", GetDeviceCaps(screen, BITSPIXEL));
                ReleaseDC(nullptr, screen);
                std::printf("ready\n");
            }
        }
        // True only in wait mode after 30 frames, so the loop waits for events; false makes it
        // call the handler again at once.
        Done = gWaitWhenIdle && frames >= 30;
        std::fflush(stdout);
    }

    TDDmain DDmain1;
    int frames = 0;
    // Every idle call counts, including the 30 that drew frames before "ready".
    long idles = 0;
};

int main(int argc, char** argv) {
    // Fewer than three mode arguments ends the probe with exit code 2.
    if (argc < 4) return 2;
    sdlbackend::Install();
    gWidth = std::atoi(argv[1]);
    gHeight = std::atoi(argv[2]);
    gBpp = std::atoi(argv[3]);
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wait-when-idle") == 0) gWaitWhenIdle = true;
        if (std::strcmp(argv[i], "--saver-running") == 0) gSaverRunning = true;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Application->Initialize();
    TProbeForm* form = nullptr;
    Application->CreateForm(form);
    Application->Run();
    // Removes the 30 calls that came before "ready", since each of those drew one frame.
    std::printf("idle calls after ready %ld\n", form->idles - 30);
    DoneApplication();
    return 0;
}
