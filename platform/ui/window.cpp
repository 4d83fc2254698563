/*
 * Implements the window calls over the process's WindowTableC, where each handle names a record
 * holding the class, text, styles, rect, id, parent, owner, the creating thread's queue, the
 * procedure, a control state and user data. Most calls read or write the record through
 * Table().With, whose false result, also used by IsWindow, means the handle named no record; the
 * getters then return their defaults of 0, null or empty. CreateWindow adds the record before
 * sending WM_CREATE, so the procedure can already query its window. Text travels as WM_SETTEXT and
 * WM_GETTEXT through the procedure, and DefWindowProc keeps it in the record.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <utility>

#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_table.h"

namespace platform {

namespace {

WindowTableC& Table() {
    return WindowTableC::Get();
}

bool IsVisibleStyle(uint32_t style) {
    return (style & WS_VISIBLE) != 0;
}

}  // namespace

// Fails with null when the class is unknown or the calling thread has no queue; the window belongs
// to that thread's queue.
WindowHandle CreateWindow(const WindowParamsC& params) {
    WindowProc proc = FindWindowClassProc(params.className);
    std::shared_ptr<MessageQueueC> queue = MessageQueueC::ForCurrentThread();
    if (!proc || !queue) {
        return nullptr;
    }
    WindowRecordC record;
    record.className = params.className;
    record.text = params.text;
    record.style = params.style;
    record.exStyle = params.exStyle;
    record.rect = params.rect;
    record.id = params.id;
    record.parent = params.parent;
    record.owner = params.owner;
    record.queue = std::move(queue);
    record.proc = std::move(proc);
    const WindowHandle window = Table().Add(std::move(record));
    if (window == nullptr) {
        return nullptr;
    }
    // WM_CREATE carries the address of params; an answer of -1 destroys the new window again and
    // yields null.
    if (SendMessage(window, WM_CREATE, 0, reinterpret_cast<intptr_t>(&params)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    return window;
}

bool DestroyWindow(WindowHandle window) {
    // DestroyMarked runs only after BeginDestroy accepts this handle for the calling thread.
    if (!Table().BeginDestroy(window, GetCurrentThreadId())) {
        return false;
    }
    Table().DestroyMarked(window);
    return true;
}

bool IsWindow(WindowHandle window) {
    return window != nullptr && Table().With(window, [](const WindowRecordC&) {});
}

intptr_t DefWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t lParam) {
    switch (message) {
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            // A null text pointer is stored as empty text; the answer is 1 only when the record
            // exists.
            return Table().With(window,
                                [text](WindowRecordC& record) { record.text = text ? text : ""; })
                       ? 1
                       : 0;
        }
        case WM_GETTEXT: {
            auto* text = reinterpret_cast<std::string*>(lParam);
            // lParam is a std::string* rather than a buffer; the answer is the length in bytes, 0
            // for a null pointer or an unknown window.
            if (text == nullptr || !Table().With(window, [text](const WindowRecordC& record) {
                    *text = record.text;
                })) {
                return 0;
            }
            return static_cast<intptr_t>(text->size());
        }
        default:
            return 0;
    }
}

WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
    WindowProc previous;
    // A null proc changes nothing and returns an empty WindowProc.
    if (proc) {
        Table().With(window, [&](WindowRecordC& record) {
            previous = std::move(record.proc);
            record.proc = std::move(proc);
        });
    }
    return previous;
}

WindowHandle GetParent(WindowHandle window) {
    WindowHandle parent = nullptr;
    Table().With(window, [&parent](const WindowRecordC& record) { parent = record.parent; });
    return parent;
}

WindowHandle GetWindowOwner(WindowHandle window) {
    WindowHandle owner = nullptr;
    Table().With(window, [&owner](const WindowRecordC& record) { owner = record.owner; });
    return owner;
}

std::vector<WindowHandle> GetChildWindows(WindowHandle parent) {
    std::vector<WindowHandle> children;
    Table().GetChildren(parent, &children);
    return children;
}

// Only direct children are searched, beginning after childAfter; a childAfter that is not a child
// gives null, a null className or text matches any, and comparisons ignore case.
WindowHandle FindWindowEx(WindowHandle parent, WindowHandle childAfter, const char* className,
                          const char* text) {
    std::vector<WindowHandle> children = GetChildWindows(parent);
    auto next = children.begin();
    if (childAfter != nullptr) {
        next = std::find(children.begin(), children.end(), childAfter);
        if (next == children.end()) {
            return nullptr;
        }
        ++next;
    }
    for (; next != children.end(); ++next) {
        bool matches = false;
        Table().With(*next, [&](const WindowRecordC& record) {
            matches = (className == nullptr || EqualNoCase(record.className, className)) &&
                      (text == nullptr || EqualNoCase(record.text, text));
        });
        if (matches) {
            return *next;
        }
    }
    return nullptr;
}

bool SetWindowText(WindowHandle window, const std::string& text) {
    // Also false when the window's procedure answers 0 to WM_SETTEXT.
    return IsWindow(window) &&
           SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<intptr_t>(text.c_str())) != 0;
}

std::string GetWindowText(WindowHandle window) {
    std::string text;
    // Asked through the procedure, so a control may answer with text other than the record's.
    SendMessage(window, WM_GETTEXT, 0, reinterpret_cast<intptr_t>(&text));
    return text;
}

std::string GetClassName(WindowHandle window) {
    std::string name;
    Table().With(window, [&name](const WindowRecordC& record) { name = record.className; });
    return name;
}

// 0 when the handle names no window.
uint32_t GetWindowThreadId(WindowHandle window) {
    uint32_t threadId = 0;
    Table().With(window, [&threadId](const WindowRecordC& record) {
        threadId = record.queue->GetThreadId();
    });
    return threadId;
}

uint32_t GetWindowId(WindowHandle window) {
    uint32_t id = 0;
    Table().With(window, [&id](const WindowRecordC& record) { id = record.id; });
    return id;
}

uint32_t GetWindowStyle(WindowHandle window) {
    uint32_t style = 0;
    Table().With(window, [&style](const WindowRecordC& record) { style = record.style; });
    return style;
}

bool SetWindowStyle(WindowHandle window, uint32_t style) {
    return Table().With(window, [style](WindowRecordC& record) { record.style = style; });
}

uint32_t GetWindowExStyle(WindowHandle window) {
    uint32_t exStyle = 0;
    Table().With(window, [&exStyle](const WindowRecordC& record) { exStyle = record.exStyle; });
    return exStyle;
}

bool SetWindowExStyle(WindowHandle window, uint32_t exStyle) {
    return Table().With(window, [exStyle](WindowRecordC& record) { record.exStyle = exStyle; });
}

RectC GetWindowRect(WindowHandle window) {
    RectC rect;
    Table().With(window, [&rect](const WindowRecordC& record) { rect = record.rect; });
    return rect;
}

bool MoveWindow(WindowHandle window, const RectC& rect) {
    bool resized = false;
    if (!Table().With(window, [&](WindowRecordC& record) {
            // WM_SIZE goes only when the size changes, so a pure move sends nothing; it is sent
            // after the record is updated, so the handler sees the new rect.
            resized = record.rect.Width() != rect.Width() || record.rect.Height() != rect.Height();
            record.rect = rect;
        })) {
        return false;
    }
    if (resized) {
        // WM_SIZE tells the client area's size, as SetWindowPos does.
        const RectC client = GetClientRect(window);
        // Each dimension is masked to 16 bits to fit its half of lParam.
        const auto width = static_cast<uint32_t>(client.Width()) & 0xFFFFu;
        const auto height = static_cast<uint32_t>(client.Height()) & 0xFFFFu;
        SendMessage(window, WM_SIZE, 0, static_cast<intptr_t>(width | (height << 16)));
    }
    return true;
}

// Returns the previous visibility; only the style bit changes, and no message is sent.
bool ShowWindow(WindowHandle window, bool show) {
    bool wasVisible = false;
    Table().With(window, [&](WindowRecordC& record) {
        wasVisible = IsVisibleStyle(record.style);
        record.style = show ? record.style | WS_VISIBLE : record.style & ~WS_VISIBLE;
    });
    return wasVisible;
}

bool IsWindowVisible(WindowHandle window) {
    if (window == nullptr) {
        return false;
    }
    // Visible only when the window and each ancestor up to a null parent carry WS_VISIBLE.
    for (; window != nullptr; window = GetParent(window)) {
        if (!IsVisibleStyle(GetWindowStyle(window))) {
            return false;
        }
    }
    return true;
}

// Returns whether the window was disabled before the call; an unknown window gives false.
bool EnableWindow(WindowHandle window, bool enable) {
    bool wasDisabled = false;
    Table().With(window, [&](WindowRecordC& record) {
        wasDisabled = (record.style & WS_DISABLED) != 0;
        record.style = enable ? record.style & ~WS_DISABLED : record.style | WS_DISABLED;
    });
    return wasDisabled;
}

bool IsWindowEnabled(WindowHandle window) {
    return IsWindow(window) && (GetWindowStyle(window) & WS_DISABLED) == 0;
}

// The record owns the state through a shared_ptr; GetControlState hands out another reference, so
// the state outlives the window while a caller holds it.
bool SetControlState(WindowHandle window, std::shared_ptr<void> state) {
    return Table().With(window,
                        [&](WindowRecordC& record) { record.controlState = std::move(state); });
}

std::shared_ptr<void> GetControlState(WindowHandle window) {
    std::shared_ptr<void> state;
    Table().With(window, [&](const WindowRecordC& record) { state = record.controlState; });
    return state;
}

// Returns the old value, or 0 when the handle names no window.
intptr_t SetWindowUserData(WindowHandle window, intptr_t value) {
    intptr_t old = 0;
    Table().With(window,
                 [&](WindowRecordC& record) { old = std::exchange(record.userData, value); });
    return old;
}

intptr_t GetWindowUserData(WindowHandle window) {
    intptr_t value = 0;
    Table().With(window, [&](const WindowRecordC& record) { value = record.userData; });
    return value;
}

}  // namespace platform
