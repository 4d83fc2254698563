// The process-wide table of windows. It is the message queue's window dispatcher: it knows each
// window's owner queue and procedure.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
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
    uint32_t exStyle = 0;
    RectC rect;
    RectC normalRect;  // where a minimised or maximised window is restored to
    uint32_t id = 0;
    WindowHandle parent = nullptr;
    std::vector<WindowHandle> children;
    WindowHandle owner = nullptr;
    std::vector<WindowHandle> owned;       // the windows it owns, in the order they were made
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

    // Enters a window, last among its parent's children and its owner's owned windows; none when
    // the parent or the owner is no window.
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
    // Destroys a window marked as being destroyed, with its descendants: the windows it owns are
    // destroyed first, each the same way; then the window gets
    // WM_DESTROY, each child not yet being destroyed is destroyed the same way, in order, its
    // timers stop, it gets WM_NCDESTROY and leaves the table. Messages go through SendMessage,
    // so that a child of another thread is told on its own thread.
    void DestroyMarked(WindowHandle window);

    // Moves the window among its siblings: to the top (below the topmost ones unless it is one),
    // to the bottom, or after the sibling `after`; `topmost` changes whether it is topmost.
    // False when it is no window or `after` is no sibling.
    enum class PlaceC { kTop, kBottom, kAfter };
    bool Restack(WindowHandle window, PlaceC place, WindowHandle after,
                 std::optional<bool> topmost);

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
    // Marks the first window the window owns that is not being destroyed yet and gives it.
    WindowHandle TakeOwnedToDestroy(WindowHandle owner);
    // The first window of the list that is not being destroyed yet, marked; none.
    WindowHandle MarkFirstLocked(const std::vector<WindowHandle>& windows);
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
