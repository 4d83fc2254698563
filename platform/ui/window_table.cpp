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
    if (siblings == nullptr) {
        return nullptr;
    }
    lastHandle_ += kHandleStep;
    const auto window = reinterpret_cast<WindowHandle>(lastHandle_);
    siblings->push_back(window);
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
    for (WindowHandle child : found->second.children) {
        if (WindowRecordC* orphan = FindLocked(child)) {
            orphan->parent = nullptr;
        }
    }
    removed = std::move(found->second);
    windows_.erase(found);
}

bool WindowTableC::BeginDestroy(WindowHandle window, uint32_t threadId) {
    std::lock_guard lock(mutex_);
    WindowRecordC* record = FindLocked(window);
    if (record == nullptr || record->destroying || record->queue->GetThreadId() != threadId) {
        return false;
    }
    record->destroying = true;
    return true;
}

void WindowTableC::DestroyMarked(WindowHandle window) {
    SendMessage(window, WM_DESTROY, 0, 0);
    while (WindowHandle child = TakeChildToDestroy(window)) {
        DestroyMarked(child);
    }
    KillWindowTimers(window);
    SendMessage(window, WM_NCDESTROY, 0, 0);
    Remove(window);
}

void WindowTableC::DestroyThreadWindows() {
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
    if (record == nullptr) {
        return nullptr;
    }
    for (WindowHandle child : record->children) {
        WindowRecordC* childRecord = FindLocked(child);
        if (childRecord != nullptr && !childRecord->destroying) {
            childRecord->destroying = true;
            return child;
        }
    }
    return nullptr;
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
    if (parent == nullptr) {
        return &topLevel_;
    }
    WindowRecordC* record = FindLocked(parent);
    return record != nullptr ? &record->children : nullptr;
}

}  // namespace platform
