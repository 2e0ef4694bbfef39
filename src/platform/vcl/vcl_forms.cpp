#include "platform/vcl/vcl_forms.h"

#include "platform/crt/stop_signals.h"
#include "platform/display/window_system.h"
#include "platform/vcl/vcl_input.h"
#include "winsys.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// Every live form, in creation order: the message loop finds a window's form here, and the
// application frees the ones it made. Never destroyed, so that a form freed late in the program's
// exit can still take itself out.
std::vector<TForm*>& Forms() {
    static auto* forms = new std::vector<TForm*>;
    return *forms;
}

// The class library's default title: the executable's file name without its extension.
AnsiString DefaultTitle() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.stem().empty()) return "Lunamere";
    return exe.stem().string();
}

// A form's window, while the window system still knows it.
HWND LiveWindow(HWND handle) {
    return handle && GetWindowSystem().IsOwnWindow(handle) ? handle : nullptr;
}

// A form's window's place and size as the window system has them, or none.
bool WindowBounds(HWND handle, RECT& bounds) {
    return handle && GetWindowSystem().GetWindowBounds(handle, bounds);
}

TApplication gApplication;

// On the signal watcher's thread: wakes the message loop, which then ends the program in order.
void PostQuit() {
    GetWindowSystem().PostQuit();
}

} // namespace

TApplication* Application = &gApplication;

namespace vcl_detail {
TForm* FormOfHandle(HWND handle) {
    if (!handle) return nullptr;
    for (TForm* f : Forms())
        if (f->HandleAllocated() && f->GetHandle() == handle) return f;
    return nullptr;
}

TForm* KeyboardForm() {
    TForm* main = Application->MainForm;
    if (main && main->GetVisible()) return main;
    for (TForm* f : Forms())
        if (f->GetVisible()) return f;
    return nullptr;
}
} // namespace vcl_detail

TForm::TForm(TComponent* owner) : TComponent(owner) {
    Forms().push_back(this);
}

TForm::~TForm() {
    auto& forms = Forms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (FHandle) GetWindowSystem().DestroyWindow(FHandle);
}

void TForm::AfterConstruction() {
    if (!OnCreate) return;
    try {
        OnCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

HWND TForm::GetHandle() {
    if (FHandle) return FHandle;
    FHandle = GetWindowSystem().CreateWindow(FCaption, FLeft, FTop, FWidth, FHeight);
    if (!FHandle) return nullptr;
    ApplyBorder();
    return FHandle;
}

void TForm::ApplyBorder() {
    HWND w = LiveWindow(FHandle);
    if (!w) return;
    const bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
    GetWindowSystem().SetWindowBorder(w, FBorderStyle != bsNone, sizeable);
}

void TForm::Close() {
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action == caNone) return;
    if (Application->MainForm == this)
        Application->Terminate();
    else
        Hide(); // a form closed with caFree is hidden too: its owner frees it
}

bool TForm::GetVisible() const {
    if (HWND w = LiveWindow(FHandle)) return GetWindowSystem().WindowVisible(w);
    return FVisible;
}

void TForm::SetVisible(bool value) {
    FVisible = value;
    HWND w = LiveWindow(value ? GetHandle() : FHandle);
    if (w) GetWindowSystem().ShowWindow(w, value);
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    FBorderStyle = value;
    ApplyBorder();
}

void TForm::SetCaption(AnsiString value) {
    FCaption = std::move(value);
    if (HWND w = LiveWindow(FHandle)) GetWindowSystem().SetWindowCaption(w, FCaption);
}

int TForm::GetLeft() const {
    RECT r{};
    return WindowBounds(FHandle, r) ? r.left : FLeft;
}

int TForm::GetTop() const {
    RECT r{};
    return WindowBounds(FHandle, r) ? r.top : FTop;
}

int TForm::GetWidth() const {
    RECT r{};
    return WindowBounds(FHandle, r) ? r.right - r.left : FWidth;
}

int TForm::GetHeight() const {
    RECT r{};
    return WindowBounds(FHandle, r) ? r.bottom - r.top : FHeight;
}

void TForm::SetLeft(int value) {
    FLeft = value;
    if (HWND w = LiveWindow(FHandle)) GetWindowSystem().SetWindowPosition(w, FLeft, GetTop());
}

void TForm::SetTop(int value) {
    FTop = value;
    if (HWND w = LiveWindow(FHandle)) GetWindowSystem().SetWindowPosition(w, GetLeft(), FTop);
}

void TForm::SetWidth(int value) {
    FWidth = value;
    if (HWND w = LiveWindow(FHandle))
        GetWindowSystem().SetWindowSize(w, std::max(FWidth, 1), std::max(GetHeight(), 1));
}

void TForm::SetHeight(int value) {
    FHeight = value;
    if (HWND w = LiveWindow(FHandle))
        GetWindowSystem().SetWindowSize(w, std::max(GetWidth(), 1), std::max(FHeight, 1));
}

void TForm::DoKeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TForm::DoKeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TForm::DoKeyPress(char& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

void TForm::DoMouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

TApplication::TApplication() : TComponent(nullptr), Title(DefaultTitle()) {}

TApplication::~TApplication() {
    DestroyForms();
}

void TApplication::Initialize() {
    GetWindowSystem().StartEvents();
    static bool listening = false;
    if (!listening) {
        listening = true;
        stopsignals::AddListener(PostQuit);
        // A signal that came before the queue existed has found nothing to wake.
        if (stopsignals::Requested()) PostQuit();
    }
}

void TApplication::Adopt(TForm* form) {
    form->FOwnedByApplication = true;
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
    IWindowSystem& windows = GetWindowSystem();
    WindowEvent event;
    if (windows.PollEvent(event)) {
        vcl_detail::DispatchEvent(event);
        return;
    }
    bool done = true;
    if (OnIdle) OnIdle(this, done);
    if (!done || FTerminated) return;
    if (!windows.EventsStarted()) {
        // No event queue at all (Initialize was never called): nothing can ever arrive, so
        // waiting would hang the program for good. End the loop instead.
        Terminate();
        return;
    }
    if (windows.WaitEvent(event)) vcl_detail::DispatchEvent(event);
}

void TApplication::ProcessMessages() {
    IWindowSystem& windows = GetWindowSystem();
    WindowEvent event;
    while (windows.PollEvent(event))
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
    // Newest first; a form's destructor takes it out of the list (and may free forms of its own).
    for (;;) {
        auto& forms = Forms();
        const auto made = std::find_if(forms.rbegin(), forms.rend(),
                                       [](const TForm* f) { return f->FOwnedByApplication; });
        if (made == forms.rend()) break;
        TForm* form = *made;
        form->FOwnedByApplication = false;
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
