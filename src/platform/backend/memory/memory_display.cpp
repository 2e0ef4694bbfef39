/*
 * Keeps the last presented frame in memory so tests can read it back. OpenPresenter resets the
 * backend's stored frame and counters and returns a MemoryPresenter bound to the backend. Each
 * Present copies pixels, geometry and gamma ramp into the backend under its mutex. The read-back
 * accessors take that same mutex, so a test thread can query while frames arrive.
 */
#include "platform/backend/memory/memory_display.h"

#include "ddraw.h"
#include "platform/pixels/gamma_lut.h"
#include "platform/pixels/pixel_format.h"

#include <cstring>

class MemoryPresenter final : public IPresenter {
  public:
    explicit MemoryPresenter(MemoryDisplayBackend& owner) : owner_(owner) {
        owner_.lastChanged_.reserve(64);
    }
    ~MemoryPresenter() override {
        // Keeps open_ as the number of live presenters, which IsOpen reports.
        std::lock_guard lock(owner_.mutex_);
        --owner_.open_;
    }
    void Present(const PresentedFrame& f) override {
        std::lock_guard lock(owner_.mutex_);
        // Like a presenter into a window that keeps its pixels: only what changed is copied, so
        // what tests read back is wrong wherever the device left out a change.
        const bool whole = !f.changed || f.width != owner_.width_ || f.height != owner_.height_ ||
                           f.pitch != owner_.pitch_ || f.bitsPerPixel != owner_.bpp_ ||
                           owner_.pixels_.empty();
        // A frame is copied whole when it brings no rectangles, when its geometry differs from the
        // stored one, or when nothing is stored yet. The new geometry is recorded either way.
        owner_.width_ = f.width;
        owner_.height_ = f.height;
        owner_.pitch_ = f.pitch;
        owner_.bpp_ = f.bitsPerPixel;
        owner_.lastWhole_ = whole;
        owner_.lastChanged_.clear();
        if (whole) {
            owner_.pixels_.assign(f.pixels, f.pixels + static_cast<size_t>(f.pitch) * f.height);
            owner_.pixels_.resize(owner_.pixels_.size() + 4, 0);
        } else {
            const size_t bytes = static_cast<size_t>(pixfmt::BytesPerPixel(f.bitsPerPixel));
            for (int i = 0; i < f.changedCount; ++i) {
                const RECT& r = f.changed[i];
                owner_.lastChanged_.push_back(r);
                for (LONG y = r.top; y < r.bottom; ++y) {
                    // Offsets match in both buffers because the geometry matched. For example,
                    // left 10, top 2, pitch 4096 and 4 bytes per pixel put the first row at 8232.
                    const size_t at = static_cast<size_t>(y) * f.pitch + r.left * bytes;
                    std::memcpy(owner_.pixels_.data() + at, f.pixels + at,
                                static_cast<size_t>(r.right - r.left) * bytes);
                }
            }
            ++owner_.partialFrames_;
            if (f.changedCount == 0) ++owner_.unchangedFrames_;
            if (owner_.checkPartialFrames) {
                // Only the visible width times bytes of each row is compared, so pitch padding
                // never counts. The first differing row counts the frame once.
                const size_t row = static_cast<size_t>(f.width) * bytes;
                for (int y = 0; y < f.height; ++y) {
                    const size_t at = static_cast<size_t>(y) * f.pitch;
                    if (std::memcmp(owner_.pixels_.data() + at, f.pixels + at, row) != 0) {
                        ++owner_.mismatches_;
                        break;
                    }
                }
            }
        }
        // The ramp is kept as red, green and blue runs of 256 entries each, 768 in all. A frame
        // without gamma clears hasGamma_ but leaves ramp_ untouched.
        owner_.hasGamma_ = f.gamma != nullptr;
        if (f.gamma) {
            owner_.ramp_.assign(f.gamma->red, f.gamma->red + 256);
            owner_.ramp_.insert(owner_.ramp_.end(), f.gamma->green, f.gamma->green + 256);
            owner_.ramp_.insert(owner_.ramp_.end(), f.gamma->blue, f.gamma->blue + 256);
        }
        ++owner_.frames_;
    }

  private:
    MemoryDisplayBackend& owner_;
};

MemoryDisplayBackend::MemoryDisplayBackend() {
    DisplayDesc d;
    d.name = "Memory display";
    d.width = 1024;
    d.height = 768;
    d.bitsPerPixel = 32;
    d.refreshHz = 60;
    displays.push_back(d);
}

std::unique_ptr<IPresenter> MemoryDisplayBackend::OpenPresenter(int display, HWND, int width,
                                                                int height, int bitsPerPixel) {
    // Each open empties pixels_, so the first Present after it is always copied whole. The
    // counters then describe only the newest presenter.
    if (refuseOpen || display < 0 || display >= static_cast<int>(displays.size())) return nullptr;
    std::lock_guard lock(mutex_);
    ++opens_;
    ++open_;
    width_ = width;
    height_ = height;
    bpp_ = bitsPerPixel;
    pitch_ = 0;
    pixels_.clear();
    lastChanged_.clear();
    lastWhole_ = false;
    partialFrames_ = unchangedFrames_ = mismatches_ = 0;
    frames_ = 0;
    return std::make_unique<MemoryPresenter>(*this);
}

int MemoryDisplayBackend::FramesPresented() const {
    std::lock_guard lock(mutex_);
    return frames_;
}
int MemoryDisplayBackend::PartialFrames() const {
    std::lock_guard lock(mutex_);
    return partialFrames_;
}
int MemoryDisplayBackend::UnchangedFrames() const {
    std::lock_guard lock(mutex_);
    return unchangedFrames_;
}
int MemoryDisplayBackend::Mismatches() const {
    std::lock_guard lock(mutex_);
    return mismatches_;
}
bool MemoryDisplayBackend::LastWasWhole() const {
    std::lock_guard lock(mutex_);
    return lastWhole_;
}
std::vector<RECT> MemoryDisplayBackend::LastChanged() const {
    std::lock_guard lock(mutex_);
    return lastChanged_;
}
int MemoryDisplayBackend::Width() const {
    std::lock_guard lock(mutex_);
    return width_;
}
int MemoryDisplayBackend::Height() const {
    std::lock_guard lock(mutex_);
    return height_;
}
int MemoryDisplayBackend::BitsPerPixel() const {
    std::lock_guard lock(mutex_);
    return bpp_;
}

DWORD MemoryDisplayBackend::RawPixel(int x, int y) const {
    std::lock_guard lock(mutex_);
    // Outside the last frame, or before any frame has come, the value is 0.
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixfmt::Read(pixels_.data() + static_cast<size_t>(y) * pitch_ +
                            static_cast<size_t>(x) * pixfmt::BytesPerPixel(bpp_),
                        bpp_);
}

COLORREF MemoryDisplayBackend::ShownPixel(int x, int y) const {
    // RawPixel and BitsPerPixel lock the mutex themselves, so it is taken only after they return;
    // std::mutex is not recursive.
    const COLORREF c = pixfmt::ToColorRef(RawPixel(x, y), BitsPerPixel());
    std::lock_guard lock(mutex_);
    if (!hasGamma_) return c;
    DDGAMMARAMP ramp;
    // 512 bytes are the 256 WORD entries of one channel.
    std::memcpy(ramp.red, ramp_.data(), 512);
    std::memcpy(ramp.green, ramp_.data() + 256, 512);
    std::memcpy(ramp.blue, ramp_.data() + 512, 512);
    return gammalut::Apply(ramp, c);
}
