// Preview mode: paints the preview picture once into a window of the desktop's saver settings,
// given by its handle, and ends. No window of our own is made and the application object is not
// initialised.
#include "SaverModes.h"

#include "gdi.h"
#include "platform/crt/stop_signals.h"
#include "platform/vcl/vcl_forms.h"
#include "platform/vcl/vcl_graphics.h"
#include "platform/vcl/vcl_sysutils.h"
#include "winsys.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

namespace {

// How often to look whether the window has been shown, and for how long at most: a preview
// window that never shows (or a handle that is no window) must not keep the process alive.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kGiveUpAfter = std::chrono::seconds(30);

// Draws the built-in preview picture unscaled with its top-left corner at (0, 0) of the context.
void DrawPreviewPicture(HDC dc) {
    const auto canvas = std::make_unique<TCanvas>();
    canvas->SetHandle(dc);
    const auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromResourceName(HInstance, "PREV_BITMAP");
    canvas->Draw(0, 0, bitmap.get());
}

} // namespace

int RunPreviewMode(const AnsiString& windowHandle) {
    HWND window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(StrToInt(windowHandle)));
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    while (!IsWindowVisible(window)) {
        // The preview may be closed before it was ever shown: then there is nothing to paint.
        if (!IsWindow(window) || std::chrono::steady_clock::now() >= giveUp ||
            stopsignals::Requested())
            return 0;
        Application->ProcessMessages();
        std::this_thread::sleep_for(kPollInterval);
    }
    HDC dc = GetDC(window);
    if (!dc) return 0; // gone between the two questions
    // The context goes back to the window also when the picture cannot be drawn.
    struct Releaser {
        HWND window;
        HDC dc;
        ~Releaser() { ReleaseDC(window, dc); }
    } releaser{window, dc};
    DrawPreviewPicture(dc);
    return 0;
}
