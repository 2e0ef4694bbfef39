// TApplication on Windows: the thread's message queue is the event queue. Run dispatches what is
// pending, runs OnIdle when the queue is empty and waits with WaitMessage only when the handler
// leaves Done true.
#include "platform/crt/stop_signals.h"
#include "platform/vcl/vcl_application.h"

#include <exception>
#include <filesystem>

namespace {

// The class library's default title: the executable's file name without its extension.
AnsiString DefaultTitle() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return "Lunamere";
    const auto stem = std::filesystem::path(path).stem().string();
    return stem.empty() ? AnsiString("Lunamere") : stem;
}

TApplication gApplication;

// The thread running the message loop, for a stop request arriving on another thread.
DWORD gLoopThread = 0;

void PostQuit() {
    if (gLoopThread) PostThreadMessageA(gLoopThread, WM_QUIT, 0, 0);
}

} // namespace

TApplication* Application = &gApplication;

TApplication::TApplication() : TComponent(nullptr), Title(DefaultTitle()) {}

TApplication::~TApplication() {
    DestroyForms();
}

void TApplication::Initialize() {
    gLoopThread = GetCurrentThreadId();
    static bool listening = false;
    if (!listening) {
        listening = true;
        stopsignals::AddListener(PostQuit);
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
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // A stop request: the main form closes as if the user had closed it.
            if (FMainForm) FMainForm->Close();
            Terminate();
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        return;
    }
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    if (!done || FTerminated) return;
    WaitMessage();
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the loop that owns the queue.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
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
