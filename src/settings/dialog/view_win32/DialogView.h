// The settings dialog on Windows: a window of the system's own controls (buttons, check boxes,
// radio buttons, a tab control, a track bar, edits) made in code from TForm2's controls. As in the
// dialog's other view, every user action becomes the same model call a test makes (a click, a
// typed character through the key filter, the focus leaving an edit, a mouse button released over
// a video-mode button), and after each one the window shows the model's state again. The colour
// dialog is the system's (ChooseColorA); the links open through the shell (the model's
// ShellExecuteA).
#pragma once

#include "wintypes.h"

#include <memory>

class TForm2;

class DialogView {
  public:
    // Registers the dialog's window classes and the common controls; false, with a box saying
    // why, when they cannot be had.
    static bool Connect();

    // Builds the window for `form` (not shown yet), owned by `owner` when that is a window (the
    // desktop's settings dialog that started us), else a window of its own.
    DialogView(TForm2& form, HWND owner);
    ~DialogView();
    DialogView(const DialogView&) = delete;
    DialogView& operator=(const DialogView&) = delete;

    // Shows the dialog, centred on the screen, and runs until the form is closed (OK, Cancel, the
    // window's close box). The owner cannot be used meanwhile, as with any modal dialog.
    void Run();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
