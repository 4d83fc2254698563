// One Duktape heap with the budgets of page script: a memory budget that its allocations
// cannot pass, and a time budget per run that the execution time-out check enforces.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/browser/page_script.h"

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace platform {

class ScriptHeapC {
public:
    // Null when Duktape cannot make a heap within the memory budget.
    static std::unique_ptr<ScriptHeapC> Create(const PageScriptLimitsC& limits);
    ~ScriptHeapC();
    ScriptHeapC(const ScriptHeapC&) = delete;
    ScriptHeapC& operator=(const ScriptHeapC&) = delete;

    duk_context* GetContext() const { return context_; }

    // Marks a run of script: the outermost scope starts the time budget; nested scopes (script
    // that fires handlers) share it.
    class RunScopeC {
    public:
        explicit RunScopeC(ScriptHeapC& heap);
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
    // Ends the refusal of allocations after the run has used up its memory, so that its error
    // can be reported once the run's objects have been let go.
    void EndRefusal() { refusing_ = false; }
    // Whether the current run has been refused memory by the budget.
    bool HasHitMemoryLimit() const { return memoryLimitHit_; }
    // The text that reports a run stopped by its budget.
    std::string DescribeStop() const;

private:
    explicit ScriptHeapC(const PageScriptLimitsC& limits);

    static void* Allocate(void* heap, size_t size);
    static void* Reallocate(void* heap, void* block, size_t size);
    static void Free(void* heap, void* block);
    static void Fatal(void* heap, const char* message);

    const PageScriptLimitsC limits_;
    duk_context* context_ = nullptr;
    size_t used_ = 0;
    bool memoryLimitHit_ = false;
    // Set when the budget refuses an allocation during a run: every further allocation of the
    // run fails too, so that the run ends at once instead of collecting garbage at every step.
    bool refusing_ = false;
    int depth_ = 0;
    bool outOfTime_ = false;
    std::chrono::steady_clock::time_point deadline_;
};

}  // namespace platform
