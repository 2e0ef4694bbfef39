// The program's platform on Linux, installed once at start by the executable: SDL's displays and
// presenters, its windows, events and message boxes, the SDL_ttf font and SDL audio.
#pragma once

namespace sdlbackend {
// Installs every SDL part for the rest of the process; calling it again changes nothing.
void Install();
} // namespace sdlbackend
