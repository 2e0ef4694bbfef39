// The other monitors while the saver runs full screen on one: each is covered by a black,
// borderless window of ours, so that nothing of the desktop shows there. Their input is the
// saver's like the primary's (the message loop hands events of windows that belong to no form to
// the main form).
#pragma once

#include <memory>
#include <vector>

struct SDL_Window;

namespace sdlvideo {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The monitors the saver can use, as the display backend lists them: RandR monitors on X11 (the
// primary first), or SDL's own displays elsewhere.
std::vector<ScreenRect> MonitorRects();

class MonitorCovers {
  public:
    explicit MonitorCovers(const std::vector<ScreenRect>& monitors);
    ~MonitorCovers();
    MonitorCovers(const MonitorCovers&) = delete;
    MonitorCovers& operator=(const MonitorCovers&) = delete;

  private:
    std::vector<SDL_Window*> windows_;
};

} // namespace sdlvideo
