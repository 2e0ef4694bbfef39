#include "platform/vcl/vcl_forms.h"

#include "platform/backend/sdl/sdl_video.h"
#include "platform/vcl/vcl_application.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace {
// Every live form, in creation order: the message loop finds a window's form here. Never
// destroyed, so that a form freed late in the program's exit can still take itself out.
std::vector<TForm*>& Forms() {
    static auto* forms = new std::vector<TForm*>;
    return *forms;
}
} // namespace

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
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle)) SDL_DestroyWindow(w);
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
    if (!sdlvideo::Init()) return nullptr;
    SDL_Window* w = SDL_CreateWindow(FCaption.c_str(), FLeft, FTop, std::max(FWidth, 1),
                                     std::max(FHeight, 1), SDL_WINDOW_HIDDEN);
    if (!w) return nullptr;
    FHandle = sdlvideo::HandleOf(w);
    ApplyBorder();
    return FHandle;
}

void TForm::ApplyBorder() {
    SDL_Window* w = sdlvideo::WindowOf(FHandle);
    if (!w) return;
    SDL_SetWindowBordered(w, FBorderStyle == bsNone ? SDL_FALSE : SDL_TRUE);
    const bool sizeable = FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin;
    SDL_SetWindowResizable(w, sizeable ? SDL_TRUE : SDL_FALSE);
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
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle))
        return (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) != 0;
    return FVisible;
}

void TForm::SetVisible(bool value) {
    FVisible = value;
    SDL_Window* w = value ? sdlvideo::WindowOf(GetHandle()) : sdlvideo::WindowOf(FHandle);
    if (!w) return;
    if (value)
        SDL_ShowWindow(w);
    else
        SDL_HideWindow(w);
}

void TForm::SetBorderStyle(TFormBorderStyle value) {
    FBorderStyle = value;
    ApplyBorder();
}

void TForm::SetCaption(AnsiString value) {
    FCaption = std::move(value);
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle)) SDL_SetWindowTitle(w, FCaption.c_str());
}

int TForm::GetLeft() const {
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle)) {
        int x = 0;
        SDL_GetWindowPosition(w, &x, nullptr);
        return x;
    }
    return FLeft;
}

int TForm::GetTop() const {
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle)) {
        int y = 0;
        SDL_GetWindowPosition(w, nullptr, &y);
        return y;
    }
    return FTop;
}

int TForm::GetWidth() const {
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle)) {
        int width = 0;
        SDL_GetWindowSize(w, &width, nullptr);
        return width;
    }
    return FWidth;
}

int TForm::GetHeight() const {
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle)) {
        int height = 0;
        SDL_GetWindowSize(w, nullptr, &height);
        return height;
    }
    return FHeight;
}

void TForm::SetLeft(int value) {
    FLeft = value;
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle)) SDL_SetWindowPosition(w, FLeft, GetTop());
}

void TForm::SetTop(int value) {
    FTop = value;
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle)) SDL_SetWindowPosition(w, GetLeft(), FTop);
}

void TForm::SetWidth(int value) {
    FWidth = value;
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle))
        SDL_SetWindowSize(w, std::max(FWidth, 1), std::max(GetHeight(), 1));
}

void TForm::SetHeight(int value) {
    FHeight = value;
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle))
        SDL_SetWindowSize(w, std::max(GetWidth(), 1), std::max(FHeight, 1));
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
