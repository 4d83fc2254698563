// One Duktape heap with the budgets of page script: the page's memory budget (page_budget.h),
// which its allocations cannot pass, and a time budget per run, which the engine's execution
// time-out check (every few hundred instructions) and every allocation enforce, so that neither a
// loop nor a slow built-in function outlasts it by much. A run of the page's own script also has
// no more than what is left of the page's script time.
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

class ScriptHeapC {
public:
    // Null when Duktape cannot make a heap within the memory budget.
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
    // Counts work that a built-in function of the current run did (see fm_duk_work_timed_out);
    // whether the run is out of time, checked again every few milliseconds of work.
    bool NoteWork(size_t work);
    // Ends the refusal of allocations after the run has used up its memory, so that its error
    // can be reported once the run's objects have been let go.
    void EndRefusal() { refusing_ = false; }
    // Whether the current run has been refused memory by the budget.
    bool HasHitMemoryLimit() const { return memoryLimitHit_; }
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
    // Set when the budget refuses an allocation during a run: every further allocation of the
    // run fails too, so that the run ends at once instead of collecting garbage at every step.
    bool refusing_ = false;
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
