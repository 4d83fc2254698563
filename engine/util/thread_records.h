// Per-thread records: window hooks and timer callbacks receive no context pointer, so each
// purpose keeps one list that maps the calling thread to a small record of its own.
#pragma once

#include <cstdint>

#include "platform/base/mutex.h"

namespace engine {

// The record of one thread on one list. Both fields are 0 when it is made; what they hold is
// up to the list's purpose (typically the owning object and a hook handle or timer id).
struct ThreadRecordC {
    void* object = nullptr;
    uintptr_t handle = 0;
};

// One list per purpose, normally a global. Records live as long as the list; a thread has at
// most one record per list, and only that thread uses it.
class ThreadRecordListC {
public:
    ThreadRecordListC() = default;
    ~ThreadRecordListC();
    ThreadRecordListC(const ThreadRecordListC&) = delete;
    ThreadRecordListC& operator=(const ThreadRecordListC&) = delete;

private:
    friend ThreadRecordC* GetThreadSlot(ThreadRecordListC& list);

    struct NodeC {
        NodeC* next = nullptr;
        uint32_t threadId = 0;
        ThreadRecordC record;
    };

    platform::MutexC lock_;
    NodeC* first_ FM_GUARDED_BY(lock_) = nullptr;
};

// The calling thread's record on the list, made when missing; none only when memory runs out.
ThreadRecordC* GetThreadSlot(ThreadRecordListC& list);

}  // namespace engine
