// A top-level window of a test class under which the list tests make their controls; it keeps
// every WM_COMMAND and WM_NOTIFY that its children send, as text, and answers WM_NOTIFY (and
// WM_VSCROLL) through a function the test may set.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace platform {

class ListsTestParentC {
public:
    ListsTestParentC();
    ~ListsTestParentC();

    WindowHandle Window() const { return window_; }
    WindowHandle AddChild(const char* className, uint32_t style, uint32_t id,
                          RectC rect = {0, 0, 200, 130}, const std::string& text = "");

    // The notifications since the last call, each "command <id> <code>", "notify <id> <code>"
    // (the code signed) or "vscroll <low word> <high word>".
    std::vector<std::string> TakeNotifications();

    // Answers each WM_NOTIFY; 0 when unset.
    std::function<intptr_t(NotifyHeaderC* header)> onNotify;

private:
    static intptr_t Proc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    WindowHandle window_ = nullptr;
    std::vector<std::string> notifications_;
};

}  // namespace platform
