// The application object: the program's forms, its message loop with the idle event, and the
// standard box for exceptions. `Application` is the one instance, as in the class library.
#pragma once

#include "platform/vcl/vcl_core.h"
#include "platform/vcl/vcl_forms.h"
#include "platform/vcl/vcl_property.h"

#include <exception>
#include <functional>
#include <new>
#include <vector>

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
    // The standard error box: the exception's message (a full stop added unless it ends in one
    // or another punctuation mark), captioned with Title.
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
    std::vector<TForm*> FForms;
};

extern TApplication* Application;

// Frees the application's forms before the program ends, while the platform is still up.
void DoneApplication();
