/*
 * Creates a form's window on first request as a hidden, borderless 1 by 1 SDL window, and destroys
 * it with the form; when video cannot start, null is returned and a later call tries again.
 */
#include "vcl_forms.h"

#include "sdl_video.h"

#include <SDL.h>

TForm::TForm(TComponent* owner) : TComponent(owner) {}

TForm::~TForm() {
    if (SDL_Window* w = sdlvideo::WindowOf(FHandle)) SDL_DestroyWindow(w);
}

HWND TForm::GetHandle() {
    if (FHandle) return FHandle;
    if (!sdlvideo::Init()) return nullptr;
    SDL_Window* w = SDL_CreateWindow("Lunamere", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    FHandle = sdlvideo::HandleOf(w);
    return FHandle;
}
