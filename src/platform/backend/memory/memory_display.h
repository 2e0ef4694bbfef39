// A display backend without a screen, for tests: a configurable list of displays, and presenters
// that keep the last flipped frame so that tests can read back what the user would see.
#pragma once

#include "platform/display/display.h"

#include <mutex>

class MemoryDisplayBackend final : public IDisplayBackend {
  public:
    // One 1024x768 display at 32 bits, with gamma support, unless told otherwise.
    MemoryDisplayBackend();

    std::vector<DisplayDesc> displays;
    bool gammaSupported = true;
    bool refuseOpen = false; // OpenPresenter fails
    // After each frame that came as changed rectangles, compare the picture kept with the whole
    // frame: Mismatches counts the frames where they differ.
    bool checkPartialFrames = false;

    std::vector<DisplayDesc> Displays() override { return displays; }
    std::unique_ptr<IPresenter> OpenPresenter(int display, HWND window, int width, int height,
                                              int bitsPerPixel) override;
    bool SupportsGamma() override { return gammaSupported; }

    // What was last presented.
    int FramesPresented() const;
    // Whether the last frame came whole, and if not, the rectangles it said had changed.
    bool LastWasWhole() const;
    int PartialFrames() const;   // frames that came as changed rectangles
    int UnchangedFrames() const; // of those, frames with none
    int Mismatches() const;
    std::vector<RECT> LastChanged() const;
    int OpenCount() const { return opens_; }
    bool IsOpen() const { return open_ > 0; }
    int Width() const;
    int Height() const;
    int BitsPerPixel() const;
    // The colour shown at (x, y) of the last frame, with its gamma ramp applied.
    COLORREF ShownPixel(int x, int y) const;
    // The raw stored value at (x, y) of the last frame.
    DWORD RawPixel(int x, int y) const;

  private:
    friend class MemoryPresenter;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 0, height_ = 0, pitch_ = 0, bpp_ = 0;
    bool hasGamma_ = false;
    std::vector<WORD> ramp_; // 768 entries when hasGamma_
    int frames_ = 0;
    bool lastWhole_ = false;
    int partialFrames_ = 0, unchangedFrames_ = 0, mismatches_ = 0;
    std::vector<RECT> lastChanged_;
    int opens_ = 0;
    int open_ = 0;
};
