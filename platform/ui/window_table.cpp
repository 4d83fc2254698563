/*
 * Keeps every window's record in one mutex-guarded map keyed by handle, together with ordered
 * sibling lists (the top-level list, or a parent's children) whose order is the stacking order,
 * front first. It also serves as the dispatcher through which queued messages find a window's
 * queue and procedure. Public methods take the lock themselves, while the methods ending in Locked
 * expect it to be held already. Destruction is split in two: the destroying flag is set under the
 * lock (BeginDestroy or a Take method), then DestroyMarked sends messages and recurses with the
 * lock released, so procedures may call back into the table.
 */
#include "platform/ui/window_table.h"

#include <algorithm>

#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/base/timers.h"

namespace platform {

namespace {

// Handles are never reused, so that a stale handle stays invalid.
constexpr uintptr_t kHandleStep = 4;

}  // namespace

WindowTableC& WindowTableC::Get() {
    // The first call creates the table and registers it as dispatcher exactly once, through
    // function-local static initialisation; the table is never deleted.
    static WindowTableC* table = [] {
        auto* made = new WindowTableC;
        SetWindowDispatcher(made);
        return made;
    }();
    return *table;
}

WindowHandle WindowTableC::Add(WindowRecordC record) {
    std::lock_guard lock(mutex_);
    std::vector<WindowHandle>* siblings = SiblingsLocked(record.parent);
    WindowRecordC* owner = record.owner != nullptr ? FindLocked(record.owner) : nullptr;
    // A null parent puts the window among the top-level windows. A parent that is not in the
    // table, or an owner given but not found, rejects the record without using a handle.
    if (siblings == nullptr || (record.owner != nullptr && owner == nullptr)) {
        return nullptr;
    }
    // Handles count up in steps of 4 from 0, e.g. 4, 8, 12, so no handle is null and none repeats.
    lastHandle_ += kHandleStep;
    const auto window = reinterpret_cast<WindowHandle>(lastHandle_);
    siblings->push_back(window);
    if (owner != nullptr) {
        owner->owned.push_back(window);
    }
    windows_.emplace(window, std::move(record));
    return window;
}

void WindowTableC::Remove(WindowHandle window) {
    // The record's procedure and control state are let go after the lock: their destructors may
    // call back into the table.
    WindowRecordC removed;
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        return;
    }
    if (std::vector<WindowHandle>* siblings = SiblingsLocked(found->second.parent)) {
        std::erase(*siblings, window);
    }
    // The children's and owned windows' links back to the removed handle are cleared, so no record
    // keeps pointing at it.
    for (WindowHandle child : found->second.children) {
        if (WindowRecordC* orphan = FindLocked(child)) {
            orphan->parent = nullptr;
        }
    }
    if (WindowRecordC* owner = FindLocked(found->second.owner)) {
        std::erase(owner->owned, window);
    }
    for (WindowHandle owned : found->second.owned) {
        if (WindowRecordC* orphan = FindLocked(owned)) {
            orphan->owner = nullptr;
        }
    }
    removed = std::move(found->second);
    windows_.erase(found);
}

bool WindowTableC::BeginDestroy(WindowHandle window, uint32_t threadId) {
    std::lock_guard lock(mutex_);
    WindowRecordC* record = FindLocked(window);
    // Fails for an unknown window, for a window already being destroyed (so a second request does
    // nothing), or when the caller's thread is not the thread of the window's queue.
    if (record == nullptr || record->destroying || record->queue->GetThreadId() != threadId) {
        return false;
    }
    record->destroying = true;
    return true;
}

void WindowTableC::DestroyMarked(WindowHandle window) {
    // Each Take call marks one window under the lock and returns it, so every loop ends once no
    // unmarked window is left, and a window already marked by another path is not destroyed twice.
    while (WindowHandle owned = TakeOwnedToDestroy(window)) {
        DestroyMarked(owned);
    }
    SendMessage(window, WM_DESTROY, 0, 0);
    // Children are taken one at a time instead of from a copied list, because procedures run
    // between the takes and may add or remove children.
    while (WindowHandle child = TakeChildToDestroy(window)) {
        DestroyMarked(child);
    }
    KillWindowTimers(window);
    SendMessage(window, WM_NCDESTROY, 0, 0);
    // The window leaves the table only after WM_NCDESTROY, so its procedure can still be reached
    // for that last message.
    Remove(window);
}

void WindowTableC::DestroyThreadWindows() {
    // Each pass destroys one root with its same-thread descendants, which marks them, so the scan
    // finds fewer windows each time and stops at nullptr.
    while (WindowHandle root = TakeThreadRoot(GetCurrentThreadId())) {
        DestroyMarked(root);
    }
}

WindowHandle WindowTableC::TakeThreadRoot(uint32_t threadId) {
    std::lock_guard lock(mutex_);
    for (auto& [window, record] : windows_) {
        if (record.destroying || record.queue->GetThreadId() != threadId) {
            continue;
        }
        const WindowRecordC* parent = FindLocked(record.parent);
        // A root is a window whose parent is missing or belongs to another thread; its same-thread
        // descendants are left to its DestroyMarked. Returning right after marking releases the
        // lock before destruction starts.
        if (parent == nullptr || parent->queue->GetThreadId() != threadId) {
            record.destroying = true;
            return window;
        }
    }
    return nullptr;
}

WindowHandle WindowTableC::TakeChildToDestroy(WindowHandle parent) {
    std::lock_guard lock(mutex_);
    WindowRecordC* record = FindLocked(parent);
    return record != nullptr ? MarkFirstLocked(record->children) : nullptr;
}

WindowHandle WindowTableC::TakeOwnedToDestroy(WindowHandle owner) {
    std::lock_guard lock(mutex_);
    WindowRecordC* record = FindLocked(owner);
    return record != nullptr ? MarkFirstLocked(record->owned) : nullptr;
}

// Windows already marked are skipped, so repeated calls walk through the list one window at a
// time.
WindowHandle WindowTableC::MarkFirstLocked(const std::vector<WindowHandle>& windows) {
    for (WindowHandle window : windows) {
        WindowRecordC* record = FindLocked(window);
        if (record != nullptr && !record->destroying) {
            record->destroying = true;
            return window;
        }
    }
    return nullptr;
}

bool WindowTableC::Restack(WindowHandle window, PlaceC place, WindowHandle after,
                           std::optional<bool> topmost) {
    std::lock_guard lock(mutex_);
    WindowRecordC* record = FindLocked(window);
    std::vector<WindowHandle>* siblings =
        record != nullptr ? SiblingsLocked(record->parent) : nullptr;
    // Rejects moving a window after itself, or after a window that is not its sibling; for kTop
    // and kBottom `after` is not looked at. The membership check runs before the window is erased
    // from the list.
    if (siblings == nullptr || after == window ||
        (place == PlaceC::kAfter &&
         std::find(siblings->begin(), siblings->end(), after) == siblings->end())) {
        return false;
    }
    // The topmost change is applied first so that the clamp below uses the new state.
    if (topmost) {
        record->exStyle =
            *topmost ? record->exStyle | WS_EX_TOPMOST : record->exStyle & ~WS_EX_TOPMOST;
    }
    // The window is erased before its new spot is found, so positions refer to the list without
    // it; kAfter then inserts just past `after`.
    std::erase(*siblings, window);
    const auto isTopmost = [this](WindowHandle sibling) {
        const WindowRecordC* other = FindLocked(sibling);
        return other != nullptr && (other->exStyle & WS_EX_TOPMOST) != 0;
    };
    auto at = siblings->end();
    if (place == PlaceC::kAfter) {
        at = std::find(siblings->begin(), siblings->end(), after) + 1;
    } else if (place == PlaceC::kTop) {
        at = siblings->begin();
    }
    // Top-level windows keep the topmost ones above the others.
    if (record->parent == nullptr) {
        // firstPlain is the first sibling that is not topmost. Example: with top-level siblings T1
        // T2 P1 P2 (T topmost), a plain window moved to kTop starts at begin, max with firstPlain
        // (index 2) puts it after T2, and a topmost one moved to kBottom is pulled back to index
        // 2.
        const auto firstPlain = std::find_if_not(siblings->begin(), siblings->end(), isTopmost);
        if ((record->exStyle & WS_EX_TOPMOST) != 0) {
            at = std::min(at, firstPlain);
        } else {
            at = std::max(at, firstPlain);
        }
    }
    siblings->insert(at, window);
    return true;
}

bool WindowTableC::GetChildren(WindowHandle parent, std::vector<WindowHandle>* children) {
    std::lock_guard lock(mutex_);
    const std::vector<WindowHandle>* siblings = SiblingsLocked(parent);
    if (siblings == nullptr) {
        return false;
    }
    *children = *siblings;
    return true;
}

std::shared_ptr<MessageQueueC> WindowTableC::GetWindowQueue(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecordC* record = FindLocked(window);
    return record != nullptr ? record->queue : nullptr;
}

intptr_t WindowTableC::CallWindowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam,
                                           intptr_t lParam) {
    // The procedure is copied out under the lock and called after it is released, so it can
    // reenter the table; an unknown window gives 0 without any call.
    WindowProc proc;
    if (!With(window, [&proc](const WindowRecordC& record) { proc = record.proc; })) {
        return 0;
    }
    return proc(window, message, wParam, lParam);
}

WindowRecordC* WindowTableC::FindLocked(WindowHandle window) {
    auto found = windows_.find(window);
    return found != windows_.end() ? &found->second : nullptr;
}

std::vector<WindowHandle>* WindowTableC::SiblingsLocked(WindowHandle parent) {
    // Null means the top-level list; an unknown parent gives null, which callers treat as failure.
    if (parent == nullptr) {
        return &topLevel_;
    }
    WindowRecordC* record = FindLocked(parent);
    return record != nullptr ? &record->children : nullptr;
}

}  // namespace platform
