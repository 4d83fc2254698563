// One Duktape heap with the budgets of page script: the page's memory budget (page_budget.h),
// which its allocations cannot pass, and a time budget per run, which the engine's execution
// time-out check (every few hundred instructions) and every allocation enforce, so that neither a
// loop nor a slow built-in function outlasts it by much. A run of the page's own script also has
// no more than what is left of the page's script time.
//
// When the memory budget first refuses an allocation of a run, the engine may collect garbage
// once to make room; when the budget refuses again before the run has taken a quarter of its
// memory since that collection, the heap is full and the run is stopped: every further allocation
// of the run fails at once and the engine collects no more garbage in it (each collection walks
// the whole heap, and the engine would run several for every refused allocation and for the error
// object made for it). A run that is out of time collects none either.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/browser/page_budget.h"

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace platform {

// The memory that a new heap takes at most before any script runs. The engine cannot fail its
// start cleanly, so no heap is made with less than this left in its budget.
inline constexpr size_t kScriptHeapStartBytes = size_t{256} << 10;

class ScriptHeapC {
public:
    // Null when Duktape cannot make a heap within the memory budget, and when less than
    // kScriptHeapStartBytes is left in it.
    static std::unique_ptr<ScriptHeapC> Create(std::shared_ptr<PageBudgetC> budget);
    ~ScriptHeapC();
    ScriptHeapC(const ScriptHeapC&) = delete;
    ScriptHeapC& operator=(const ScriptHeapC&) = delete;

    duk_context* GetContext() const { return context_; }

    // What started a run: the page itself (a script element, the load handler, a timer), or a
    // person or the system (an event, the set-up of the page's globals).
    enum class RunKind { kPage, kEvent };

    // Marks a run of script: the outermost scope starts the time budget; nested scopes (script
    // that fires handlers) share it. An outermost run of the page's own spends the time it takes
    // (at most its own time) from the page's script time, also when the memory budget stopped it.
    class RunScopeC {
    public:
        RunScopeC(ScriptHeapC& heap, RunKind kind);
        ~RunScopeC();
        RunScopeC(const RunScopeC&) = delete;
        RunScopeC& operator=(const RunScopeC&) = delete;

    private:
        ScriptHeapC& heap_;
    };

    // How many runs are under way, one inside the other.
    int GetDepth() const { return depth_; }

    // Whether the current run has used up its time or its memory (once true, it stays true to
    // the run's end, so that script cannot catch the stop and go on).
    bool IsOutOfTime();
    // Whether the engine may collect garbage now (see fm_duk_may_collect).
    bool MayCollect();
    // Counts work that a built-in function of the current run did (see fm_duk_work_timed_out);
    // whether the run is out of time, checked again every few milliseconds of work.
    bool NoteWork(size_t work);
    // Ends the refusal of allocations after the run has used up its memory, so that its error
    // can be reported once the run's objects have been let go.
    void EndRefusal() { refusing_ = false; }
    // Whether the current run has been stopped by the memory budget.
    bool HasHitMemoryLimit() const { return memoryLimitHit_; }
    // What the memory budget cost the current run: the allocations refused to it, and the
    // garbage collections made to find room for them.
    size_t GetRefusedAllocations() const { return refusedAllocations_; }
    size_t GetCollectionsForRoom() const { return collectionsForRoom_; }
    // The text that reports a run stopped by its budget.
    std::string DescribeStop() const;

private:
    explicit ScriptHeapC(std::shared_ptr<PageBudgetC> budget);

    static void* Allocate(void* heap, size_t size);
    static void* Reallocate(void* heap, void* block, size_t size);
    static void Free(void* heap, void* block);
    static void Fatal(void* heap, const char* message);

    const std::shared_ptr<PageBudgetC> budget_;
    const PageScriptLimitsC limits_;
    duk_context* context_ = nullptr;
    bool memoryLimitHit_ = false;
    // Set when the run is stopped by the memory budget: every further allocation of the run
    // fails too, so that the run ends at once instead of collecting garbage at every step.
    bool refusing_ = false;
    // The budget refused an allocation of the run, and no collection has run since.
    bool roomWanted_ = false;
    // The run has had a collection for a refused allocation, and has taken
    // `takenSinceCollection_` bytes since.
    bool collectedForRoom_ = false;
    size_t takenSinceCollection_ = 0;
    size_t refusedAllocations_ = 0;
    size_t collectionsForRoom_ = 0;
    int depth_ = 0;
    bool outOfTime_ = false;
    size_t work_ = 0;
    // The outermost run is the page's own, and the page's script time left was shorter than a
    // run's time.
    bool pageRun_ = false;
    bool pageTimeShort_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace platform
