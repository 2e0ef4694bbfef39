// The window system where there is none installed: windows without a screen, as under SDL's dummy
// video driver. A window is a record of what was asked of it; nothing is shown, no input comes
// (only the Quit that PostQuit queues), and no box can be shown. Unit tests of forms and
// components run on it.
#pragma once

#include "platform/display/window_system.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

class HeadlessWindowSystem final : public IWindowSystem {
  public:
    struct Window {
        std::string caption;
        RECT bounds{};
        bool shown = false;
        bool bordered = true;
        bool sizeable = true;
    };
    const Window* Find(HWND window) const;
    bool CursorShown() const { return cursorShown_; }
    bool ScreenSaverRunning() const { return saverRunning_; }

    bool Open() override;
    bool IsOpen() override { return open_; }
    void StartEvents() override;
    bool EventsStarted() override;
    bool PollEvent(WindowEvent& event) override;
    bool WaitEvent(WindowEvent& event) override;
    void PostQuit() override;
    HWND CreateWindow(const std::string& caption, int left, int top, int width,
                      int height) override;
    void DestroyWindow(HWND window) override;
    bool IsOwnWindow(HWND window) override { return Find(window) != nullptr; }
    void ShowWindow(HWND window, bool show) override;
    void SetWindowCaption(HWND window, const std::string& caption) override;
    void SetWindowBorder(HWND window, bool bordered, bool sizeable) override;
    void SetWindowPosition(HWND window, int left, int top) override;
    void SetWindowSize(HWND window, int width, int height) override;
    bool GetWindowBounds(HWND window, RECT& bounds) override;
    bool WindowExists(HWND window) override { return Find(window) != nullptr; }
    bool WindowVisible(HWND window) override;
    bool GetClientSize(HWND window, int& width, int& height) override;
    HDC GetWindowDC(HWND) override { return nullptr; }
    int ReleaseWindowDC(HWND, HDC) override { return 0; }
    void ShowCursor(bool show) override { cursorShown_ = show; }
    bool ShowMessageBox(HWND, MessageBoxIcon, const std::string&, const std::string&) override {
        return false;
    }
    void SetScreenSaverRunning(bool running) override { saverRunning_ = running; }

  private:
    Window* Get(HWND window);

    bool open_ = false;
    bool cursorShown_ = true;
    bool saverRunning_ = false;
    std::map<HWND, Window> windows_;
    std::uintptr_t nextId_ = 1;
    mutable std::mutex mutex_; // guards the queue, which other threads may post to
    std::condition_variable queued_;
    std::deque<WindowEvent> queue_;
    bool events_ = false;
};
