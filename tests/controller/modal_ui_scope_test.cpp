/*
 * Checks that a ModalUiScope lends a ModuleStateC to a modal UI for its lifetime. While the scope
 * exists, the constructing thread gets a thread object whose main window is the parent, and the
 * instance and resource handles are swapped in. When the scope is destroyed, both are restored. A
 * nested scope reuses the outer thread object and undoes only its own handle changes. The
 * three-argument form acts on the plugin's own state.
 */
#include "controller/modal_ui_scope.h"

#include <gtest/gtest.h>

#include <thread>

namespace controller {
namespace {

using platform::ModuleHandle;
using platform::ModuleStateC;
using platform::WindowHandle;

// These handles are only passed in and compared, so they just need to be distinct.
const auto kPlugin = reinterpret_cast<ModuleHandle>(0x1000);
const auto kBrowser = reinterpret_cast<ModuleHandle>(0x2000);
const auto kResources = reinterpret_cast<ModuleHandle>(0x3000);
const auto kFrame = reinterpret_cast<WindowHandle>(0x40);

TEST(ModalUiScope, GivesTheThreadAThreadObjectAndTheHandlesForItsLife) {
    ModuleStateC state(kPlugin);
    {
        ModalUiScope scope(state, kFrame, kBrowser, kResources);
        ASSERT_NE(nullptr, state.GetCurrentThread());
        EXPECT_EQ(kFrame, state.GetCurrentThread()->GetMainWindow());
        EXPECT_EQ(kBrowser, state.GetInstanceHandle());
        EXPECT_EQ(kResources, state.GetResourceHandle());
        // The thread object is per thread, so a second thread reading the same state sees none.
        std::thread([&state] {
            EXPECT_EQ(nullptr, state.GetCurrentThread()) << "another thread has none";
        }).join();
    }
    EXPECT_EQ(nullptr, state.GetCurrentThread());
    EXPECT_EQ(kPlugin, state.GetInstanceHandle());
    EXPECT_EQ(kPlugin, state.GetResourceHandle());
}

TEST(ModalUiScope, WithoutResourcesTheInstanceGivesThemAndWithoutParentThereIsNoMainWindow) {
    ModuleStateC state(kPlugin);
    ModalUiScope scope(state, nullptr, kBrowser, nullptr);
    ASSERT_NE(nullptr, state.GetCurrentThread());
    EXPECT_EQ(nullptr, state.GetCurrentThread()->GetMainWindow());
    EXPECT_EQ(kBrowser, state.GetResourceHandle());
}

TEST(ModalUiScope, NestedScopesShareTheOuterOnesThreadObject) {
    ModuleStateC state(kPlugin);
    {
        ModalUiScope outer(state, kFrame, kBrowser, kResources);
        platform::UiThreadC* thread = state.GetCurrentThread();
        {
            // Resources are null here, so the resource handle falls back to the instance handle,
            // kPlugin. The 0x80 parent is ignored because the thread object already exists.
            ModalUiScope inner(state, reinterpret_cast<WindowHandle>(0x80), kPlugin, nullptr);
            EXPECT_EQ(thread, state.GetCurrentThread()) << "found, not made";
            EXPECT_EQ(kFrame, thread->GetMainWindow()) << "the outer one's main window stays";
            EXPECT_EQ(kPlugin, state.GetInstanceHandle());
            EXPECT_EQ(kPlugin, state.GetResourceHandle());
        }
        EXPECT_EQ(thread, state.GetCurrentThread()) << "the inner one deletes nothing";
        EXPECT_EQ(kBrowser, state.GetInstanceHandle()) << "the inner one restored its changes";
        EXPECT_EQ(kResources, state.GetResourceHandle());
    }
    EXPECT_EQ(nullptr, state.GetCurrentThread()) << "the outer one deleted it";
}

TEST(ModalUiScope, ThePluginsStateBelongsToTheModuleOfItsCode) {
    ModuleStateC& plugin = PluginModuleState();
    // Captured before the scope, so the later checks can prove it is restored.
    const ModuleHandle own = plugin.GetInstanceHandle();
    EXPECT_EQ(
        platform::GetModuleHandleFromAddress(reinterpret_cast<const void*>(&PluginModuleState)),
        own);
    {
        // Takes no state argument, yet changes the plugin's handles below.
        ModalUiScope scope(kFrame, kBrowser, nullptr);
        EXPECT_EQ(kBrowser, plugin.GetInstanceHandle());
    }
    EXPECT_EQ(own, plugin.GetInstanceHandle());
    EXPECT_EQ(own, plugin.GetResourceHandle());
}

}  // namespace
}  // namespace controller
