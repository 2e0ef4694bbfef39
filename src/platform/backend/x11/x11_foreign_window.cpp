/*
 * Reads and writes the pixels of any X window given by id through one shared connection, using
 * ErrorTrap so requests on a bad or vanished id fail quietly instead of ending the program. Query
 * and Size inspect a window; GetWindowDC copies its pixels into a 32-bit XRGB buffer wrapped in a
 * memory device context, and ReleaseWindowDC runs the release hook, which writes the buffer back,
 * then destroys the context and flushes. Channel converts between each visual's colour masks and
 * 8-bit values when the image is not already plain XRGB, so drawing shows on the window only when
 * its context is released.
 */
#include "platform/backend/x11/x11_foreign_window.h"

#include "platform/backend/x11/x11_lost_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace x11window {

namespace {

// The connection is opened once, on the first call, and kept for the process; if opening fails,
// every later call gets null without retrying.
Display* Connection() {
    static Display* display = [] {
        Display* d = XOpenDisplay(nullptr);
        if (d) x11lost::EndProcessOnLostDisplay();
        return d;
    }();
    return display;
}

// Collects the errors of the requests made while it lives, instead of letting Xlib's default
// handler print them and exit.
class ErrorTrap {
  public:
    // Syncing first sends earlier requests' errors to the previous handler, so only this trap's
    // requests are counted.
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        errors_ = 0;
        previous_ = XSetErrorHandler(&ErrorTrap::Handler);
    }
    // Syncing before restoring the old handler makes sure errors of this trap's requests still
    // reach its own handler.
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;
    bool Failed() {
        // Waits until the server has answered every request so far, so their errors are counted.
        XSync(display_, False);
        return errors_ != 0;
    }

  private:
    static int Handler(Display*, XErrorEvent*) {
        ++errors_;
        return 0;
    }
    // Shared by every trap, since Xlib's error handler is a plain function with no object.
    static inline int errors_ = 0;
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// A channel of a TrueColor visual: where its bits are and how many there are.
struct Channel {
    int shift = 0;
    int bits = 0;
    // shift is the lowest set bit and bits the length of the run above it: red mask 0xF800 gives
    // shift 11 and bits 5. A zero mask leaves both 0, and the conversions then give 0.
    explicit Channel(unsigned long mask) {
        if (!mask) return;
        while (!((mask >> shift) & 1))
            ++shift;
        while ((mask >> (shift + bits)) & 1)
            ++bits;
    }
    std::uint32_t To8(unsigned long pixel) const {
        if (bits == 0) return 0;
        const unsigned long v = (pixel >> shift) & ((1ul << bits) - 1);
        // Scales the channel's maximum to 255: with 5 bits, 31 gives 255 and 16 gives 16 * 255 /
        // 31 = 131.
        return static_cast<std::uint32_t>(v * 255 / ((1ul << bits) - 1));
    }
    unsigned long From8(std::uint32_t v) const {
        if (bits == 0) return 0;
        // Rounds to the nearest step: with 5 bits, 128 gives (3968 + 127) / 255 = 16 and 255 gives
        // 31.
        return ((v * ((1ul << bits) - 1) + 127) / 255) << shift;
    }
};

struct Format {
    Visual* visual = nullptr;
    int depth = 0;
    int width = 0;
    int height = 0;
};

// False for unreadable windows, non-TrueColor visuals or an empty size, though f may already be
// filled.
bool Describe(Display* d, unsigned long id, Format& f) {
    XWindowAttributes a{};
    ErrorTrap trap(d);
    if (!XGetWindowAttributes(d, id, &a) || trap.Failed()) return false;
    f.visual = a.visual;
    f.depth = a.depth;
    f.width = a.width;
    f.height = a.height;
    return a.visual && a.visual->c_class == TrueColor && a.width > 0 && a.height > 0;
}

bool IsPlainXrgb(const XImage& image) {
    // 32 bits per pixel, little-endian, with the masks of 0x00RRGGBB: rows can then be copied as
    // they are.
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst &&
           image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 && image.blue_mask == 0xFF;
}

// The window's pixels as XRGB rows; zeros where it cannot be read (a window not shown).
void ReadPixels(Display* d, unsigned long id, const Format& f, std::uint8_t* out, int pitch) {
    ErrorTrap trap(d);
    // Reading an unmapped window raises an error; the trap catches it and the buffer keeps its
    // zeros.
    XImage* image = XGetImage(d, id, 0, 0, static_cast<unsigned>(f.width),
                              static_cast<unsigned>(f.height), AllPlanes, ZPixmap);
    if (trap.Failed() || !image) {
        if (image) XDestroyImage(image);
        return;
    }
    const Channel r(image->red_mask), g(image->green_mask), b(image->blue_mask);
    for (int y = 0; y < f.height; ++y) {
        // Output rows are pitch bytes apart, image rows bytes_per_line apart, which may be wider
        // than width * 4.
        auto* row = reinterpret_cast<std::uint32_t*>(out + static_cast<size_t>(y) * pitch);
        if (IsPlainXrgb(*image)) {
            std::memcpy(row, image->data + static_cast<size_t>(y) * image->bytes_per_line,
                        static_cast<size_t>(f.width) * 4);
            continue;
        }
        for (int x = 0; x < f.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            row[x] = (r.To8(p) << 16) | (g.To8(p) << 8) | b.To8(p);
        }
    }
    XDestroyImage(image);
}

void WritePixels(Display* d, unsigned long id, const Format& f, const std::uint8_t* in, int pitch) {
    // With null data and bytes_per_line 0, Xlib computes the row length from the 32-bit padding;
    // the pixels are then allocated with calloc so XDestroyImage can free them.
    XImage* image =
        XCreateImage(d, f.visual, static_cast<unsigned>(f.depth), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(f.width), static_cast<unsigned>(f.height), 32, 0);
    if (!image) return;
    image->data = static_cast<char*>(
        std::calloc(static_cast<size_t>(image->bytes_per_line), static_cast<size_t>(f.height)));
    if (!image->data) {
        XDestroyImage(image);
        return;
    }
    const Channel r(image->red_mask), g(image->green_mask), b(image->blue_mask);
    for (int y = 0; y < f.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(in + static_cast<size_t>(y) * pitch);
        if (IsPlainXrgb(*image)) {
            std::memcpy(image->data + static_cast<size_t>(y) * image->bytes_per_line, row,
                        static_cast<size_t>(f.width) * 4);
            continue;
        }
        for (int x = 0; x < f.width; ++x) {
            const std::uint32_t v = row[x];
            XPutPixel(image, x, y,
                      r.From8((v >> 16) & 0xFF) | g.From8((v >> 8) & 0xFF) | b.From8(v & 0xFF));
        }
    }
    {
        // A window gone since it was read raises an error here; the trap turns it into a skipped
        // write.
        ErrorTrap trap(d);
        GC gc = XCreateGC(d, id, 0, nullptr);
        if (!trap.Failed() && gc) {
            XPutImage(d, id, gc, image, 0, 0, 0, 0, static_cast<unsigned>(f.width),
                      static_cast<unsigned>(f.height));
            XFreeGC(d, gc);
        }
    }
    XDestroyImage(image); // frees the pixels too
}

// Shared with the release hook, which keeps the pixel buffer alive for as long as the device
// context exists.
struct WindowPixels {
    unsigned long id = 0;
    Format format;
    std::vector<std::uint8_t> pixels;
    int pitch = 0;
};

} // namespace

State Query(unsigned long id) {
    Display* d = Connection();
    if (!d) return State::NoDisplay;
    // X ids fit in 29 bits; anything else cannot name a window.
    if (id == 0 || id > 0x1FFFFFFFul) return State::NoWindow;
    XWindowAttributes a{};
    ErrorTrap trap(d);
    if (!XGetWindowAttributes(d, id, &a) || trap.Failed()) return State::NoWindow;
    // IsViewable needs the window and all its ancestors mapped; unmapped and unviewable windows
    // both count as Hidden.
    return a.map_state == IsViewable ? State::Viewable : State::Hidden;
}

// Unlike Describe, accepts any visual and a zero size.
bool Size(unsigned long id, int& width, int& height) {
    Display* d = Connection();
    if (!d || id == 0 || id > 0x1FFFFFFFul) return false;
    XWindowAttributes a{};
    ErrorTrap trap(d);
    if (!XGetWindowAttributes(d, id, &a) || trap.Failed()) return false;
    width = a.width;
    height = a.height;
    return true;
}

HDC GetWindowDC(unsigned long id) {
    Display* d = Connection();
    // Query also rejects ids out of range and windows that cannot be read.
    if (!d || Query(id) == State::NoWindow) return nullptr;
    auto window = std::make_shared<WindowPixels>();
    window->id = id;
    if (!Describe(d, id, window->format)) return nullptr;
    const Format& f = window->format;
    window->pitch = f.width * 4;
    window->pixels.assign(static_cast<size_t>(window->pitch) * f.height + 4, 0);
    ReadPixels(d, id, f, window->pixels.data(), window->pitch);
    // The device context is given the buffer's address, so drawing into it changes window->pixels
    // directly.
    HDC dc = gdi::CreateMemoryDC(window->pixels.data(), f.width, f.height, window->pitch, 32);
    // The whole buffer is written back on release, so nothing drawn shows before then.
    dc->onRelease = [window](HDC__& released) {
        (void)released;
        if (Display* display = Connection())
            WritePixels(display, window->id, window->format, window->pixels.data(), window->pitch);
    };
    return dc;
}

// A null context returns 0; otherwise the hook writes the pixels back, and the flush sends them to
// the server at once.
int ReleaseWindowDC(HDC dc) {
    if (!dc) return 0;
    if (dc->onRelease) dc->onRelease(*dc);
    gdi::DestroyDC(dc);
    if (Display* d = Connection()) XFlush(d);
    return 1;
}

} // namespace x11window
