/*
 * Keeps three kinds of input state: each thread's active top-level window in a mutex-guarded map
 * shared by all threads, one process-wide foreground window in an atomic, and each thread's mouse
 * capture in a thread-local. Setters reduce a window to its top-level ancestor, swap the stored
 * handle, then send WM_ACTIVATE or WM_CAPTURECHANGED to the windows that lost and gained it.
 * Getters pass stored handles through Alive, so a destroyed window reads as none without being
 * removed when it dies.
 */
#include "platform/ui/window_activation.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/ui/focus.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"

namespace platform {

namespace {

// The active window of each thread, by thread id.
class ActiveWindowsC {
public:
    WindowHandle Get(uint32_t threadId) {
        std::lock_guard lock(mutex_);
        auto found = active_.find(threadId);
        return found != active_.end() ? found->second : nullptr;
    }
    WindowHandle Exchange(uint32_t threadId, WindowHandle window) {
        std::lock_guard lock(mutex_);
        // operator[] inserts a null slot for a thread seen the first time, so its first exchange
        // gives none.
        WindowHandle& slot = active_[threadId];
        const WindowHandle previous = slot;
        slot = window;
        return previous;
    }

private:
    std::mutex mutex_;
    std::unordered_map<uint32_t, WindowHandle> active_;
};

ActiveWindowsC& ActiveWindows() {
    // Never freed, so it stays usable during static destruction.
    static auto* windows = new ActiveWindowsC;
    return *windows;
}

// Atomic because any thread may set or read it.
std::atomic<WindowHandle> gForeground{nullptr};
// Per thread, so it needs no lock.
thread_local WindowHandle t_capture = nullptr;

WindowHandle TopLevelOf(WindowHandle window) {
    // A button in a panel in a frame gives the frame.
    while (WindowHandle parent = GetParent(window)) {
        window = parent;
    }
    return window;
}

// Stored handles can outlive their windows; this turns a stale or null one into none.
WindowHandle Alive(WindowHandle window) {
    return window != nullptr && IsWindow(window) ? window : nullptr;
}

// Activates the window on its own thread's record.
WindowHandle Activate(WindowHandle top) {
    // The record changed is that of the window's own thread, which may differ from the caller's.
    const uint32_t threadId = GetWindowThreadId(top);
    const WindowHandle previous = Alive(ActiveWindows().Exchange(threadId, top));
    // Activating the already active window sends nothing.
    if (previous == top) {
        return previous;
    }
    if (previous != nullptr) {
        SendMessage(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<intptr_t>(top));
    }
    SendMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<intptr_t>(previous));
    const WindowHandle focus = GetFocus();
    // Focus moves only on the owning thread, only if the window survived the WM_ACTIVATE handlers,
    // and only when focus is neither on it nor inside it.
    if (threadId == GetCurrentThreadId() && IsWindow(top) && focus != top && !IsChild(top, focus)) {
        SetFocus(top);
    }
    return previous;
}

}  // namespace

WindowHandle SetActiveWindow(WindowHandle window) {
    if (!IsWindow(window)) {
        return nullptr;
    }
    return Activate(TopLevelOf(window));
}

WindowHandle GetActiveWindow() {
    return Alive(ActiveWindows().Get(GetCurrentThreadId()));
}

bool SetForegroundWindow(WindowHandle window) {
    if (!IsWindow(window)) {
        return false;
    }
    const WindowHandle top = TopLevelOf(window);
    gForeground.store(top);
    // Also updates the record of the window's own thread, which may be another thread's.
    Activate(top);
    return true;
}

WindowHandle GetForegroundWindow() {
    return Alive(gForeground.load());
}

WindowHandle SetCapture(WindowHandle window) {
    if (!IsWindow(window) || GetWindowThreadId(window) != GetCurrentThreadId()) {
        return nullptr;
    }
    // Reading through GetCapture drops a destroyed holder, which then gets no message.
    const WindowHandle previous = GetCapture();
    t_capture = window;
    if (previous != nullptr && previous != window) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<intptr_t>(window));
    }
    return previous;
}

bool ReleaseCapture() {
    const WindowHandle previous = GetCapture();
    // Cleared before the message, so a handler that asks GetCapture sees none.
    t_capture = nullptr;
    if (previous == nullptr) {
        return false;
    }
    SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

WindowHandle GetCapture() {
    // Writes back, so a dead handle is forgotten.
    return t_capture = Alive(t_capture);
}

}  // namespace platform
