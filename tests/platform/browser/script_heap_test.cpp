// The budgets of one script heap as the engine meets them: a run that fills the memory ends at
// once, without walking its heap again and again.
#include "platform/browser/script_heap.h"

#include <duktape.h>
#include <gtest/gtest.h>

#include <memory>

namespace platform {
namespace {

std::shared_ptr<PageBudgetC> MakeBudget(size_t memoryBytes) {
    return std::make_shared<PageBudgetC>(
        PageScriptLimitsC{.timeMs = 600000, .memoryBytes = memoryBytes, .pageTimeMs = 600000});
}

std::unique_ptr<ScriptHeapC> MakeHeap() {
    return ScriptHeapC::Create(MakeBudget(4 << 20));
}

// Runs `program`, whose value is a number, as a page's script on `heap`; the number, or -1 with a
// failure when the run fails.
int RunCounting(ScriptHeapC& heap, const char* program) {
    duk_context* context = heap.GetContext();
    const ScriptHeapC::RunScopeC run(heap, ScriptHeapC::RunKind::kPage);
    int value = -1;
    if (duk_peval_string(context, program) == 0) {
        value = duk_get_int(context, -1);
    } else {
        ADD_FAILURE() << duk_safe_to_string(context, -1);
    }
    duk_pop(context);
    return value;
}

// The engine cannot fail its start cleanly: a heap starts within its reserve, and is not made
// with less memory left, so that a page whose script has filled the memory never takes the
// browser down with a frame.
TEST(ScriptHeapTest, AHeapStartsWithinItsReserveAndIsNotMadeWithLess) {
    const std::shared_ptr<PageBudgetC> budget = MakeBudget(kScriptHeapStartBytes);
    std::unique_ptr<ScriptHeapC> heap = ScriptHeapC::Create(budget);
    ASSERT_TRUE(heap);
    EXPECT_EQ(duk_peval_string(heap->GetContext(), "[1, 2, 3].join('-')"), 0);
    EXPECT_STREQ(duk_safe_to_string(heap->GetContext(), -1), "1-2-3");
    EXPECT_LT(budget->GetMemoryLeft(), kScriptHeapStartBytes);
    EXPECT_FALSE(ScriptHeapC::Create(budget));
    heap.reset();
    EXPECT_TRUE(ScriptHeapC::Create(budget));
}

TEST(ScriptHeapTest, ARunThatFillsTheMemoryEndsAfterOneCollection) {
    const char* const programs[] = {
        "var kept = []; for (;;) { kept.push({}); }",
        // Each refusal caught, and the stop too: the engine goes on throwing it.
        "var kept = []; for (;;) { try { kept.push({ n: kept.length }); } catch (e) {} }",
        "var kept = 'x'; for (;;) { try { kept = kept + kept; } catch (e) { kept = e; } }",
    };
    for (const char* program : programs) {
        const std::unique_ptr<ScriptHeapC> heap = MakeHeap();
        ASSERT_TRUE(heap);
        duk_context* context = heap->GetContext();
        ScriptHeapC::RunScopeC run(*heap, ScriptHeapC::RunKind::kPage);
        EXPECT_NE(duk_peval_string(context, program), 0) << program;
        duk_pop(context);
        EXPECT_TRUE(heap->HasHitMemoryLimit()) << program;
        EXPECT_EQ(heap->DescribeStop(),
                  "the script was stopped: it used more than 4194304 bytes of memory")
            << program;
        // One collection for the first refused allocation; the few that follow, and the errors
        // made for them, fail at once.
        EXPECT_EQ(heap->GetCollectionsForRoom(), 1u) << program;
        EXPECT_GE(heap->GetRefusedAllocations(), 1u) << program;
        EXPECT_LE(heap->GetRefusedAllocations(), 20u) << program;
    }
}

TEST(ScriptHeapTest, ARunNearTheLimitCollectsWhatItNoLongerHolds) {
    const std::unique_ptr<ScriptHeapC> heap = MakeHeap();
    ASSERT_TRUE(heap);
    // Rings of objects that only a collection frees, far more of them than the memory holds at
    // once.
    EXPECT_EQ(RunCounting(*heap,
                          "var made = 0;"
                          "for (var i = 0; i < 200000; i++) {"
                          "  var a = {}, b = { a: a }; a.b = b; made++;"
                          "}"
                          "made"),
              200000);
    EXPECT_FALSE(heap->HasHitMemoryLimit());
}

TEST(ScriptHeapTest, ARunWhoseGarbageFillsTheMemoryAgainAndAgainGoesOn) {
    const std::unique_ptr<ScriptHeapC> heap = MakeHeap();
    ASSERT_TRUE(heap);
    // Rings that each hold a text of 200 KB: forty megabytes of garbage, which only collections
    // for room free (the engine's periodic ones count allocations, not bytes).
    EXPECT_EQ(RunCounting(*heap,
                          "var big = new Array(200001).join('x'), made = 0;"
                          "for (var i = 0; i < 200; i++) {"
                          "  var a = {}, b = { a: a, text: big + i }; a.b = b; made++;"
                          "}"
                          "made"),
              200);
    EXPECT_FALSE(heap->HasHitMemoryLimit());
    EXPECT_GT(heap->GetCollectionsForRoom(), 1u);
}

}  // namespace
}  // namespace platform
