#include "platform/browser/script_heap.h"

#include <duktape.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Each block carries its size in front of it, so that the budget knows what a free gives back.
constexpr size_t kHeader = alignof(std::max_align_t);

// Built-in functions check the time after this much work (a few milliseconds).
constexpr size_t kWorkBetweenChecks = size_t{16} << 20;

// A run that the budget refuses memory gets another garbage collection to find room only after it
// has taken this share of its memory since the last one, so that the collections, which walk the
// whole heap, cost no more than a few times the allocations they make room for.
constexpr size_t kCollectionsPerLimit = 4;

size_t BlockSize(void* block) {
    size_t size = 0;
    std::memcpy(&size, static_cast<char*>(block) - kHeader, sizeof size);
    return size;
}

}  // namespace

std::unique_ptr<ScriptHeapC> ScriptHeapC::Create(std::shared_ptr<PageBudgetC> budget) {
    if (budget->GetMemoryLeft() < kScriptHeapStartBytes) {
        return nullptr;
    }
    std::unique_ptr<ScriptHeapC> heap(new ScriptHeapC(std::move(budget)));
    heap->context_ = duk_create_heap(&Allocate, &Reallocate, &Free, heap.get(), &Fatal);
    if (heap->context_ == nullptr) {
        return nullptr;
    }
    return heap;
}

ScriptHeapC::ScriptHeapC(std::shared_ptr<PageBudgetC> budget)
    : budget_(std::move(budget)), limits_(budget_->GetLimits()) {}

ScriptHeapC::~ScriptHeapC() {
    if (context_ != nullptr) {
        duk_destroy_heap(context_);
    }
}

ScriptHeapC::RunScopeC::RunScopeC(ScriptHeapC& heap, RunKind kind) : heap_(heap) {
    if (heap_.depth_++ > 0) {
        return;
    }
    heap_.outOfTime_ = false;
    heap_.memoryLimitHit_ = false;
    heap_.refusing_ = false;
    heap_.roomWanted_ = false;
    heap_.collectedForRoom_ = false;
    heap_.takenSinceCollection_ = 0;
    heap_.refusedAllocations_ = 0;
    heap_.collectionsForRoom_ = 0;
    heap_.start_ = std::chrono::steady_clock::now();
    std::chrono::nanoseconds time = std::chrono::milliseconds(heap_.limits_.timeMs);
    heap_.pageRun_ = kind == RunKind::kPage;
    heap_.pageTimeShort_ = heap_.pageRun_ && heap_.budget_->GetPageTimeLeft() < time;
    if (heap_.pageTimeShort_) {
        time = heap_.budget_->GetPageTimeLeft();
    }
    heap_.deadline_ = heap_.start_ + time;
}

ScriptHeapC::RunScopeC::~RunScopeC() {
    // A run stopped at its deadline spends the time it had, not the time the thread took to
    // notice. A run stopped by the memory budget spends what it took, so that many scripts that
    // each fill the memory cannot hold the page's thread past the page's script time.
    if (--heap_.depth_ == 0 && heap_.pageRun_) {
        heap_.budget_->SpendPageTime(std::min(std::chrono::steady_clock::now(), heap_.deadline_) -
                                     heap_.start_);
    }
}

bool ScriptHeapC::IsOutOfTime() {
    if (!outOfTime_ && depth_ > 0 && std::chrono::steady_clock::now() >= deadline_) {
        outOfTime_ = true;
    }
    return outOfTime_ || refusing_;
}

bool ScriptHeapC::MayCollect() {
    if (depth_ == 0) {
        return true;
    }
    if (IsOutOfTime()) {
        return false;
    }
    if (roomWanted_) {
        roomWanted_ = false;
        collectedForRoom_ = true;
        takenSinceCollection_ = 0;
        ++collectionsForRoom_;
    }
    return true;
}

bool ScriptHeapC::NoteWork(size_t work) {
    work_ += work;
    if (work_ < kWorkBetweenChecks) {
        return outOfTime_ || refusing_;
    }
    work_ = 0;
    return IsOutOfTime();
}

std::string ScriptHeapC::DescribeStop() const {
    if (memoryLimitHit_) {
        return "the script was stopped: it used more than " + std::to_string(limits_.memoryBytes) +
               " bytes of memory";
    }
    if (pageTimeShort_) {
        return "the script was stopped: the page's script ran longer than " +
               std::to_string(
                   std::chrono::duration_cast<std::chrono::milliseconds>(budget_->GetPageTime())
                       .count()) +
               " ms in all";
    }
    return "the script was stopped: it ran longer than " + std::to_string(limits_.timeMs) + " ms";
}

void* ScriptHeapC::Allocate(void* heap, size_t size) {
    return Reallocate(heap, nullptr, size);
}

void* ScriptHeapC::Reallocate(void* heap, void* block, size_t size) {
    auto* self = static_cast<ScriptHeapC*>(heap);
    const size_t old = block != nullptr ? BlockSize(block) : 0;
    if (size == 0) {
        Free(heap, block);
        return nullptr;
    }
    // A run that has used up its time gets no more memory: a built-in function that works long
    // without giving the engine a chance to check the time fails at its next allocation.
    if (self->depth_ > 0 && self->IsOutOfTime()) {
        ++self->refusedAllocations_;
        return nullptr;
    }
    if (size > old && !self->budget_->TakeMemory(size - old)) {
        if (self->depth_ == 0) {
            self->memoryLimitHit_ = true;
            return nullptr;
        }
        ++self->refusedAllocations_;
        if (self->collectedForRoom_ &&
            self->takenSinceCollection_ < self->limits_.memoryBytes / kCollectionsPerLimit) {
            // The last collection found too little room: the heap is full and the run stopped.
            self->memoryLimitHit_ = true;
            self->refusing_ = true;
        } else {
            self->roomWanted_ = true;
        }
        return nullptr;
    }
    char* base = block != nullptr ? static_cast<char*>(block) - kHeader : nullptr;
    auto* grown = static_cast<char*>(std::realloc(base, kHeader + size));
    if (grown == nullptr) {
        if (size > old) {
            self->budget_->ReturnMemory(size - old);
        }
        return nullptr;
    }
    std::memcpy(grown, &size, sizeof size);
    if (size > old) {
        self->takenSinceCollection_ += size - old;
    } else {
        self->budget_->ReturnMemory(old - size);
    }
    return grown + kHeader;
}

void ScriptHeapC::Free(void* heap, void* block) {
    if (block == nullptr) {
        return;
    }
    auto* self = static_cast<ScriptHeapC*>(heap);
    self->budget_->ReturnMemory(BlockSize(block));
    std::free(static_cast<char*>(block) - kHeader);
}

void ScriptHeapC::Fatal(void*, const char* message) {
    // Only an error outside every protected call gets here, which the engine never makes.
    std::fprintf(stderr, "Script engine failure: %s\n", message != nullptr ? message : "");
    std::abort();
}

}  // namespace platform

extern "C" int fm_duk_exec_timeout_check(void* udata) {
    return udata != nullptr && static_cast<platform::ScriptHeapC*>(udata)->IsOutOfTime() ? 1 : 0;
}

extern "C" int fm_duk_may_collect(void* udata) {
    return udata == nullptr || static_cast<platform::ScriptHeapC*>(udata)->MayCollect() ? 1 : 0;
}

extern "C" int fm_duk_work_timed_out(void* udata, size_t work) {
    return udata != nullptr && static_cast<platform::ScriptHeapC*>(udata)->NoteWork(work) ? 1 : 0;
}
