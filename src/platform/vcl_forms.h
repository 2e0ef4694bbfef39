// Forms: top-level windows of the class library. A form's window is created the first time its
// handle is needed.
#pragma once

#include "vcl_core.h"
#include "wintypes.h"

class TForm : public TComponent {
  public:
    explicit TForm(TComponent* owner = nullptr);
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // The window handle, creating the (hidden) window when it does not exist yet. Null when no
    // window can be made (no display).
    HWND GetHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }

  protected:
    HWND FHandle = nullptr;
};
