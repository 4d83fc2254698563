// Windows: entries of one process-wide table of handles. A window has a class, a text, a
// rectangle (relative to its parent), style bits, a parent and its children in the order they
// were made, the thread that made it (its owner, which gets its messages) and a window
// procedure that handles them. Messages go through messages.h (platform/base).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/window_handle.h"
#include "platform/ui/window_messages.h"

namespace platform {

struct RectC {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const RectC&) const = default;
};

// Handles one message of a window and gives its result.
using WindowProc = std::function<intptr_t(WindowHandle window, uint32_t message, uintptr_t wParam,
                                          intptr_t lParam)>;

struct WindowParamsC {
    std::string className;
    std::string text;
    uint32_t style = 0;
    RectC rect;
    WindowHandle parent = nullptr;  // none for a top-level window
    uint32_t id = 0;                // the child's id within its parent
    void* createParam = nullptr;    // for the procedure's WM_CREATE
    WindowHandle owner = nullptr;   // a window whose destruction destroys this one first
    uint32_t exStyle = 0;           // extended style bits (WS_EX_...)
};

// Makes a class known under its name (compared without regard to case) with the procedure that
// its windows start with. False when the name is empty or taken.
bool RegisterWindowClass(const std::string& className, WindowProc proc);

// Makes a window owned by the calling thread, last among its parent's children, and sends it
// WM_CREATE. None when the class is unknown, the parent or the owner is no window, or the
// procedure refuses.
WindowHandle CreateWindow(const WindowParamsC& params);

// Destroys a window of the calling thread with all its descendants: the windows it owns are
// destroyed first, then the window gets WM_DESTROY while its children still exist, then each child
// is destroyed the same way, in order, then the window gets WM_NCDESTROY and its handle is no
// longer valid. Its timers stop. False when it is no window, belongs to another thread or is being
// destroyed already. The windows that a thread still owns when it ends are destroyed in the same
// way on that thread.
bool DestroyWindow(WindowHandle window);

bool IsWindow(WindowHandle window);

// What every procedure does with a message that it does not handle itself: keeps and gives the
// text (WM_SETTEXT, WM_GETTEXT), and gives 0 for every other message.
intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Gives the window a new procedure and returns the one it had (which the new one may call for the
// messages it passes on); an empty procedure when it is no window, or `proc` is empty.
WindowProc SetWindowProc(WindowHandle window, WindowProc proc);

WindowHandle GetParent(WindowHandle window);
// The owner given when the window was made; none when it had none or the owner is gone.
WindowHandle GetWindowOwner(WindowHandle window);
// The direct children of a window in their order; without a parent, the top-level windows.
std::vector<WindowHandle> GetChildWindows(WindowHandle parent);
// The first direct child of `parent` (a top-level window when there is no parent) after
// `childAfter` (from the first child when none) whose class and text match, each compared
// without regard to case; a null class or text matches any. None when nothing matches or
// `childAfter` is no child of `parent`.
WindowHandle FindWindowEx(WindowHandle parent, WindowHandle childAfter, const char* className,
                          const char* text);

// The text goes through the window's procedure (WM_SETTEXT, WM_GETTEXT), on its own thread.
bool SetWindowText(WindowHandle window, const std::string& text);
std::string GetWindowText(WindowHandle window);

// Empty, 0 or the empty rectangle when it is no window.
std::string GetClassName(WindowHandle window);
uint32_t GetWindowThreadId(WindowHandle window);
uint32_t GetWindowId(WindowHandle window);
uint32_t GetWindowStyle(WindowHandle window);
bool SetWindowStyle(WindowHandle window, uint32_t style);
uint32_t GetWindowExStyle(WindowHandle window);
bool SetWindowExStyle(WindowHandle window, uint32_t exStyle);
RectC GetWindowRect(WindowHandle window);

// Moves the window; when its size changed it gets WM_SIZE.
bool MoveWindow(WindowHandle window, const RectC& rect);

// Shows or hides the window; gives whether it was visible before.
bool ShowWindow(WindowHandle window, bool show);
// Visible: the window and all its ancestors are shown.
bool IsWindowVisible(WindowHandle window);
// Enables or disables the window; gives whether it was disabled before.
bool EnableWindow(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);

// The state record of a control: its class procedure keeps it here (usually made at WM_CREATE),
// and the window holds it until the window leaves the table after WM_NCDESTROY. False, or none,
// when it is no window.
bool SetControlState(WindowHandle window, std::shared_ptr<void> state);
std::shared_ptr<void> GetControlState(WindowHandle window);
template <typename T>
std::shared_ptr<T> GetControlStateAs(WindowHandle window) {
    return std::static_pointer_cast<T>(GetControlState(window));
}

// A value the application keeps with the window; 0 when it is no window. Set gives the old value.
intptr_t SetWindowUserData(WindowHandle window, intptr_t value);
intptr_t GetWindowUserData(WindowHandle window);

}  // namespace platform
