/*
 * Keeps the installed display backend, falling back to one with no displays, and works out the
 * modes a display can open. The sizes come from a fixed list, the display's own sizes and its
 * desktop size.
 */
#include "platform/display/display.h"

#include "platform/pixels/pixel_format.h"

#include <algorithm>

namespace {
// No display at all: nothing to list, nothing to open.
class NoDisplayBackend final : public IDisplayBackend {
  public:
    std::vector<DisplayDesc> Displays() override { return {}; }
    std::unique_ptr<IPresenter> OpenPresenter(int, HWND, int, int, int) override {
        return nullptr;
    }
};

NoDisplayBackend gNone;
IDisplayBackend* gInstalled = nullptr;
} // namespace

IDisplayBackend& GetDisplayBackend() {
    return gInstalled ? *gInstalled : gNone;
}

void SetDisplayBackend(IDisplayBackend* backend) { gInstalled = backend; }

std::vector<DisplaySize> OpenableSizes(const DisplayDesc& display) {
    std::vector<DisplaySize> sizes;
    auto add = [&](DisplaySize s) {
        // Zero or negative sizes and duplicates are dropped, so a desktop size that is already
        // listed appears once.
        if (s.width > 0 && s.height > 0 && std::find(sizes.begin(), sizes.end(), s) == sizes.end())
            sizes.push_back(s);
    };
    for (DisplaySize s : {DisplaySize{800, 600}, DisplaySize{1024, 768}, DisplaySize{1152, 864},
                          DisplaySize{1280, 1024}})
        if (s.width <= display.width && s.height <= display.height) add(s);
    for (const DisplaySize& s : display.sizes) add(s);
    add({display.width, display.height});
    // Sorted by width, then height, whatever order the sources gave.
    std::sort(sizes.begin(), sizes.end(), [](const DisplaySize& a, const DisplaySize& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    return sizes;
}

bool IsOpenableMode(const DisplayDesc& display, int width, int height, int bitsPerPixel) {
    // Depth is checked apart from size, so each openable size is accepted at every supported
    // depth.
    if (!pixfmt::IsSupportedDepth(bitsPerPixel)) return false;
    const auto sizes = OpenableSizes(display);
    return std::find(sizes.begin(), sizes.end(), DisplaySize{width, height}) != sizes.end();
}
