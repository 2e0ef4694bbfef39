// The seam between the class library's forms, message loop and system calls (vcl/, winsys/) and
// the desktop's windowing system: top-level windows, one queue of input and window events in
// Windows terms (virtual-key codes, modifier and button state), the cursor, a simple message box,
// the screen-saver mark, and windows of other programs (the preview's).
//
// The program installs its backend once at start (backend/sdl on Linux). With none installed,
// windows exist without a screen (headless_window_system.h): what unit tests run on. A backend for
// another system implements every function here and nothing else; the handles are its own (null
// is never a valid window).
#pragma once

#include "wintypes.h"

#include <string>

// Modifier keys and mouse buttons down when an event happened.
enum WindowModifier : unsigned {
    kModShift = 1u << 0,
    kModAlt = 1u << 1,
    kModCtrl = 1u << 2,
    kModLeftButton = 1u << 3,
    kModRightButton = 1u << 4,
    kModMiddleButton = 1u << 5,
};

struct WindowEvent {
    enum class Kind {
        None,      // something of no concern to the forms happened: the loop goes round once
        KeyDown,   // key: the virtual-key code (VK_NONAME for a key Windows has no code for)
        KeyUp,     // key
        Text,      // text: the characters typed, UTF-8
        MouseMove, // x, y: in the window's pixels (the display mode's, while one is shown in it)
        Close,     // the user asks to close the window
        Quit,      // the program is asked to end (a stop signal); no window
    };
    Kind kind = Kind::None;
    // The window the event belongs to; null when the windowing system does not say (keys without
    // a window manager) or the window is none of ours that a form knows (a monitor's cover).
    HWND window = nullptr;
    WORD key = 0;
    unsigned modifiers = 0; // WindowModifier bits
    int x = 0, y = 0;
    std::string text;
};

enum class MessageBoxIcon { None, Error, Warning, Information };

class IWindowSystem {
  public:
    virtual ~IWindowSystem() = default;

    // Connects to the display, once; later calls answer the first one. False when there is none
    // usable (no X server, say): then no window can be made.
    virtual bool Open() = 0;
    // Whether Open has succeeded, without trying it.
    virtual bool IsOpen() = 0;

    // The event queue. StartEvents makes it exist even without a display (Open does it too);
    // until then, Poll and Wait find nothing and EventsStarted is false.
    virtual void StartEvents() = 0;
    virtual bool EventsStarted() = 0;
    // The next event without waiting; false when none is pending.
    virtual bool PollEvent(WindowEvent& event) = 0;
    // The next event, waiting for it; false on an error of the queue.
    virtual bool WaitEvent(WindowEvent& event) = 0;
    // Queues a Quit event. Safe from any thread (the stop-signal watcher's); nothing happens
    // while the queue does not exist.
    virtual void PostQuit() = 0;

    // A hidden top-level window of ours; null when none can be made.
    virtual HWND CreateWindow(const std::string& caption, int left, int top, int width,
                              int height) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    // Whether the handle is a window of ours (made here and not destroyed).
    virtual bool IsOwnWindow(HWND window) = 0;
    virtual void ShowWindow(HWND window, bool show) = 0;
    virtual void SetWindowCaption(HWND window, const std::string& caption) = 0;
    // A window without a border has no title bar either; a sizeable one can be resized.
    virtual void SetWindowBorder(HWND window, bool bordered, bool sizeable) = 0;
    virtual void SetWindowPosition(HWND window, int left, int top) = 0;
    virtual void SetWindowSize(HWND window, int width, int height) = 0;
    // False when the handle is no window of ours.
    virtual bool GetWindowBounds(HWND window, RECT& bounds) = 0;

    // Any window, ours or another program's (an X window id on X11): whether the handle names a
    // window, and whether that window is shown. Asked once a frame by a hack whose window may go
    // away, so the first should be cheap where it can be.
    virtual bool WindowExists(HWND window) = 0;
    virtual bool WindowVisible(HWND window) = 0;
    // The size of its client area; false when the handle is no window.
    virtual bool GetClientSize(HWND window, int& width, int& height) = 0;
    // A device context on another program's window (ours are drawn by DirectDraw): its pixels,
    // written back by ReleaseWindowDC. Null when there is none to be had.
    virtual HDC GetWindowDC(HWND window) = 0;
    virtual int ReleaseWindowDC(HWND window, HDC dc) = 0;

    // Shows or hides the mouse cursor over our windows.
    virtual void ShowCursor(bool show) = 0;
    // Shows a box with one OK button and waits until it is closed; false when it cannot be shown
    // (then the caller writes the text elsewhere). `owner` may be null or no window of ours.
    virtual bool ShowMessageBox(HWND owner, MessageBoxIcon icon, const std::string& caption,
                                const std::string& text) = 0;
    // A screen saver is marked as running: its full-screen window keeps the keyboard to itself,
    // so that the desktop's key bindings do not act behind it.
    virtual void SetScreenSaverRunning(bool running) = 0;
};

// The installed window system; the headless one until one is installed.
IWindowSystem& GetWindowSystem();
// Installs a window system; nullptr goes back to the headless one. The caller keeps ownership.
void SetWindowSystem(IWindowSystem* windows);
