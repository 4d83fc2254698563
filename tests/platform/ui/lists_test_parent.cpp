/*
 * Implements the test parent window. The constructor registers its class once per process, creates
 * a visible 640 x 480 window, and stores the object's address as the window's user data so the
 * static Proc can find it. Proc turns WM_COMMAND, WM_NOTIFY and both scroll messages into text
 * lines; any other message goes to DefWindowProc. TakeNotifications hands over and clears that
 * record.
 */
#include "tests/platform/ui/lists_test_parent.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {

constexpr const char* kParentClass = "ListsTestParent";

}  // namespace

ListsTestParentC::ListsTestParentC() {
    static std::once_flag once;
    // call_once makes every later parent reuse the class registered by the first one.
    std::call_once(once, [] { RegisterWindowClass(kParentClass, &ListsTestParentC::Proc); });
    WindowParamsC params;
    params.className = kParentClass;
    params.style = WS_VISIBLE;
    params.rect = {0, 0, 640, 480};
    window_ = CreateWindow(params);
    // Until this runs the user data is unset, so messages arriving during CreateWindow take the
    // null branch in Proc.
    SetWindowUserData(window_, reinterpret_cast<intptr_t>(this));
}

ListsTestParentC::~ListsTestParentC() {
    DestroyWindow(window_);
}

WindowHandle ListsTestParentC::AddChild(const char* className, uint32_t style, uint32_t id,
                                        RectC rect, const std::string& text) {
    WindowParamsC params;
    params.className = className;
    params.text = text;
    params.style = WS_CHILD | WS_VISIBLE | style;
    params.rect = rect;
    params.parent = window_;
    params.id = id;
    return CreateWindow(params);
}

std::vector<std::string> ListsTestParentC::TakeNotifications() {
    // Returns the record and leaves an empty one, so the next call sees only newer notifications.
    return std::exchange(notifications_, {});
}

intptr_t ListsTestParentC::Proc(WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam) {
    auto* self = reinterpret_cast<ListsTestParentC*>(GetWindowUserData(window));
    if (self == nullptr) {
        return DefWindowProc(window, message, wParam, lParam);
    }
    if (message == WM_COMMAND) {
        self->notifications_.push_back("command " + std::to_string(CommandId(wParam)) + " " +
                                       std::to_string(CommandCode(wParam)));
        return 0;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NotifyHeaderC*>(lParam);
        self->notifications_.push_back("notify " + std::to_string(header->idFrom) + " " +
                                       std::to_string(static_cast<int32_t>(header->code)));
        // The reply to the child comes from onNotify when a test set it, otherwise 0.
        return self->onNotify ? self->onNotify(header) : 0;
    }
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        self->notifications_.push_back(
            std::string(message == WM_VSCROLL ? "vscroll " : "hscroll ") +
            std::to_string(wParam & 0xFFFFu) + " " +
            std::to_string(static_cast<int16_t>((wParam >> 16) & 0xFFFFu)));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace platform
