/*
 * Checks that ActCtxScopeC activates an activation context tied to the host module for exactly its
 * lifetime, that nested scopes stack and unwind in order, and that the host module's path lies
 * inside its folder.
 */
#include <gtest/gtest.h>

#include "host/act_ctx_scope.h"
#include "host/host_module.h"
#include "platform/base/activation_context.h"

namespace host {

namespace {

TEST(ActCtxScopeTest, ActivatesTheHostsManifestForItsLifetime) {
    ASSERT_EQ(platform::GetCurrentActCtx(), nullptr);
    {
        ActCtxScopeC outer;
        EXPECT_TRUE(outer.IsActive());
        const platform::ActCtxHandle active = platform::GetCurrentActCtx();
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(platform::GetActCtxModule(active), GetHostModuleHandle());
        {
            ActCtxScopeC inner;
            // A nested scope activates a context of its own, and ending it restores the outer one.
            EXPECT_NE(platform::GetCurrentActCtx(), active);
        }
        EXPECT_EQ(platform::GetCurrentActCtx(), active);
    }
    EXPECT_EQ(platform::GetCurrentActCtx(), nullptr);
}

TEST(HostModuleTest, KnowsItsPathAndFolder) {
    EXPECT_FALSE(GetHostModulePath().empty());
    // rfind starting at 0 can only match at the front, so this asserts that the path begins with
    // the folder followed by a slash.
    EXPECT_EQ(GetHostModulePath().rfind(GetHostModuleFolder() + "/", 0), 0u);
}

}  // namespace

}  // namespace host
