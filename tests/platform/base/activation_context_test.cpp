/*
 * Tests activation contexts built from this program's own manifest resources. Creation fails
 * without a usable resource, module or file. Activations stack per thread and end innermost first,
 * and a context stays current while active even after its creator releases it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/base/activation_context.h"

namespace {

// Builds a context from the manifest resource numbered id in the module that holds this function's
// code, which is this test program.
platform::ActCtxHandle MakeProgramContext(uint32_t id) {
    platform::ActCtxDescC desc;
    desc.flags = platform::ACTCTX_FLAG_HMODULE_VALID | platform::ACTCTX_FLAG_RESOURCE_NAME_VALID;
    desc.module =
        platform::GetModuleHandleFromAddress(reinterpret_cast<void*>(&MakeProgramContext));
    desc.resourceId = id;
    return platform::CreateActCtx(desc);
}

TEST(ActivationContextTest, NeedsAManifestResource) {
    // This program has no manifest resource under that number, so creation fails.
    EXPECT_EQ(MakeProgramContext(3), nullptr);
    platform::ActCtxDescC noModule;
    noModule.flags = platform::ACTCTX_FLAG_HMODULE_VALID;
    // The module flag is set but the module is left null.
    EXPECT_EQ(platform::CreateActCtx(noModule), nullptr);
    platform::ActCtxDescC byPath;
    byPath.source = "/no/such/library.so";
    EXPECT_EQ(platform::CreateActCtx(byPath), nullptr);
    uintptr_t cookie = 0;
    // Activating a null context is refused.
    EXPECT_FALSE(platform::ActivateActCtx(nullptr, &cookie));
}

TEST(ActivationContextTest, ActivationsNestPerThread) {
    const platform::ActCtxHandle context = MakeProgramContext(2);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(platform::GetActCtxModule(context),
              platform::GetModuleHandleFromAddress(reinterpret_cast<void*>(&MakeProgramContext)));

    uintptr_t outer = 0;
    uintptr_t inner = 0;
    ASSERT_TRUE(platform::ActivateActCtx(context, &outer));
    ASSERT_TRUE(platform::ActivateActCtx(context, &inner));
    // Each activation gets its own cookie, and deactivation is keyed on that cookie.
    EXPECT_NE(outer, inner);
    // A new thread starts with no current context: activations belong to the thread that made
    // them.
    std::thread([] { EXPECT_EQ(platform::GetCurrentActCtx(), nullptr); }).join();

    // Ending the outer activation while the inner one is still active is refused.
    EXPECT_FALSE(platform::DeactivateActCtx(outer)) << "only the innermost one ends";
    EXPECT_TRUE(platform::DeactivateActCtx(inner));
    // The context lives on while it is active, also after its maker let go of it.
    platform::ReleaseActCtx(context);
    EXPECT_EQ(platform::GetCurrentActCtx(), context);
    EXPECT_TRUE(platform::DeactivateActCtx(outer));
    EXPECT_EQ(platform::GetCurrentActCtx(), nullptr);
    // A cookie that has already ended cannot end again.
    EXPECT_FALSE(platform::DeactivateActCtx(outer));
}

}  // namespace
