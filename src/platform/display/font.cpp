/*
 * Keeps the installed renderer in one atomic pointer, so any thread may read or replace it.
 */
#include "platform/display/font.h"

#include <atomic>

namespace {
std::atomic<IFontRenderer*> gRenderer{nullptr};
}

IFontRenderer* GetFontRenderer() {
    return gRenderer.load();
}

void SetFontRenderer(IFontRenderer* renderer) {
    gRenderer.store(renderer);
}
