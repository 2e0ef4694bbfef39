// The settings dialog on screen: an FLTK window drawn from TForm2's controls. Every user action
// becomes the same model call a test makes (a click, a typed character through the key filter,
// the focus leaving an edit, the mouse released over a video-mode button), and after each one the
// window shows the model's state again. FLTK stays inside this unit's source.
#pragma once

#include <memory>

class TForm2;

class DialogView {
  public:
    // Connects to the display the dialog is shown on; false, with the reason on standard error,
    // when there is none.
    static bool Connect();

    // Builds the window for `form` (not shown yet), once connected.
    explicit DialogView(TForm2& form);
    ~DialogView();
    DialogView(const DialogView&) = delete;
    DialogView& operator=(const DialogView&) = delete;

    // Shows the dialog, centred on the screen, and runs until the form is closed (OK, Cancel, the
    // window's close box).
    void Run();

  private:
    struct Impl;
    static void PollApplication(void* data);
    std::unique_ptr<Impl> impl_;
};
