/*
 * Checks that CreateForegroundWindow returns a hidden tool window with the class and title given,
 * placed off screen, and that a second call in the same process still returns a window.
 */
#include "setup/inner/foreground_window.h"

#include <gtest/gtest.h>

#include "platform/ui/window.h"
#include "platform/ui/window_messages.h"

namespace {

TEST(CreateForegroundWindowTest, MakesAHiddenToolWindowOffScreen) {
    const platform::WindowHandle window = setup::CreateForegroundWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(platform::FindWindowEx(nullptr, nullptr, "TervikTFClass", "Tervik Software"), window);
    EXPECT_FALSE(platform::IsWindowVisible(window));
    EXPECT_EQ(platform::GetWindowExStyle(window) & platform::WS_EX_TOOLWINDOW,
              platform::WS_EX_TOOLWINDOW);
    // The window is one pixel square at (-1000, -1000), so it lies outside any visible screen
    // area.
    EXPECT_EQ(platform::GetWindowRect(window), (platform::RectC{-1000, -1000, -999, -999}));
    // A second one in the same process uses the class already registered.
    const platform::WindowHandle second = setup::CreateForegroundWindow();
    EXPECT_NE(second, nullptr);
    platform::DestroyWindow(second);
    platform::DestroyWindow(window);
}

}  // namespace
