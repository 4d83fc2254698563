/*
 * Keeps a mutex-guarded linked list with one node per thread id. Nodes are freed only when the
 * list is destroyed, so a returned record stays valid until then.
 */
#include "engine/util/thread_records.h"

#include <new>

#include "platform/base/thread_info.h"

namespace engine {

ThreadRecordListC::~ThreadRecordListC() {
    while (first_ != nullptr) {
        NodeC* next = first_->next;
        delete first_;
        first_ = next;
    }
}

ThreadRecordC* GetThreadSlot(ThreadRecordListC& list) {
    const uint32_t me = platform::GetCurrentThreadId();
    platform::MutexLockC hold(list.lock_);
    ThreadRecordListC::NodeC** link = &list.first_;
    for (; *link != nullptr; link = &(*link)->next) {
        if ((*link)->threadId == me) {
            return &(*link)->record;
        }
    }
    auto* node = new (std::nothrow) ThreadRecordListC::NodeC;
    if (node == nullptr) {
        return nullptr;
    }
    node->threadId = me;
    *link = node;
    return &node->record;
}

}  // namespace engine
