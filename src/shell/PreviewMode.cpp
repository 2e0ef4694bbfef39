// Preview mode: paints the preview picture once into a window of the desktop's saver settings,
// given by its handle, and ends. No window of our own is made and the application object is not
// initialised.
#include "PreviewPicture.h"
#include "SaverModes.h"

#include "gdi.h"
#include "platform/vcl/vcl_sysutils.h"
#include "winsys.h"

#include <cstdint>

int RunPreviewMode(const AnsiString& windowHandle) {
    HWND window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(StrToInt(windowHandle)));
    if (!WaitUntilPreviewShown(window)) return 0;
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
