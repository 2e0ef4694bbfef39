/*
 * Holds the picture both sprites share and draws it into a new surface's context for
 * CreateSurface.
 */
#include "DDsprite.h"

TDDsprite::TDDsprite(TComponent* Owner) : TCustomControl(Owner), FBitmap(new TBitmap) {
    SetBounds(GetLeft(), GetTop(), 40, 40);
}

TDDsprite::~TDDsprite() {
    delete FBitmap;
}

void TDDsprite::SetBitmap(TBitmap* Value) {
    // A null Value is ignored and leaves the picture as it is.
    if (!Value) return;
    Invalidate();
    FBitmap->Assign(Value);
}

void TDDsprite::Paint() {
    GetCanvas()->Draw(0, 0, FBitmap);
}

void TDDsprite::CopyPicture(HDC DC, int Width, int Height, TBitmap* Picture) const {
    if (Picture->GetEmpty()) return;
    if (FStretchQuality == sqNearest) {
        TCanvas canvas;
        canvas.SetHandle(DC);
        canvas.StretchDraw(Rect(0, 0, Width, Height), Picture);
        return;
    }
    HDC src = Picture->GetCanvas()->GetHandle();
    SetStretchBltMode(DC, HALFTONE);
    if (FStretchQuality == sqSmooth) {
        StretchBlt(DC, 0, 0, Width, Height, src, 0, 0, Picture->GetWidth(), Picture->GetHeight(),
                   SRCCOPY);
        return;
    }
    // The key is the picture's top-left pixel. The key-coloured fill covers the whole rectangle,
    // and TransparentBlt then copies all but the key-coloured pixels over it.
    const COLORREF key = GetPixel(src, 0, 0);
    HPEN pen = CreatePen(PS_SOLID, 1, key);
    HBRUSH brush = CreateSolidBrush(key);
    HGDIOBJ oldPen = SelectObject(DC, pen);
    HGDIOBJ oldBrush = SelectObject(DC, brush);
    Rectangle(DC, 0, 0, Width, Height);
    SelectObject(DC, oldPen);
    SelectObject(DC, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    TransparentBlt(DC, 0, 0, Width, Height, src, 0, 0, Picture->GetWidth(), Picture->GetHeight(),
                   key);
}
