#include "DDsprite.h"

TDDsprite::TDDsprite(TComponent* Owner) : TCustomControl(Owner), FBitmap(new TBitmap) {
    SetBounds(GetLeft(), GetTop(), 40, 40);
}

TDDsprite::~TDDsprite() {
    delete FBitmap;
}

void TDDsprite::SetBitmap(TBitmap* Value) {
    if (!Value) return;
    Invalidate();
    FBitmap->Assign(Value);
}

void TDDsprite::Paint() {
    GetCanvas()->Draw(0, 0, FBitmap);
}
