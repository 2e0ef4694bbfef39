// The settings dialog on screen: an FLTK window drawn from TForm2's controls. Every user action
// becomes the same model call a test makes (a click, a typed character through the key filter,
// the focus leaving an edit, the mouse released over a video-mode button), and after each one the
// window shows the model's state again. FLTK stays inside this unit's source.
#pragma once

#include <memory>

class TForm2;

class DialogView {
  public:
    // Builds the window for `form` (not shown yet). Needs a display: false from Open otherwise.
    explicit DialogView(TForm2& form);
    ~DialogView();
    DialogView(const DialogView&) = delete;
    DialogView& operator=(const DialogView&) = delete;

    // Connects to the display and builds the window; false, with the reason on standard error,
    // when there is no display.
    bool Open();
    // Shows the dialog, centred on the screen, and runs until the form is closed (OK, Cancel, the
    // window's close box).
    void Run();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
