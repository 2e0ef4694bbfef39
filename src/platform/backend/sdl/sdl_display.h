// The SDL display backend, with the two answers that choose its presenter open to tests: whether
// OpenGL runs on hardware here, and whether a hardware renderer can be made for the window.
#pragma once

#include "platform/display/display.h"

#include <functional>
#include <memory>

struct SDL_Renderer;
struct SDL_Window;

struct SdlPresenterChoice {
    // Empty: ask OpenGL, once per process.
    std::function<bool()> hardwareOpenGl;
    // Empty: SDL_CreateRenderer with vertical sync. Null when no renderer can be made.
    std::function<SDL_Renderer*(SDL_Window*)> createRenderer;
};

std::unique_ptr<IDisplayBackend> CreateSdlDisplayBackend(SdlPresenterChoice choice);
