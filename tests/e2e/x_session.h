// End-to-end test support: a private X server (Xvfb on a display number it picks itself, never a
// DISPLAY inherited from the environment), child processes run against it, xdotool, and pixels
// read back from the server.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

namespace e2e {

// Polls `condition` every 50 ms for up to `limit`; true as soon as it holds.
template <typename F> bool WaitFor(F condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

// A child process with its standard output and error collected in files.
class Child {
  public:
    // Starts argv[0] (searched in PATH) with exactly the environment `env`.
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);
    ~Child(); // kills the child if it still runs
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    int Pid() const { return pid_; }
    void Signal(int signal);
    // Waits up to `limit`; true when the child ended (then ExitCode is valid).
    bool Wait(std::chrono::milliseconds limit);
    bool Running();
    int ExitCode() const { return exitCode_; }
    std::string Out() const;
    std::string Err() const;
    // Waits up to `limit` for `text` to appear on standard output.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit);

  private:
    int pid_ = -1;
    int exitCode_ = -1;
    std::string outPath_, errPath_;
};

// The environment of this process, minus the variables that choose a display or SDL driver.
std::map<std::string, std::string> CleanEnvironment();

class XSession {
  public:
    XSession(int width, int height);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool Ok() const { return display_ != nullptr; }
    // Ends the X server at once, as a crash or a lost connection would for its clients.
    void KillServer();
    const std::string& Name() const { return name_; } // ":<number>"
    int Width() const { return width_; }
    int Height() const { return height_; }
    // CleanEnvironment() with DISPLAY set to this server.
    std::map<std::string, std::string> Environment() const;

    // Runs xdotool with these arguments; true when it succeeded. Its output goes to `out`.
    bool Xdotool(const std::vector<std::string>& args, std::string* out = nullptr);
    // The id of the first window whose name matches `pattern` (a regular expression), waiting up
    // to `limit`; 0 when none appears.
    unsigned long FindWindow(const std::string& pattern, std::chrono::milliseconds limit);

    // A top-level window of our own at (x, y), filled with `color` (0xRRGGBB), shown or not.
    unsigned long CreateWindow(int x, int y, int width, int height, unsigned long color,
                               bool mapped);
    void MapWindow(unsigned long window);
    void ResizeWindow(unsigned long window, int width, int height);
    void DestroyWindow(unsigned long window);
    // The children of the root window, bottom to top.
    std::vector<unsigned long> TopLevelWindows() const;
    // Splits the screen into RandR monitors side by side, each `width` wide and the screen's
    // height, the first one primary (what `xrandr --setmonitor` does); false when refused.
    bool SplitIntoMonitors(int count, int width);

    // The colour of a pixel of the screen, 0xRRGGBB.
    unsigned long Pixel(int x, int y) const;
    // The colours of a rectangle of the screen, row by row, 0xRRGGBB; empty when it cannot be
    // read. One request, however large the rectangle.
    std::vector<unsigned long> Pixels(int x, int y, int width, int height) const;
    // The colour of a pixel of a window, relative to the window; ~0 when it cannot be read.
    unsigned long WindowPixel(unsigned long window, int x, int y) const;
    // Whether another client could grab the keyboard now (the grab is let go at once).
    bool KeyboardGrabbable() const;
    // Writes the whole screen as a PNG.
    bool Screenshot(const std::string& path) const;

  private:
    int serverPid_ = -1;
    _XDisplay* display_ = nullptr;
    std::string name_;
    int width_, height_;
};

// The channels of a 0xRRGGBB pixel, and their sum (how far from black it is).
inline int Red(unsigned long p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
inline int Green(unsigned long p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
inline int Blue(unsigned long p) {
    return static_cast<int>(p & 0xFF);
}
inline int Sum(unsigned long p) {
    return Red(p) + Green(p) + Blue(p);
}

// Where tests put their screenshots (created on demand).
std::string ScreenshotDir();

} // namespace e2e
