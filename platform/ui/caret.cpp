/*
 * Keeps one CaretC per thread in a thread_local, so each call acts only on the calling thread's
 * caret. CreateCaret replaces that caret with a hidden one owned by a window of the thread.
 * ShowCaret and HideCaret change the hide count only for the owner. GetCaretWindow drops the caret
 * once its window no longer exists.
 */
#include "platform/ui/caret.h"

#include "platform/base/thread_info.h"
#include "platform/ui/window.h"

namespace platform {

namespace {

struct CaretC {
    WindowHandle window = nullptr;
    int32_t hideCount = 1;  // a new caret is hidden
};

CaretC& ThreadCaret() {
    thread_local CaretC caret;
    return caret;
}

bool IsOwner(const CaretC& caret, WindowHandle window) {
    // A null window matches any existing caret.
    return caret.window != nullptr && (window == nullptr || window == caret.window);
}

}  // namespace

bool CreateCaret(WindowHandle window, int32_t, int32_t) {
    if (!IsWindow(window) || GetWindowThreadId(window) != GetCurrentThreadId()) {
        return false;
    }
    // Only the window is kept; the width and height are not stored.
    ThreadCaret() = CaretC{window, 1};
    return true;
}

bool DestroyCaret() {
    CaretC& caret = ThreadCaret();
    if (caret.window == nullptr) {
        return false;
    }
    caret = CaretC{};
    return true;
}

bool ShowCaret(WindowHandle window) {
    CaretC& caret = ThreadCaret();
    if (!IsOwner(caret, window)) {
        return false;
    }
    // The count never goes below zero, so extra shows do nothing and a single hide hides the caret
    // again.
    if (caret.hideCount > 0) {
        --caret.hideCount;
    }
    return true;
}

bool HideCaret(WindowHandle window) {
    CaretC& caret = ThreadCaret();
    if (!IsOwner(caret, window)) {
        return false;
    }
    ++caret.hideCount;
    return true;
}

WindowHandle GetCaretWindow() {
    CaretC& caret = ThreadCaret();
    if (caret.window != nullptr && !IsWindow(caret.window)) {
        caret = CaretC{};  // its window is gone, and the caret with it
    }
    return caret.window;
}

bool IsCaretShown() {
    // Going through GetCaretWindow clears a caret whose window is gone before the count is read.
    return GetCaretWindow() != nullptr && ThreadCaret().hideCount == 0;
}

}  // namespace platform
