// TDDbmp: the bitmap sprite. Turns its picture into an off-screen surface once (CreateSurface) and
// copies it onto the display device's back buffer every frame, whole (DrawImage) or one band of
// rows of a strip (DrawAni), optionally through the colour of its top-left pixel as a source key.
// BltFast does not clip, so the sprite cuts its source rectangle to the screen itself.
#pragma once

#include "DDsprite.h"

class TDDbmp : public TDDsprite {
  public:
    explicit TDDbmp(TComponent* Owner);
    // Releases the surface (no event, no text); the picture goes with the base.
    ~TDDbmp() override;
    TDDbmp(const TDDbmp&) = delete;
    TDDbmp& operator=(const TDDbmp&) = delete;

    void CreateSurface();
    void CloseSurface();
    void DrawImage();
    void DrawAni();
    void DrawImageFunc();
    void DDSetColorKey(IDirectDrawSurface7* pdds, DWORD dwColor);
    DWORD DDColorMatch(IDirectDrawSurface7* pdds, DWORD dwColor);

    void SetTransparency(bool Value);

  private:
    // Reports a failure: the text, then (when `release`) the surface goes, then OnError.
    void Fail(const char* text, bool release);

    IDirectDrawSurface7* FpSurface = nullptr; // owned
};
