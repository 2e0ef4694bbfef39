// Forms and the application, one unit as in the class library: top-level windows with their key,
// mouse and close events, and the application object that makes them, runs the message loop that
// delivers their events, and shows the exceptions their handlers throw. A form's window is created
// the first time its handle is needed (or when it is shown).
#pragma once

#include "platform/vcl/vcl_core.h"
#include "platform/vcl/vcl_property.h"
#include "winuser_keys.h"
#include "wintypes.h"

#include <exception>
#include <functional>
#include <new>
#include <vector>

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
    friend class TApplication;
    void ApplyBorder();

    bool FOwnedByApplication = false; // made by CreateForm: the application frees it

    bool FVisible = false;
    TFormBorderStyle FBorderStyle = bsSizeable;
    AnsiString FCaption;
    int FLeft = 0, FTop = 0, FWidth = 640, FHeight = 480;
};

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, Exception* E)>;

class TApplication : public TComponent {
  public:
    TApplication();
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Connects to the display's event queue.
    void Initialize();

    // Creates a form owned by the application. `reference` is set before the form's constructor
    // runs, so that the form's own handlers can already reach it through it; the first form made
    // becomes the main form once its construction (and OnCreate) has finished.
    template <class T> void CreateForm(T*& reference) {
        void* memory = ::operator new(sizeof(T));
        reference = static_cast<T*>(memory);
        T* form = nullptr;
        try {
            form = ::new (memory) T(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        form->AfterConstruction();
        Adopt(form);
    }

    // Shows the main form and runs the message loop until Terminate: pending events are
    // dispatched to the forms; whenever none is pending, OnIdle runs with Done = true, and the
    // loop waits for the next event only when the handler leaves Done true (false means "call me
    // again as soon as the queue is empty"). An exception escaping a handler is shown with
    // HandleException and the loop goes on. Returns at once when there is no main form.
    void Run();
    // Dispatches every pending event without waiting and without running OnIdle.
    void ProcessMessages();
    // The standard error box: the exception's message, captioned with Title. As in the class
    // library, a full stop is added when the message's last character sorts after '.' (a letter
    // or a digit, but also '?' or ':'); none after '.', '!', ')' or a quote, none to an empty one.
    void ShowException(Exception* E);
    // For use inside a catch block: passes the exception being handled to OnException, or shows
    // it with ShowException.
    void HandleException(TObject* Sender);
    // Ends Run after the event being handled.
    void Terminate() { FTerminated = true; }

    TForm* GetMainForm() const { return FMainForm; }
    bool GetTerminated() const { return FTerminated; }

    TReadProperty<TApplication, TForm*, &TApplication::GetMainForm> MainForm{this};
    TReadProperty<TApplication, bool, &TApplication::GetTerminated> Terminated{this};
    // The caption of the application's boxes; the executable's name until a mode sets it.
    AnsiString Title;
    TIdleEvent OnIdle;
    TExceptionEvent OnException;

    // Frees the forms made by CreateForm, newest first, and puts the application back as it
    // started (no main form, not terminated, no handlers, the default title).
    void DestroyForms();

  private:
    void Adopt(TForm* form);
    void HandleMessage();

    TForm* FMainForm = nullptr;
    bool FTerminated = false;
};

extern TApplication* Application;

// Frees the application's forms before the program ends, while the platform is still up.
void DoneApplication();

namespace vcl_detail {
// The form whose window has the given handle, or null.
TForm* FormOfHandle(HWND handle);
// The form that receives keys when the platform names no window: the main form when it is
// visible, otherwise the first visible form.
TForm* KeyboardForm();
} // namespace vcl_detail
