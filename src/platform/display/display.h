// The seam between the software DirectDraw and whatever shows its frames: the list of displays
// with their desktop modes, and a presenter per opened full-screen mode. The program installs the
// SDL backend at start; tests install the memory backend (memory_display.h).
#pragma once

#include "wintypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DDGAMMARAMP;

struct DisplaySize {
    int width = 0;
    int height = 0;
    bool operator==(const DisplaySize&) const = default;
};

struct DisplayDesc {
    std::string name; // what the enumeration reports as the device description
    int width = 0;    // the desktop's current mode on this display
    int height = 0;
    int bitsPerPixel = 32;
    int refreshHz = 60;             // 0 when the display does not say
    std::vector<DisplaySize> sizes; // sizes the display itself lists
};

// One flipped frame, in the surface's own pixel format. `gamma` is null for the identity ramp.
// `changed` lists the only rectangles where it differs from the frame presented before it
// (`changedCount` of them, none when the frame is the same); null when the whole frame is to be
// shown. A presenter may always show more than what changed.
struct PresentedFrame {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bitsPerPixel = 0;
    const DDGAMMARAMP* gamma = nullptr;
    const RECT* changed = nullptr;
    int changedCount = 0;
};

// Shows the frames of one open display mode on one display. Present blocks until the frame is
// on its way to the screen (vertical sync, or a paced sleep), even when nothing changed; it never
// busy-waits.
class IPresenter {
  public:
    virtual ~IPresenter() = default;
    virtual void Present(const PresentedFrame& frame) = 0;
};

class IDisplayBackend {
  public:
    virtual ~IDisplayBackend() = default;
    // Empty when there is no display to draw on (no X server, for instance).
    virtual std::vector<DisplayDesc> Displays() = 0;
    // Takes `window` to full screen on display `display` in the given mode; null on failure.
    virtual std::unique_ptr<IPresenter> OpenPresenter(int display, HWND window, int width,
                                                      int height, int bitsPerPixel) = 0;
    // Whether presenters of this backend apply a gamma ramp.
    virtual bool SupportsGamma() { return true; }
};

// The backend in use: the one installed at start (the program's SDL backend, a hack's host window,
// a test's memory display), or one without any display until then.
IDisplayBackend& GetDisplayBackend();
// Installs a backend; nullptr goes back to none. The caller keeps ownership.
void SetDisplayBackend(IDisplayBackend* backend);

// The display modes that can be opened on a display: depth 16, 24 or 32, and a size the display
// lists, one of 800x600, 1024x768, 1152x864, 1280x1024 that fits the desktop, or the desktop's own.
std::vector<DisplaySize> OpenableSizes(const DisplayDesc& display);
bool IsOpenableMode(const DisplayDesc& display, int width, int height, int bitsPerPixel);
