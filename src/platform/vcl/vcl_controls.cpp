/*
 * Keeps control sizes at zero or more and keeps a custom control's bitmap the control's size,
 * marking the control for painting when that size changes.
 */
#include "platform/vcl/vcl_controls.h"

#include <algorithm>

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = std::max(AWidth, 0);
    FHeight = std::max(AHeight, 0);
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TControl(AOwner), FImage(std::make_unique<TBitmap>()) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (GetWidth() != FImage->GetWidth() || GetHeight() != FImage->GetHeight()) {
        FImage->SetSize(GetWidth(), GetHeight());
        Invalidate();
    }
}

void TCustomControl::Update() {
    if (FInvalid) Repaint();
}

void TCustomControl::Repaint() {
    // The mark is cleared before Paint, so an Invalidate made during Paint stays set.
    FInvalid = false;
    Paint();
}
