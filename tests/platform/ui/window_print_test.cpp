/*
 * Tests that PrintWindowTree writes one line per window, giving class, id, quoted text, rect,
 * style and flags, nested two spaces per level and followed by any text the window's procedure
 * adds for WM_FM_DESCRIBE, and that control state and user data attached to a window are released
 * when it is destroyed.
 */
#include "platform/ui/window_print.h"

#include <gtest/gtest.h>

#include "platform/ui/window.h"

namespace platform {
namespace {

// wParam points to the indent string and lParam to the output being built; the expected output
// shows the indent handed in is already two spaces deeper than the window's own line.
intptr_t StatefulProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_FM_DESCRIBE) {
        const auto& indent = *reinterpret_cast<const std::string*>(wParam);
        *reinterpret_cast<std::string*>(lParam) += indent + "count=3\n";
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

TEST(WindowPrint, PrintsTheTreeWithEachWindowsOwnState) {
    ASSERT_TRUE(RegisterWindowClass("PrintTestFrame", DefWindowProc));
    ASSERT_TRUE(RegisterWindowClass("PrintTestState", StatefulProc));
    WindowParamsC frameParams{"PrintTestFrame", "Frame", WS_VISIBLE, {0, 0, 200, 100}};
    WindowHandle frame = CreateWindow(frameParams);
    ASSERT_NE(frame, nullptr);
    WindowParamsC childParams{"PrintTestState", "a \"b\"", WS_CHILD | WS_DISABLED,
                              {5, 6, 25, 16},   frame,     7};
    ASSERT_NE(CreateWindow(childParams), nullptr);

    // The child rect {5,6,25,16} prints as width 25 - 5 = 20 and height 16 - 6 = 10; it shows
    // hidden because its style lacks WS_VISIBLE, and its text keeps its quotes unescaped.
    EXPECT_EQ(PrintWindowTree(frame),
              "PrintTestFrame id=0 \"Frame\" [0,0 200x100] style=0x10000000\n"
              "  PrintTestState id=7 \"a \"b\"\" [5,6 20x10] style=0x48000000 hidden disabled\n"
              "    count=3\n");
    DestroyWindow(frame);
    // The child went with its parent, and a dead handle prints as an empty string.
    EXPECT_EQ(PrintWindowTree(frame), "");
}

TEST(WindowControlState, LivesUntilTheWindowIsGone) {
    ASSERT_TRUE(RegisterWindowClass("StateTestClass", DefWindowProc));
    WindowParamsC params;
    params.className = "StateTestClass";
    WindowHandle window = CreateWindow(params);
    ASSERT_NE(window, nullptr);
    auto state = std::make_shared<int>(42);
    // state is moved into the window below, so watch sees the window's reference as the only one
    // left; expired() after DestroyWindow shows the window let it go.
    std::weak_ptr<int> watch = state;
    ASSERT_TRUE(SetControlState(window, std::move(state)));
    EXPECT_EQ(*GetControlStateAs<int>(window), 42);
    // On a fresh window the previous user data is 0.
    EXPECT_EQ(SetWindowUserData(window, 5), 0);
    EXPECT_EQ(GetWindowUserData(window), 5);
    DestroyWindow(window);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(GetControlState(window), nullptr);
    EXPECT_FALSE(SetControlState(window, std::make_shared<int>(1)));
}

}  // namespace
}  // namespace platform
