// Controls of the class library as far as the components and the scene's hidden picture holders
// use them: a place and size on a parent, and for custom controls a canvas and a Paint operation.
// Nothing here makes a window: the saver draws through DirectDraw, and controls placed on a form
// are never seen. A custom control paints into pixels of its own size, so its look can be checked.
#pragma once

#include "platform/vcl/vcl_graphics.h"

#include <memory>

class TControl : public TComponent {
  public:
    explicit TControl(TComponent* AOwner) : TComponent(AOwner) {}

    TComponent* GetParent() const { return FParent; }
    virtual void SetParent(TComponent* AParent) { FParent = AParent; }
    int GetLeft() const { return FLeft; }
    void SetLeft(int Value) { FLeft = Value; }
    int GetTop() const { return FTop; }
    void SetTop(int Value) { FTop = Value; }
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // Asks for the control to be painted again.
    virtual void Invalidate() {}

  private:
    TComponent* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
};

class TGraphicControl : public TControl {
  public:
    using TControl::TControl;
};

// A control that draws itself on its canvas in Paint.
class TCustomControl : public TControl {
  public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Marks the control for painting; Update paints a marked control, Repaint paints at once.
    void Invalidate() override { FInvalid = true; }
    void Update();
    void Repaint();
    bool GetInvalid() const { return FInvalid; }
    // The control's own pixels, Width x Height.
    TCanvas* GetCanvas() { return FImage->GetCanvas(); }

  protected:
    virtual void Paint() {}

  private:
    std::unique_ptr<TBitmap> FImage;
    bool FInvalid = false;
};

// Holds a picture on a form (Picture); here a carrier that is never shown.
class TImage : public TGraphicControl {
  public:
    explicit TImage(TComponent* AOwner) : TGraphicControl(AOwner) {}
    TPicture* GetPicture() { return &FPicture; }
    void SetPicture(TPicture* Value) { FPicture.Assign(Value); }

  private:
    TPicture FPicture;
};
