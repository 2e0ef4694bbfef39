// TForm1: the window of run mode. It owns the display device and every component of the seaside
// picture, puts the saved settings in force, builds the scene once for the mode it opened, draws
// it whenever the application is idle, lets the frame timer move the water and the stars, and
// ends on the keys or the mouse as the settings say.
//
// The work is split by job: Unit1.cpp creates and closes the scene, SceneAssembly.cpp builds the
// sprites, SceneFrame.cpp draws frames and advances the animation, SceneInput.cpp handles input
// and the orderly end.
#pragma once

#include "ddraw/DDani.h"
#include "ddraw/DDbmp.h"
#include "ddraw/DDgamma.h"
#include "ddraw/DDmain.h"
#include "ddraw/DDtimer.h"
#include "ddraw/DXClock.h"
#include "platform/vcl/vcl_controls.h"
#include "platform/vcl/vcl_forms.h"
#include "platform/vcl/vcl_graphics.h"
#include "wintypes.h"
#include "scene/SceneLayout.h"
#include "scene/SceneRun.h"
#include "settings/SaverSettings.h"
#include "settings/SetReg.h"
#include "sound/ShockwaveFlash.h"

#include <array>
#include <atomic>
#include <memory>

class TForm1 : public TForm {
  public:
    // Makes the window's components and loads the pictures stored with it; the application's
    // CreateForm then runs FormCreate (OnCreate), which opens the display and starts the scene.
    explicit TForm1(TComponent* Owner);
    // Stops the timer and gives back everything DirectDraw holds, should the scene not have been
    // shut down in order.
    ~TForm1() override;

    // Components of the window.
    std::unique_ptr<TDDmain> DDmain1;
    std::unique_ptr<TDXClock> DXClock1;
    std::unique_ptr<TDDtimer> DDtimer1;
    std::unique_ptr<TDDgamma> DDgamma1;
    std::unique_ptr<TSetReg> SetReg1;
    // The picture carriers: compressed pictures stored with the window, never shown.
    std::unique_ptr<TImage> Image1ground;
    std::unique_ptr<TImage> Image1lowwater;
    std::unique_ptr<TImage> Image1hileft;
    std::unique_ptr<TImage> Image1hiright;
    std::unique_ptr<TImage> Image1stars;
    std::unique_ptr<TImage> Image2stars;
    std::unique_ptr<TImage> Image3stars;
    std::unique_ptr<TImage> Image4stars;
    std::unique_ptr<TImage> Image5stars;
    std::unique_ptr<TImage> Image6stars;
    // The pictures that continue the world on wide and tall screens.
    std::unique_ptr<TImage> Image1groundwide;
    std::unique_ptr<TImage> Image1searight;
    std::unique_ptr<TImage> Image1skytop;
    std::unique_ptr<TImage> Image1rockleft;
    std::unique_ptr<TImage> Image1seabelow;
    // The six sprites of the window.
    std::unique_ptr<TDDbmp> DDbmp1ground;
    std::unique_ptr<TDDani> DDani1lowwater;
    std::unique_ptr<TDDani> DDani1hileft;
    std::unique_ptr<TDDani> DDani1hiright;
    std::unique_ptr<TDDbmp> DDbmp1mask1;
    std::unique_ptr<TDDbmp> DDbmp1ship;
    // Their sprites, built only where the screen shows them: the rock left of the picture, the
    // sea right of and below it, the sky above it.
    std::unique_ptr<TDDbmp> DDbmp1rockleft;
    std::unique_ptr<TDDani> DDani1searight;
    std::unique_ptr<TDDbmp> DDbmp1skytop;
    std::unique_ptr<TDDani> DDani1seabelow;
    std::unique_ptr<TShockwaveFlash> ShockwaveFlash1;

    // Event handlers.
    void FormCreate(TObject* Sender);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void DDmain1Error(TObject* Sender);
    void ApplicationIdle(TObject* Sender, bool& Done);
    // Runs on the frame timer's own thread.
    void DDtimer1Timer(TObject* Sender);

    // Read-only views of the scene's state.
    const TSaverSettings& Settings() const { return FSettings; }
    int GetStarCount() const { return StarCount.load(std::memory_order_relaxed); }
    TDDani* GetStar(int i) const { return Stars[i].get(); }
    int GetStarPhase(int i) const { return StarPhase[i].load(std::memory_order_relaxed); }
    int GetWaterFrame() const { return WaterFrame.load(std::memory_order_relaxed); }
    bool GetExitBusy() const { return ExitBusy; }
    bool GetFrameParity() const { return FrameParity; }
    const scene::SceneLayout& GetLayout() const { return FLayout; }

  private:
    std::unique_ptr<TImage> JpegCarrier(const char* name);
    std::unique_ptr<TImage> BitmapCarrier(const char* name);
    void LoadSettings();
    void BuildSprites();
    void LoadJpegPicture(TImage* carrier, TDDbmp* sprite);
    void LoadJpegPicture(TImage* carrier, TDDani* sprite);
    void BuildExtensions();
    TImage* StarCarrier(int kind) const;
    void StopCreation();
    bool OpenDisplay();
    void ApplyGamma();
    bool FollowHostWindow();
    void CloseScene();
    void GammaStep(int step);
    void SaveSetting(const char* Name, int Value);
    void RequestExit();
    bool VerifyPassword(HWND window);
    void ShutdownScene();
    void EndScene();

    bool ExitBusy = false;
    bool FrameParity = false;
    // Written only by the timer thread once it runs, read by the user-interface thread: each
    // advance stores the already wrapped value.
    std::atomic<int> WaterFrame{0};
    TSaverSettings FSettings{};
    std::atomic<int> StarCount{0};
    std::array<std::unique_ptr<TDDani>, scene::kStarSlots> Stars{};
    std::array<std::atomic<int>, scene::kStarSlots> StarPhase{};

    // The placements for the mode actually opened, computed once by the assembly.
    scene::SceneLayout FLayout{};
    // A display error has been reported and everything closed: no more frames, no more creation
    // steps, so the user sees the one box of that error.
    bool FDisplayFailed = false;
    // The orderly end has run: the display is closed for good.
    bool FShutDown = false;
    // A failed save has been reported on standard error; the next ones are not.
    bool FSaveFailureReported = false;
    // As a hack: the daemon's window, which is the display; null in run mode.
    HWND FHostWindow = nullptr;
};

namespace scene_testing {
// Forgets the previous mouse position, as at program start.
void ResetLastMouse();
} // namespace scene_testing
