/*
 * Implements the helpers declared in x_session.h: child processes, a private Xvfb server, and
 * reads and writes against that server. Child starts a program with posix_spawnp, feeds it
 * /dev/null as input, and sends its output and errors into temporary files. It reaps the program
 * by polling waitpid and keeps the exit code once seen. XSession starts Xvfb, learns the display
 * number it chose through a pipe, and opens one Xlib connection that every window, pixel and RandR
 * method shares. Xdotool runs as a Child with Environment(), so it talks to the same server.
 */
#include "x_session.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <png.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id plus a per-process counter keeps files apart across test processes and across
// Children in one process, e.g. pid 4242 on its third call with ".err" gives
// "lunamere-e2e-4242-3.err".
std::string TempPath(const char* what) {
    static int counter = 0;
    return (std::filesystem::temp_directory_path() /
            ("lunamere-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + what))
        .string();
}

// The pointers point into the strings' own buffers, so `strings` must outlive the result and stay
// unchanged; the trailing nullptr ends the list as argv and envp require.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace

// Entries without '=' are skipped. DISPLAY, WAYLAND_DISPLAY, XAUTHORITY and every SDL_ variable
// are dropped, so a child can only reach a display that a caller sets explicitly.
std::map<std::string, std::string> CleanEnvironment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const auto eq = entry.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = entry.substr(0, eq);
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "XAUTHORITY" ||
            name.rfind("SDL_", 0) == 0)
            continue;
        env[name] = entry.substr(eq + 1);
    }
    // The dummy driver lets children play no sound without needing an audio device.
    env["SDL_AUDIODRIVER"] = "dummy";
    // Under the leak checker, the children skip the system libraries' deliberate leaks.
    if (const char* source = std::getenv("LUNAMERE_SOURCE_DIR")) {
        // Appends to any existing LSAN_OPTIONS with ':', e.g. "detect_leaks=1" becomes
        // "detect_leaks=1:suppressions=<source>/tests/e2e/lsan.supp".
        std::string& lsan = env["LSAN_OPTIONS"];
        lsan += (lsan.empty() ? "" : ":") + std::string("suppressions=") + source +
                "/tests/e2e/lsan.supp";
    }
    return env;
}

// The file actions run in the new process: output files are created or truncated with mode 0600.
// When posix_spawnp fails, pid_ stays -1, so Started, Running and Wait all report false.
Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env)
    : outPath_(TempPath(".out")), errPath_(TempPath(".err")) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // A mutable copy is needed because CStrings hands out non-const pointers, and it must live
    // until the spawn call returns.
    std::vector<std::string> args = argv;
    std::vector<std::string> vars;
    for (const auto& [name, value] : env)
        vars.push_back(name + "=" + value);
    auto cargs = CStrings(args);
    auto cvars = CStrings(vars);
    pid_t pid = 0;
    if (posix_spawnp(&pid, cargs[0], &actions, nullptr, cargs.data(), cvars.data()) == 0)
        pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

// A child still running is killed and reaped for up to 5 s so no zombie is left. The output files
// are removed whether or not it ran.
Child::~Child() {
    if (Running()) {
        kill(pid_, SIGKILL);
        Wait(std::chrono::seconds(5));
    }
    std::remove(outPath_.c_str());
    std::remove(errPath_.c_str());
}

void Child::Signal(int signal) {
    if (Running()) kill(pid_, signal);
}

bool Child::Running() {
    // Once exitCode_ is set the result is cached, so waitpid is never asked again about a pid that
    // is already reaped.
    if (pid_ <= 0 || exitCode_ != -1) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    // A normal exit gives its status; death by a signal, or a waitpid error (r == -1), gives 128.
    // For example, a child ended by SIGKILL reads as 128.
    exitCode_ = r == pid_ && WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return false;
}

bool Child::Wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child that never started is not reported as ended.
    return pid_ > 0;
}

std::string Child::Out() const {
    return ReadFile(outPath_);
}
std::string Child::Err() const {
    return ReadFile(errPath_);
}

// Rereads the whole output file every 10 ms. The last check after the child ends or the limit
// passes catches text written just before that.
bool Child::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (Out().find(text) != std::string::npos) return true;
        if (!Running() || std::chrono::steady_clock::now() >= end)
            return Out().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// On any failure display_ stays null, so Ok() is false and the caller must check it before using
// the session.
XSession::XSession(int width, int height) : width_(width), height_(height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // Xvfb picks a free display number itself and writes it to the pipe.
    std::vector<std::string> args = {
        "Xvfb",      "-displayfd", std::to_string(fds[1]),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only Xvfb's copy of the read end is closed; it keeps the write end to report its display
    // number.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto cargs = CStrings(args);
    pid_t pid = 0;
    const bool spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, cargs.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end so that, if Xvfb dies without writing, the read below ends
    // instead of waiting on a pipe it holds itself.
    close(fds[1]);
    if (!spawned) {
        close(fds[0]);
        return;
    }
    serverPid_ = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Each byte may take up to 10 s to arrive; a newline, end of file or timeout ends the number.
    // For example, if Xvfb writes "99\n", name_ becomes ":99".
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
}

XSession::~XSession() {
    KillServer();
}

void XSession::KillServer() {
    // Our own connection goes first: the test must not meet the lost display itself.
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
    // waitpid blocks until the server has exited and reaps it. Resetting serverPid_ makes a second
    // call, such as the one from the destructor, do nothing.
    if (serverPid_ > 0) {
        kill(serverPid_, SIGTERM);
        int status = 0;
        waitpid(serverPid_, &status, 0);
        serverPid_ = -1;
    }
}

std::map<std::string, std::string> XSession::Environment() const {
    auto env = CleanEnvironment();
    env["DISPLAY"] = name_;
    return env;
}

// Returns false if xdotool is still running after 20 s; the Child destructor then kills it, and
// `out` is left untouched.
bool XSession::Xdotool(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    Child child(argv, Environment());
    if (!child.Wait(std::chrono::seconds(20))) return false;
    if (out) *out = child.Out();
    return child.ExitCode() == 0;
}

// With a limit of 0 the window tree is searched exactly once.
unsigned long XSession::FindWindow(const std::string& pattern, std::chrono::milliseconds limit) {
    const std::regex wanted(pattern);
    const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Top-level windows only, by their name as the program set it (UTF-8 or Latin-1).
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
        for (unsigned int i = 0; i < count; ++i) {
            // _NET_WM_NAME is tried before WM_NAME. Only 8-bit-format data is read as text, and at
            // most 1024 32-bit units of it.
            for (Atom property : {netName, static_cast<Atom>(XA_WM_NAME)}) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* data = nullptr;
                if (XGetWindowProperty(display_, children[i], property, 0, 1024, False,
                                       AnyPropertyType, &type, &format, &items, &after,
                                       &data) != Success)
                    continue;
                const std::string name =
                    data && format == 8 ? std::string(reinterpret_cast<char*>(data), items) : "";
                if (data) XFree(data);
                // Children come back bottom to top, so the lowest matching window wins.
                if (!name.empty() && std::regex_search(name, wanted)) {
                    const unsigned long found = children[i];
                    XFree(children);
                    return found;
                }
            }
        }
        if (children) XFree(children);
        if (std::chrono::steady_clock::now() >= end) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// XSync makes sure the window exists on the server before its id is handed to another process.
unsigned long XSession::CreateWindow(int x, int y, int width, int height, unsigned long color,
                                     bool mapped) {
    const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y,
                                         static_cast<unsigned>(width),
                                         static_cast<unsigned>(height), 0, 0, color);
    if (mapped) XMapWindow(display_, w);
    XSync(display_, False);
    return w;
}

void XSession::MapWindow(unsigned long window) {
    XMapWindow(display_, window);
    XSync(display_, False);
}

void XSession::ResizeWindow(unsigned long window, int width, int height) {
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

std::vector<unsigned long> XSession::TopLevelWindows() const {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<unsigned long> out;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
        out.assign(children, children + count);
        if (children) XFree(children);
    }
    return out;
}

// Only the first monitor is given an output slot, linked to the screen's first RandR output, or
// None when there is none. The rest have no output.
bool XSession::SplitIntoMonitors(int count, int width) {
    Window root = DefaultRootWindow(display_);
    XRRScreenResources* resources = XRRGetScreenResources(display_, root);
    if (!resources) return false;
    const RROutput output = resources->noutput > 0 ? resources->outputs[0] : None;
    XRRFreeScreenResources(resources);
    for (int i = 0; i < count; ++i) {
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display_, i == 0 ? 1 : 0);
        if (!monitor) return false;
        const std::string name = "part" + std::to_string(i + 1);
        monitor->name = XInternAtom(display_, name.c_str(), False);
        monitor->primary = i == 0;
        monitor->x = i * width;
        monitor->y = 0;
        monitor->width = width;
        monitor->height = height_;
        // Millimetres as for about 96 pixels per inch.
        monitor->mwidth = width * 254 / 960;
        monitor->mheight = height_ * 254 / 960;
        if (i == 0) monitor->outputs[0] = output;
        XRRSetMonitor(display_, root, monitor);
        XRRFreeMonitors(monitor);
    }
    XSync(display_, False);
    int found = 0;
    // Success means the server now reports exactly `count` active monitors.
    XRRMonitorInfo* monitors = XRRGetMonitors(display_, root, True, &found);
    if (monitors) XRRFreeMonitors(monitors);
    return found == count;
}

void XSession::DestroyWindow(unsigned long window) {
    XDestroyWindow(display_, window);
    XSync(display_, False);
}

unsigned long XSession::Pixel(int x, int y) const {
    // The value is masked to 24 bits, or is ~0 when the read fails.
    return WindowPixel(DefaultRootWindow(display_), x, y);
}

std::vector<unsigned long> XSession::Pixels(int x, int y, int width, int height) const {
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<unsigned long> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(XGetPixel(image, column, row) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
}

unsigned long XSession::WindowPixel(unsigned long window, int x, int y) const {
    XImage* image = XGetImage(display_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    // ~0ul has bits above 24 set, so it can never be confused with a masked pixel.
    if (!image) return ~0ul;
    const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return p;
}

bool XSession::KeyboardGrabbable() const {
    // The grab is made as another client would make it; on success it is let go at once. XSync
    // flushes the release to the server.
    const int grab = XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync,
                                   GrabModeAsync, CurrentTime);
    if (grab == GrabSuccess) XUngrabKeyboard(display_, CurrentTime);
    XSync(display_, False);
    return grab == GrabSuccess;
}

bool XSession::Screenshot(const std::string& path) const {
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width_),
                  static_cast<unsigned>(height_), AllPlanes, ZPixmap);
    if (!image) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // If libpng fails later, it jumps back here. setjmp then returns nonzero, ok becomes false,
    // the writing is skipped, and cleanup still runs.
    bool ok = file && png && info && !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_),
                     8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(width_) * 3);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                // Channels are taken from the pixel as 0xRRGGBB, in line with the x24 screen depth
                // given to Xvfb.
                row[3 * x] = static_cast<png_byte>(p >> 16);
                row[3 * x + 1] = static_cast<png_byte>(p >> 8);
                row[3 * x + 2] = static_cast<png_byte>(p);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    // info is destroyed only when it was created. The file may already hold a partial PNG when ok
    // is false.
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
    XDestroyImage(image);
    return ok;
}

std::string ScreenshotDir() {
    // LUNAMERE_SCREENSHOT_DIR wins when set. Otherwise the folder is lunamere-shots under the
    // temporary directory. It is created on every call, and an existing folder is fine.
    const char* dir = std::getenv("LUNAMERE_SCREENSHOT_DIR");
    std::string path = dir ? dir : (std::filesystem::temp_directory_path() / "lunamere-shots");
    std::filesystem::create_directories(path);
    return path;
}

} // namespace e2e
