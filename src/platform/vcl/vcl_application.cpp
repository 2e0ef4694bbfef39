#include "platform/vcl/vcl_application.h"

#include "platform/backend/sdl/sdl_video.h"
#include "platform/crt/stop_signals.h"
#include "platform/vcl/vcl_input.h"
#include "winsys.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace {

// The class library's default title: the executable's file name without its extension.
AnsiString DefaultTitle() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.stem().empty()) return "Lunamere";
    return exe.stem().string();
}

TApplication gApplication;

// On the signal watcher's thread: wakes the message loop, which then ends the program in order.
void PostQuit() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

} // namespace

TApplication* Application = &gApplication;

TApplication::TApplication() : TComponent(nullptr), Title(DefaultTitle()) {}

TApplication::~TApplication() {
    DestroyForms();
}

void TApplication::Initialize() {
    // Without a display the event queue still works (the loop then waits on it in vain, which
    // only happens after an error has already been reported).
    if (!sdlvideo::Init()) SDL_InitSubSystem(SDL_INIT_EVENTS);
    static bool listening = false;
    if (!listening) {
        listening = true;
        stopsignals::AddListener(PostQuit);
        // A signal that came before the queue existed has found nothing to wake.
        if (stopsignals::Requested()) PostQuit();
    }
}

void TApplication::Adopt(TForm* form) {
    FForms.push_back(form);
    if (!FMainForm) {
        FMainForm = form;
        form->GetHandle();
    }
}

void TApplication::Run() {
    if (!FMainForm) return;
    FMainForm->Show();
    while (!FTerminated) {
        try {
            HandleMessage();
        } catch (...) {
            HandleException(this);
        }
    }
}

void TApplication::HandleMessage() {
    SDL_Event event;
    if (SDL_PollEvent(&event) == 1) {
        vcl_detail::DispatchEvent(event);
        return;
    }
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    if (!done || FTerminated) return;
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        // No event queue at all (Initialize was never called): nothing can ever arrive, so
        // waiting would hang the program for good. End the loop instead.
        Terminate();
        return;
    }
    if (SDL_WaitEvent(&event) == 1) vcl_detail::DispatchEvent(event);
}

void TApplication::ProcessMessages() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1)
        vcl_detail::DispatchEvent(event);
}

void TApplication::ShowException(Exception* E) {
    if (!E) return;
    AnsiString text = E->Message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    HWND owner = FMainForm && FMainForm->HandleAllocated() ? FMainForm->GetHandle() : nullptr;
    MessageBoxA(owner, text.c_str(), Title.c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(TObject* Sender) {
    const std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        std::rethrow_exception(current);
    } catch (Exception& e) {
        if (OnException)
            OnException(Sender, &e);
        else
            ShowException(&e);
    } catch (const std::exception& e) {
        Exception wrapped(e.what());
        ShowException(&wrapped);
    } catch (...) {
        Exception wrapped("Unknown exception");
        ShowException(&wrapped);
    }
}

void TApplication::DestroyForms() {
    while (!FForms.empty()) {
        TForm* form = FForms.back();
        FForms.pop_back();
        delete form;
    }
    FMainForm = nullptr;
    FTerminated = false;
    OnIdle = nullptr;
    OnException = nullptr;
    Title = DefaultTitle();
}

void DoneApplication() {
    Application->DestroyForms();
}
