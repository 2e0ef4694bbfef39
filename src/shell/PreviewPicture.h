// What every form of preview mode does with the window of the desktop's saver settings it is
// given: wait until that window is shown, and draw the built-in preview picture into it.
#pragma once

#include "platform/vcl/vcl_graphics.h"
#include "wintypes.h"

#include <optional>

// Waits until `window` is visible, letting the application's messages through meanwhile. False
// when there is nothing to paint: the handle is (or stops being) no window, a stop was asked
// for, or the window was not shown within half a minute.
bool WaitUntilPreviewShown(HWND window);

// Draws the built-in preview picture into the device context: scaled into `area`, or unscaled with
// its top-left corner at (0, 0) when no area is given.
void DrawPreviewPicture(HDC dc, const std::optional<TRect>& area = std::nullopt);
