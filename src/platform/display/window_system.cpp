/*
 * Implements the headless window system and picks which window system answers. Windows are records
 * in a map keyed by handles counted up from 1, and each setter does nothing when its handle is not
 * in the map. The event queue is guarded by a mutex with a condition variable: PostQuit pushes a
 * Quit and wakes waiters, and PollEvent and WaitEvent pop from the front. GetWindowSystem answers
 * with the installed system, or else with a headless one made on first use.
 */
#include "platform/display/window_system.h"

#include "platform/display/headless_window_system.h"

#include <algorithm>

bool HeadlessWindowSystem::Open() {
    open_ = true;
    // Always succeeds and starts the queue, so PostQuit works from then on; CreateWindow calls it
    // each time, which repeats both stores.
    StartEvents();
    return true;
}

void HeadlessWindowSystem::StartEvents() {
    std::lock_guard lock(mutex_);
    events_ = true;
}

bool HeadlessWindowSystem::EventsStarted() {
    std::lock_guard lock(mutex_);
    return events_;
}

bool HeadlessWindowSystem::PollEvent(WindowEvent& event) {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return false;
    event = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

bool HeadlessWindowSystem::WaitEvent(WindowEvent& event) {
    std::unique_lock lock(mutex_);
    // Blocks until something is queued; here only PostQuit queues anything, and the predicate
    // absorbs spurious wakeups.
    queued_.wait(lock, [this] { return !queue_.empty(); });
    event = std::move(queue_.front());
    queue_.pop_front();
    return true;
}

void HeadlessWindowSystem::PostQuit() {
    {
        std::lock_guard lock(mutex_);
        if (!events_) return;
    }
    WindowEvent quit;
    quit.kind = WindowEvent::Kind::Quit;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(quit);
    }
    // Notifying after the lock is dropped lets a woken waiter take the mutex at once; every
    // waiting thread is woken.
    queued_.notify_all();
}

HWND HeadlessWindowSystem::CreateWindow(const std::string& caption, int left, int top, int width,
                                        int height) {
    if (!Open()) return nullptr;
    // The counter starts at 1 and only grows, so no handle is null and a destroyed window's handle
    // is never given out again.
    const auto handle = reinterpret_cast<HWND>(nextId_++);
    // Sizes below 1 become 1: width 0 at left 10 gives right 11. New windows start hidden,
    // bordered and sizeable.
    windows_[handle] =
        Window{caption, RECT{left, top, left + std::max(width, 1), top + std::max(height, 1)},
               false, true, true};
    return handle;
}

void HeadlessWindowSystem::DestroyWindow(HWND window) {
    windows_.erase(window);
}

const HeadlessWindowSystem::Window* HeadlessWindowSystem::Find(HWND window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

HeadlessWindowSystem::Window* HeadlessWindowSystem::Get(HWND window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

void HeadlessWindowSystem::ShowWindow(HWND window, bool show) {
    if (Window* w = Get(window)) w->shown = show;
}

void HeadlessWindowSystem::SetWindowCaption(HWND window, const std::string& caption) {
    if (Window* w = Get(window)) w->caption = caption;
}

void HeadlessWindowSystem::SetWindowBorder(HWND window, bool bordered, bool sizeable) {
    if (Window* w = Get(window)) {
        w->bordered = bordered;
        w->sizeable = sizeable;
    }
}

void HeadlessWindowSystem::SetWindowPosition(HWND window, int left, int top) {
    if (Window* w = Get(window)) {
        // The size is kept: bounds {0, 0, 100, 50} moved to (10, 20) become {10, 20, 110, 70}.
        const LONG width = w->bounds.right - w->bounds.left;
        const LONG height = w->bounds.bottom - w->bounds.top;
        w->bounds = RECT{left, top, left + width, top + height};
    }
}

void HeadlessWindowSystem::SetWindowSize(HWND window, int width, int height) {
    if (Window* w = Get(window)) {
        w->bounds.right = w->bounds.left + std::max(width, 1);
        w->bounds.bottom = w->bounds.top + std::max(height, 1);
    }
}

bool HeadlessWindowSystem::GetWindowBounds(HWND window, RECT& bounds) {
    const Window* w = Find(window);
    if (!w) return false;
    bounds = w->bounds;
    return true;
}

bool HeadlessWindowSystem::WindowVisible(HWND window) {
    const Window* w = Find(window);
    return w && w->shown;
}

bool HeadlessWindowSystem::GetClientSize(HWND window, int& width, int& height) {
    const Window* w = Find(window);
    if (!w) return false;
    width = w->bounds.right - w->bounds.left;
    height = w->bounds.bottom - w->bounds.top;
    return true;
}

namespace {
// Never destroyed: forms freed late in the program's exit still take their windows down.
HeadlessWindowSystem& Headless() {
    static auto* headless = new HeadlessWindowSystem;
    return *headless;
}
IWindowSystem* gInstalled = nullptr;
} // namespace

IWindowSystem& GetWindowSystem() {
    // Read on every call, so SetWindowSystem(nullptr) returns callers to the same headless system
    // and its windows.
    return gInstalled ? *gInstalled : Headless();
}

void SetWindowSystem(IWindowSystem* windows) {
    gInstalled = windows;
}
