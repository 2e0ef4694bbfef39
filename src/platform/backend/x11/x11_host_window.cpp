#include "platform/backend/x11/x11_host_window.h"

#include "ddraw.h"
#include "platform/display/refresh_pacer.h"
#include "platform/pixels/frame_converter.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace x11host {

namespace {

struct Host {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    int width = 0;
    int height = 0;
    bool gone = false;
    bool exposed = false;    // pixels of the window were lost: the next frame goes out whole
    bool shmRefused = false; // the server would not attach our shared memory
};
Host gHost;
XErrorHandler gPreviousHandler = nullptr;

// Errors on our connection are about the host window (or the shared memory we offered); errors of
// other connections (SDL's) go to whoever handled them before.
int OnError(Display* display, XErrorEvent* error) {
    if (display != gHost.display) return gPreviousHandler ? gPreviousHandler(display, error) : 0;
    if (error->error_code == BadWindow || error->error_code == BadDrawable ||
        error->resourceid == gHost.window)
        gHost.gone = true;
    else
        gHost.shmRefused = true;
    return 0;
}

// The window a desktop shows as its root when it has a virtual one: the child of the real root
// that carries __SWM_VROOT.
Window VirtualRoot(Display* d, Window root) {
    const Atom vroot = XInternAtom(d, "__SWM_VROOT", True);
    if (vroot == None) return root;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(d, root, &rootReturn, &parent, &children, &count)) return root;
    Window found = root;
    for (unsigned int i = 0; i < count && found == root; ++i) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, children[i], vroot, 0, 1, False, XA_WINDOW, &type, &format,
                               &items, &after, &data) == Success &&
            type == XA_WINDOW && format == 32 && items == 1 && data)
            found = *reinterpret_cast<Window*>(data);
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

bool Is32BitPixels(Display* d, int depth) {
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(d, &count);
    bool ok = false;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth) ok = formats[i].bits_per_pixel == 32;
    if (formats) XFree(formats);
    return ok;
}

// Shows the frames of one mode in the host window, from its top-left corner; through shared
// memory where the server offers it, otherwise through the connection.
class HostPresenter final : public IPresenter {
  public:
    HostPresenter(int width, int height) : width_(width), height_(height) {
        Display* d = gHost.display;
        gc_ = XCreateGC(d, gHost.window, 0, nullptr);
        if (XShmQueryExtension(d)) MakeSharedImage();
        if (!image_) {
            image_ = XCreateImage(d, gHost.visual, static_cast<unsigned>(gHost.depth), ZPixmap, 0,
                                  nullptr, static_cast<unsigned>(width_),
                                  static_cast<unsigned>(height_), 32, 0);
            if (image_) {
                plain_.assign(static_cast<size_t>(image_->bytes_per_line) * height_, 0);
                image_->data = reinterpret_cast<char*>(plain_.data());
            }
        }
    }
    ~HostPresenter() override {
        Display* d = gHost.display;
        if (image_) {
            if (shared_) {
                XShmDetach(d, &shm_);
                XSync(d, False);
            }
            image_->data = nullptr; // the pixels are ours (shared segment or vector)
            XDestroyImage(image_);
        }
        if (shared_) shmdt(shm_.shmaddr);
        if (gc_) XFreeGC(d, gc_);
        XFlush(d);
    }
    HostPresenter(const HostPresenter&) = delete;
    HostPresenter& operator=(const HostPresenter&) = delete;

    bool Ok() const { return image_ && gc_; }

    void Present(const PresentedFrame& f) override {
        if (!gHost.gone && f.width == width_ && f.height == height_) Show(f);
        pacer_.Wait();
    }

  private:
    // The image keeps the frame shown before: only what changed is converted and sent, nothing
    // at all for the same frame, and everything after the window lost its pixels.
    void Show(const PresentedFrame& f) {
        const bool whole = !f.changed || !shown_ || gHost.exposed;
        if (!whole && f.changedCount == 0) return;
        gHost.exposed = false;
        const pixconv::FrameConverter& converter =
            converters_.For(f.bitsPerPixel, f.gamma, pixconv::WindowFormat::Xrgb8888);
        auto* image = reinterpret_cast<std::uint8_t*>(image_->data);
        const RECT all{0, 0, f.width, f.height};
        const RECT* rects = whole ? &all : f.changed;
        const int count = whole ? 1 : f.changedCount;
        Display* d = gHost.display;
        for (int i = 0; i < count; ++i) {
            const RECT& r = rects[i];
            converter.Convert(f.pixels, f.pitch, image, image_->bytes_per_line, r);
            const auto w = static_cast<unsigned>(r.right - r.left);
            const auto h = static_cast<unsigned>(r.bottom - r.top);
            if (shared_)
                XShmPutImage(d, gHost.window, gc_, image_, r.left, r.top, r.left, r.top, w, h,
                             False);
            else
                XPutImage(d, gHost.window, gc_, image_, r.left, r.top, r.left, r.top, w, h);
        }
        // The server has the frame before we draw the next into the same memory, and a window
        // that went away is known at once.
        XSync(d, False);
        shown_ = !gHost.gone;
    }

    void MakeSharedImage() {
        Display* d = gHost.display;
        image_ =
            XShmCreateImage(d, gHost.visual, static_cast<unsigned>(gHost.depth), ZPixmap, nullptr,
                            &shm_, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
        if (!image_) return;
        shm_.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image_->bytes_per_line) * height_,
                            IPC_CREAT | 0600);
        void* address =
            shm_.shmid >= 0 ? shmat(shm_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
        if (address == reinterpret_cast<void*>(-1)) {
            if (shm_.shmid >= 0) shmctl(shm_.shmid, IPC_RMID, nullptr);
            XDestroyImage(image_);
            image_ = nullptr;
            return;
        }
        shm_.shmaddr = image_->data = static_cast<char*>(address);
        shm_.readOnly = False;
        gHost.shmRefused = false;
        XShmAttach(d, &shm_);
        XSync(d, False);
        // Marked for removal now: it goes when both sides have detached, even after a crash.
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        if (gHost.shmRefused) {
            shmdt(shm_.shmaddr);
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
            return;
        }
        shared_ = true;
    }

    int width_, height_;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool shared_ = false;
    std::vector<std::uint8_t> plain_;
    pixconv::ConverterCache converters_;
    bool shown_ = false;
    RefreshPacer pacer_{60};
};

class HostBackend final : public IDisplayBackend {
  public:
    std::vector<DisplayDesc> Displays() override {
        if (!gHost.display || !Alive()) return {};
        DisplayDesc desc;
        desc.name = "Screen-saver window";
        desc.width = gHost.width;
        desc.height = gHost.height;
        desc.bitsPerPixel = 32;
        desc.refreshHz = 60;
        desc.sizes = {{gHost.width, gHost.height}};
        return {desc};
    }
    std::unique_ptr<IPresenter> OpenPresenter(int, HWND, int width, int height, int) override {
        if (!gHost.display || !Alive() || width <= 0 || height <= 0) return nullptr;
        auto presenter = std::make_unique<HostPresenter>(width, height);
        if (!presenter->Ok()) return nullptr;
        return presenter;
    }
};

} // namespace

bool Attach(unsigned long window, std::string& error) {
    Detach();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        error = "cannot open the X display";
        return false;
    }
    gHost = {};
    gHost.display = d;
    gPreviousHandler = XSetErrorHandler(&OnError);
    const Window target = window ? window : VirtualRoot(d, RootWindow(d, DefaultScreen(d)));
    gHost.window = target;
    XWindowAttributes a{};
    const bool described = XGetWindowAttributes(d, target, &a) != 0;
    XSync(d, False);
    if (!described || gHost.gone) {
        error = "there is no window " + std::to_string(window);
        Detach();
        return false;
    }
    // The frames are converted to the layout X keeps at depth 24: four bytes a pixel, XRGB.
    if (!a.visual || a.visual->c_class != TrueColor || a.depth < 24 || !Is32BitPixels(d, a.depth) ||
        a.visual->red_mask != 0xFF0000 || a.visual->green_mask != 0xFF00 ||
        a.visual->blue_mask != 0xFF || ImageByteOrder(d) != LSBFirst) {
        error = "the window's pixels are not 24-bit true colour, red-green-blue";
        Detach();
        return false;
    }
    gHost.visual = a.visual;
    gHost.depth = a.depth;
    gHost.width = a.width;
    gHost.height = a.height;
    // Only what the window's owner leaves to others: its size and its need of repainting.
    XSelectInput(d, target, StructureNotifyMask | ExposureMask);
    XSync(d, False);
    if (gHost.gone) {
        error = "the window went away";
        Detach();
        return false;
    }
    return true;
}

void Detach() {
    if (!gHost.display) return;
    XCloseDisplay(gHost.display);
    XSetErrorHandler(gPreviousHandler);
    gPreviousHandler = nullptr;
    gHost = {};
}

HWND Handle() {
    return gHost.display ? reinterpret_cast<HWND>(static_cast<std::uintptr_t>(gHost.window))
                         : nullptr;
}

bool Alive() {
    if (!gHost.display) return false;
    while (!gHost.gone && XPending(gHost.display) > 0) {
        XEvent event;
        XNextEvent(gHost.display, &event);
        if (event.type == ConfigureNotify && event.xconfigure.window == gHost.window) {
            gHost.width = event.xconfigure.width;
            gHost.height = event.xconfigure.height;
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == gHost.window) {
            gHost.gone = true;
        } else if (event.type == Expose && event.xexpose.window == gHost.window) {
            gHost.exposed = true;
        }
    }
    return !gHost.gone;
}

DisplaySize Size() {
    return {gHost.width, gHost.height};
}

std::unique_ptr<IDisplayBackend> CreateBackend() {
    return std::make_unique<HostBackend>();
}

} // namespace x11host
