// Forms: top-level windows of the class library, with their key, mouse and close events. A form's
// window is created the first time its handle is needed (or when it is shown); the application's
// message loop (vcl_application.h) delivers the events.
#pragma once

#include "platform/vcl/vcl_core.h"
#include "platform/vcl/vcl_property.h"
#include "winuser_keys.h"
#include "wintypes.h"

#include <functional>

// Which modifier keys and mouse buttons were down when an event happened.
enum TShiftStateValue { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
class TShiftState {
  public:
    TShiftState() = default;
    TShiftState& operator<<(TShiftStateValue v) {
        bits_ |= 1u << v;
        return *this;
    }
    TShiftState& operator>>(TShiftStateValue v) {
        bits_ &= ~(1u << v);
        return *this;
    }
    bool Contains(TShiftStateValue v) const { return (bits_ >> v) & 1u; }
    bool Empty() const { return bits_ == 0; }
    bool operator==(const TShiftState&) const = default;

  private:
    unsigned bits_ = 0;
};

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

constexpr TColor clBtnFace = static_cast<TColor>(0xF0F0F0);

class TForm : public TComponent {
  public:
    explicit TForm(TComponent* owner = nullptr);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // Runs OnCreate, as the class library does once a form is fully constructed (CreateForm calls
    // it). An exception from the handler is shown by Application->HandleException and the form
    // stays created.
    virtual void AfterConstruction();

    // The window handle, creating the (hidden) window when it does not exist yet. Null when no
    // window can be made (no display).
    HWND GetHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Asks OnClose what to do (hide, by default). The application's main form is not hidden: its
    // closing ends the application.
    void Close();

    bool GetVisible() const;
    void SetVisible(bool value);
    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    AnsiString GetCaption() const { return FCaption; }
    void SetCaption(AnsiString value);
    int GetLeft() const;
    void SetLeft(int value);
    int GetTop() const;
    void SetTop(int value);
    int GetWidth() const;
    void SetWidth(int value);
    int GetHeight() const;
    void SetHeight(int value);

    TProperty<TForm, bool, &TForm::GetVisible, &TForm::SetVisible> Visible{this};
    TProperty<TForm, TFormBorderStyle, &TForm::GetBorderStyle, &TForm::SetBorderStyle> BorderStyle{
        this};
    TProperty<TForm, AnsiString, &TForm::GetCaption, &TForm::SetCaption> Caption{this};
    TProperty<TForm, int, &TForm::GetLeft, &TForm::SetLeft> Left{this};
    TProperty<TForm, int, &TForm::GetTop, &TForm::SetTop> Top{this};
    TProperty<TForm, int, &TForm::GetWidth, &TForm::SetWidth> Width{this};
    TProperty<TForm, int, &TForm::GetHeight, &TForm::SetHeight> Height{this};
    TReadProperty<TForm, HWND, &TForm::GetHandle> Handle{this};
    // The background colour of the client area. Kept for the form's owner; nothing is painted
    // with it, since every form here draws its whole client area itself.
    TColor Color = clBtnFace;

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseMoveEvent OnMouseMove;

    // Raise the events, as the message loop does for the form's window.
    void DoKeyDown(WORD& key, TShiftState shift);
    void DoKeyUp(WORD& key, TShiftState shift);
    void DoKeyPress(char& key);
    void DoMouseMove(TShiftState shift, int x, int y);

  protected:
    HWND FHandle = nullptr;

  private:
    void ApplyBorder();

    bool FVisible = false;
    TFormBorderStyle FBorderStyle = bsSizeable;
    AnsiString FCaption;
    int FLeft = 0, FTop = 0, FWidth = 640, FHeight = 480;
};

namespace vcl_detail {
// The form whose window has the given handle, or null.
TForm* FormOfHandle(HWND handle);
// The form that receives keys when the platform names no window: the main form when it is
// visible, otherwise the first visible form.
TForm* KeyboardForm();
} // namespace vcl_detail
