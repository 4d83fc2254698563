/*
 * Checks through the shared library that a resource lookup stays within the module it names, while
 * a keyboard hook installed from the library acts on the queue of the whole thread.
 */
#include <gtest/gtest.h>

#include "platform/base/keyboard_hooks.h"
#include "platform/base/messages.h"
#include "platform/base/resources.h"
#include "tests/platform/base/shared_library.h"

namespace platform {
namespace {

TEST(SharedPlatform, EachModuleFindsItsOwnResources) {
    const ModuleHandle library = shared_library::Module();
    ASSERT_NE(nullptr, library);
    EXPECT_NE(GetModuleHandleFromAddress(reinterpret_cast<const void*>(&GetMessage)), library)
        << "the library's code is its own, not the platform's";
    EXPECT_EQ("bytes of the shared library", shared_library::OwnResource(7));
    EXPECT_EQ("none", shared_library::OwnResource(9)) << "the program's resource, not its own";
    EXPECT_EQ("bytes of the shared library", FindResource(library, "BINARY", 7u).value_or("none"));
    // A null module stands for the program itself, whose resource 7 holds other bytes than the
    // library's.
    EXPECT_EQ("bytes of the program", FindResource(nullptr, "BINARY", 7u).value_or("none"));
    EXPECT_FALSE(FindResource(library, "HTML", "about.htm"));
}

TEST(SharedPlatform, ALibraryHookSeesTheProgramsKeys) {
    // One message queue per thread for the whole process: a hook that the library installs sees
    // the keys that the program takes from its queue.
    const HookHandle hook = shared_library::InstallCountingHook();
    ASSERT_NE(0u, hook);
    const int before = shared_library::CountedKeys();
    ASSERT_TRUE(PostMessage(nullptr, WM_KEYDOWN, 'A', 1));
    MessageC message;
    // Taking the posted key from the queue is what runs the hook, so the count is checked only
    // after the peek.
    ASSERT_TRUE(PeekMessage(&message, true));
    EXPECT_EQ(WM_KEYDOWN, message.message);
    EXPECT_EQ(before + 1, shared_library::CountedKeys());
    EXPECT_TRUE(UnhookKeyboardHook(hook)) << "the program removes the library's hook";
}

}  // namespace
}  // namespace platform
