#include "PreviewPicture.h"

#include "platform/crt/stop_signals.h"
#include "platform/vcl/vcl_forms.h"
#include "platform/vcl/vcl_graphics.h"
#include "winsys.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

// How often to look whether the window has been shown, and for how long at most: a preview
// window that never shows (or a handle that is no window) must not keep the process alive.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kGiveUpAfter = std::chrono::seconds(30);

} // namespace

bool WaitUntilPreviewShown(HWND window) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    while (!IsWindowVisible(window)) {
        // The preview may be closed before it was ever shown: then there is nothing to paint.
        if (!IsWindow(window) || std::chrono::steady_clock::now() >= giveUp ||
            stopsignals::Requested())
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

void DrawPreviewPicture(HDC dc, const std::optional<TRect>& area) {
    const auto canvas = std::make_unique<TCanvas>();
    canvas->SetHandle(dc);
    const auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(HInstance, "PREV_BITMAP");
    if (area)
        canvas->StretchDraw(*area, bitmap.get());
    else
        canvas->Draw(0, 0, bitmap.get());
}
