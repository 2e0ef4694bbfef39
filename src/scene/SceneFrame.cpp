// The two drivers of the picture: the idle handler draws whole frames as fast as the display
// takes flips, and the frame timer advances the water and the stars at the chosen speed. They
// share nothing but the animation counters.
#include "Unit1.h"

namespace {

// The next frame of a strip of `frames` frames, already wrapped, so that a reader on the other
// thread never sees a frame number past the end.
int NextFrame(int frame, int frames) {
    const int next = frame + 1;
    return next > frames - 1 ? 0 : next;
}

} // namespace

void TForm1::ApplicationIdle(TObject*, bool& Done) {
    // After a display error everything is closed and the window is going away: there is nothing
    // left to draw on, and another attempt would only repeat the error box. Wait for messages.
    if (FDisplayFailed) {
        Done = true;
        return;
    }
    // As a hack, the daemon's window may have been resized or taken away since the last frame.
    if (FHostWindow && !FollowHostWindow()) {
        Done = true;
        return;
    }
    // Called again as soon as the queue is empty; keys and the mouse still get through between
    // two frames.
    Done = false;
    FrameParity = !FrameParity;

    DDmain1->ClearBackSurface();
    if (FDisplayFailed) return;
    DDbmp1ground->DrawImage();
    if (FLayout.skyTop.Shown()) DDbmp1skytop->DrawImage();

    const int count = StarCount.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i) {
        Stars[i]->SetNumberFrame(StarPhase[i].load(std::memory_order_relaxed));
        Stars[i]->DrawAni();
    }

    // All three water strips show the same frame.
    const int water = WaterFrame.load(std::memory_order_relaxed);
    DDani1lowwater->SetNumberFrame(water);
    DDani1lowwater->DrawAni();
    DDani1hileft->SetNumberFrame(water);
    DDani1hileft->DrawAni();
    // The far-right strip also fills the horizon at the left edge, behind the silhouette.
    DDani1hiright->SetNumberFrame(water);
    DDani1hiright->SetShowX(FLayout.hiRight.x);
    DDani1hiright->SetShowY(FLayout.hiRight.y);
    DDani1hiright->DrawAni();
    DDani1hiright->SetShowX(FLayout.picture.x);
    DDani1hiright->SetShowY(FLayout.hiRight.y);
    DDani1hiright->DrawAni();
    // Wide and tall screens: the sea goes on to the right and below, with the same frame.
    if (FLayout.seaRight.Shown()) {
        DDani1searight->SetNumberFrame(water);
        DDani1searight->DrawAni();
    }
    if (FLayout.seaBelow.Shown()) {
        DDani1seabelow->SetNumberFrame(water);
        DDani1seabelow->DrawAni();
    }

    DDbmp1ship->DrawImage();
    if (FLayout.rockLeft.Shown()) DDbmp1rockleft->DrawImage();
    DDbmp1mask1->DrawImage();
    if (FSettings.flag_clock) DXClock1->ShowClock();
    DDmain1->FlipSurfaces();
}

void TForm1::DDtimer1Timer(TObject*) {
    // The timer's own thread: counters only, no DirectDraw, no sprite, no window.
    WaterFrame.store(NextFrame(WaterFrame.load(std::memory_order_relaxed), scene::kWaterFrames),
                     std::memory_order_relaxed);
    const int count = StarCount.load(std::memory_order_relaxed);
    for (int i = 0; i < count; ++i)
        StarPhase[i].store(
            NextFrame(StarPhase[i].load(std::memory_order_relaxed), scene::kStarFrames),
            std::memory_order_relaxed);
}
