// The process-wide table of windows. It is the message queue's window dispatcher: it knows each
// window's owner queue and procedure.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/message_queue.h"
#include "platform/base/window_dispatcher.h"
#include "platform/ui/window.h"

namespace platform {

struct WindowRecordC {
    std::string className;
    std::string text;
    uint32_t style = 0;
    RectC rect;
    uint32_t id = 0;
    WindowHandle parent = nullptr;
    std::vector<WindowHandle> children;
    std::shared_ptr<MessageQueueC> queue;  // the owner thread's
    WindowProc proc;
    std::shared_ptr<void> controlState;  // the control procedure's own record
    intptr_t userData = 0;               // the application's value
    bool destroying = false;
};

class WindowTableC final : public WindowDispatcherI {
public:
    // The table, registered as the queue's dispatcher on first use.
    static WindowTableC& Get();

    // Enters a window, last among its parent's children; none when the parent is no window.
    WindowHandle Add(WindowRecordC record);
    // Takes the window out of the table and out of its parent's children.
    void Remove(WindowHandle window);

    // Calls `use` with the window's record under the table's lock (it must not call out of the
    // table); false when it is no window.
    template <typename Use>
    bool With(WindowHandle window, Use&& use) {
        std::lock_guard lock(mutex_);
        WindowRecordC* record = FindLocked(window);
        if (record == nullptr) {
            return false;
        }
        use(*record);
        return true;
    }

    // Marks the window as being destroyed, when it exists, is owned by the thread and is not
    // being destroyed yet.
    bool BeginDestroy(WindowHandle window, uint32_t threadId);
    // Destroys a window marked as being destroyed, with its descendants: the window gets
    // WM_DESTROY, each child not yet being destroyed is destroyed the same way, in order, its
    // timers stop, it gets WM_NCDESTROY and leaves the table. Messages go through SendMessage,
    // so that a child of another thread is told on its own thread.
    void DestroyMarked(WindowHandle window);

    // The children of a window (the top-level windows without a parent); false when the parent
    // is no window.
    bool GetChildren(WindowHandle parent, std::vector<WindowHandle>* children);

    std::shared_ptr<MessageQueueC> GetWindowQueue(WindowHandle window) override;
    intptr_t CallWindowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) override;
    void DestroyThreadWindows() override;

private:
    WindowTableC() = default;
    // Marks the first child of the window that is not being destroyed yet and gives it.
    WindowHandle TakeChildToDestroy(WindowHandle parent);
    // Marks a window of the thread whose parent is not the thread's, and gives it.
    WindowHandle TakeThreadRoot(uint32_t threadId);
    WindowRecordC* FindLocked(WindowHandle window);
    std::vector<WindowHandle>* SiblingsLocked(WindowHandle parent);

    std::mutex mutex_;
    std::unordered_map<WindowHandle, WindowRecordC> windows_;
    std::vector<WindowHandle> topLevel_;
    uintptr_t lastHandle_ = 0;
};

}  // namespace platform
