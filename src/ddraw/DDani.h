// TDDani: the strip animation sprite. Its picture is a vertical strip of equal-height frames;
// CreateSurface cuts it once into one off-screen surface per frame (at most 200), each scaled to
// the frame size when Stretching is on, and DrawAni blits the whole surface of the current frame,
// cut to the screen as TDDbmp does. Each frame is keyed by its own top-left pixel.
#pragma once

#include "DDsprite.h"

class TDDani : public TDDsprite {
  public:
    static constexpr int MaxFrames = 200;

    explicit TDDani(TComponent* Owner);
    // Releases every frame surface; the picture goes with the base.
    ~TDDani() override;
    TDDani(const TDDani&) = delete;
    TDDani& operator=(const TDDani&) = delete;

    // Cuts the picture into frames, replacing every frame surface of an earlier call.
    void CreateSurface();
    void Create1Surface(int i, int width, int height);
    void CloseSurface();
    void DrawAni();
    void DrawImageFunc();
    void DDSetColorKey(IDirectDrawSurface7* pdds, DWORD dwColor, int i);
    DWORD DDColorMatch(IDirectDrawSurface7* pdds, DWORD dwColor);

    void SetTransparency(bool Value);

    // The number of frames the last CreateSurface found (also when it refused them), and the
    // surface of frame i (null when it has none or i is not a frame slot). For the owner's checks.
    int GetCountFrame() const { return FCountFrame; }
    IDirectDrawSurface7* GetFrameSurface(int i) const;

  private:
    // Reports a failure: the text, then frame `slot`'s surface goes (when it is a slot), then
    // OnError.
    void Fail(const char* text, int slot = -1);
    static bool IsSlot(int i) { return i >= 0 && i < MaxFrames; }

    int FCountFrame = 0;
    IDirectDrawSurface7* FpSurface[MaxFrames] = {}; // owned, one per frame
};
