/*
 * Tests the window tree: children kept in creation order, text, visibility, enabling and moving,
 * creation failures, FindWindowEx lookups, destruction order, the owner-thread rule and
 * subclassing through SetWindowProc. LoggedWindowProc records selected messages in the
 * thread-local t_log, which SetUp clears, and refuses creation when the window text is "refuse".
 * Make() builds a visible window and marks it as a child whenever a parent is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/base/thread_info.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

// Every message that reaches a window of the class "LoggedWindow", as "<text>:<message>".
thread_local std::vector<std::string> t_log;

intptr_t LoggedWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam,
                          intptr_t lParam) {
    // Only these three messages are logged, so the destruction and resize checks can compare exact
    // lists.
    if (message == WM_DESTROY || message == WM_NCDESTROY || message == WM_SIZE) {
        t_log.push_back(GetWindowText(window) + ":" + std::to_string(message));
    }
    if (message == WM_CREATE) {
        // For WM_CREATE, lParam points to the parameters given to CreateWindow; returning -1 makes
        // CreateWindow return nullptr.
        const auto* params = reinterpret_cast<const WindowParamsC*>(lParam);
        if (params->text == "refuse") {
            return -1;
        }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class WindowTreeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterWindowClass("LoggedWindow", LoggedWindowProc);
        RegisterWindowClass("Edit", DefWindowProc);
    }
    void SetUp() override { t_log.clear(); }

    WindowHandle Make(const std::string& className, const std::string& text,
                      WindowHandle parent = nullptr, uint32_t style = WS_VISIBLE) {
        WindowParamsC params;
        params.className = className;
        params.text = text;
        params.parent = parent;
        // WS_CHILD is added for every parented window, so callers pass only the extra style bits.
        params.style = style | (parent != nullptr ? WS_CHILD : 0);
        const WindowHandle window = CreateWindow(params);
        // EXPECT rather than ASSERT: a failed creation is reported with its text, and the test
        // goes on with nullptr.
        EXPECT_NE(nullptr, window) << text;
        return window;
    }
};

TEST_F(WindowTreeTest, KeepsItsPropertiesAndChildrenInOrder) {
    const WindowHandle frame = Make("LoggedWindow", "frame");
    const WindowHandle first = Make("Edit", "first", frame);
    const WindowHandle second = Make("LoggedWindow", "second", frame);
    const WindowHandle grandchild = Make("Edit", "grandchild", first);

    // Children are listed in creation order and only one level deep: grandchild appears under
    // first, not under frame.
    EXPECT_EQ((std::vector<WindowHandle>{first, second}), GetChildWindows(frame));
    EXPECT_EQ((std::vector<WindowHandle>{grandchild}), GetChildWindows(first));
    EXPECT_EQ(frame, GetParent(second));
    EXPECT_EQ(nullptr, GetParent(frame));
    EXPECT_EQ("Edit", GetClassName(first));
    EXPECT_EQ("second", GetWindowText(second));
    EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadId(grandchild));

    EXPECT_TRUE(SetWindowText(first, "renamed"));
    EXPECT_EQ("renamed", GetWindowText(first));

    EXPECT_TRUE(IsWindowVisible(grandchild));
    // As the checks show, ShowWindow returns whether the window was visible before and
    // EnableWindow whether it was disabled before: false on the first EnableWindow, then true once
    // second is enabled again.
    EXPECT_TRUE(ShowWindow(first, false));
    EXPECT_FALSE(IsWindowVisible(grandchild)) << "a hidden ancestor hides it";
    EXPECT_FALSE(EnableWindow(second, false));
    EXPECT_FALSE(IsWindowEnabled(second));
    EXPECT_TRUE(EnableWindow(second, true));

    // The first move changes the size and sends WM_SIZE; creation sent none, since t_log ends with
    // just this one entry.
    EXPECT_TRUE(MoveWindow(second, RectC{0, 0, 100, 20}));
    EXPECT_TRUE(MoveWindow(second, RectC{10, 10, 110, 30}));  // same size: no WM_SIZE
    EXPECT_EQ((RectC{10, 10, 110, 30}), GetWindowRect(second));
    EXPECT_EQ((std::vector<std::string>{"second:" + std::to_string(WM_SIZE)}), t_log);

    EXPECT_TRUE(DestroyWindow(frame));
}

TEST_F(WindowTreeTest, CreationFailsForUnknownClassesBadParentsAndRefusals) {
    WindowParamsC params;
    params.className = "NoSuchClass";
    EXPECT_EQ(nullptr, CreateWindow(params));
    params.className = "Edit";
    // A made-up value that names no window, so the parent check fails.
    params.parent = reinterpret_cast<WindowHandle>(uintptr_t{0x7});
    EXPECT_EQ(nullptr, CreateWindow(params));

    const WindowHandle frame = Make("LoggedWindow", "frame");
    params.className = "loggedwindow";  // class names ignore case
    params.text = "refuse";
    params.parent = frame;
    // The refusal from WM_CREATE leaves no half-made child attached to frame.
    EXPECT_EQ(nullptr, CreateWindow(params));
    EXPECT_TRUE(GetChildWindows(frame).empty());
    // "Edit" was registered in SetUpTestSuite, and class names compare without case.
    EXPECT_FALSE(RegisterWindowClass("EDIT", DefWindowProc)) << "the name is taken";
    EXPECT_TRUE(DestroyWindow(frame));
}

TEST_F(WindowTreeTest, FindWindowExSearchesDirectChildrenAfterAChild) {
    const WindowHandle frame = Make("LoggedWindow", "frame");
    const WindowHandle a = Make("Edit", "alpha", frame);
    const WindowHandle b = Make("LoggedWindow", "beta", frame);
    const WindowHandle c = Make("Edit", "Beta", frame);
    const WindowHandle nested = Make("Edit", "nested", a);

    struct CaseC {
        WindowHandle after;
        const char* className;
        const char* text;
        WindowHandle expected;
    };
    // Each case searches frame's direct children after `after`, from the first when it is null; a
    // null class or text matches anything and both compare without case, so "BETA" finds beta and
    // "beta" after b finds Beta. With class Edit and text beta, b is skipped for its class and c
    // is found.
    const CaseC cases[] = {
        {nullptr, nullptr, nullptr, a},
        {a, nullptr, nullptr, b},
        {c, nullptr, nullptr, nullptr},
        {nullptr, "edit", nullptr, a},
        {a, "Edit", nullptr, c},
        {nullptr, nullptr, "BETA", b},
        {b, nullptr, "beta", c},
        {nullptr, "Edit", "beta", c},
        {nullptr, nullptr, "nested", nullptr},  // a grandchild is not searched
        {nullptr, "Edit", "missing", nullptr},
        {nested, nullptr, nullptr, nullptr},  // not a child of the frame
    };
    for (const CaseC& test : cases) {
        EXPECT_EQ(test.expected, FindWindowEx(frame, test.after, test.className, test.text))
            << (test.className ? test.className : "(any)") << " / "
            << (test.text ? test.text : "(any)");
    }
    EXPECT_EQ(nested, FindWindowEx(a, nullptr, "Edit", "nested"));
    // A null parent searches the top-level windows.
    EXPECT_EQ(frame, FindWindowEx(nullptr, nullptr, "LoggedWindow", "frame")) << "top level";
    EXPECT_TRUE(DestroyWindow(frame));
}

TEST_F(WindowTreeTest, DestroyTellsTheWindowFirstAndRemovesChildrenBeforeIt) {
    const WindowHandle frame = Make("LoggedWindow", "frame");
    const WindowHandle left = Make("LoggedWindow", "left", frame);
    Make("LoggedWindow", "leaf", left);
    const WindowHandle right = Make("LoggedWindow", "right", frame);
    const WindowHandle sibling = Make("LoggedWindow", "sibling");

    ASSERT_TRUE(DestroyWindow(frame));
    const std::string d = ":" + std::to_string(WM_DESTROY);
    const std::string n = ":" + std::to_string(WM_NCDESTROY);
    // frame gets WM_DESTROY first; then each child in order, depth first, gets WM_DESTROY and
    // WM_NCDESTROY before the next one starts (left, its leaf, then right), and frame's
    // WM_NCDESTROY comes last.
    EXPECT_EQ((std::vector<std::string>{"frame" + d, "left" + d, "leaf" + d, "leaf" + n, "left" + n,
                                        "right" + d, "right" + n, "frame" + n}),
              t_log);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_FALSE(IsWindow(left));
    EXPECT_FALSE(IsWindow(right));
    // A second destroy of the same handle fails, and a dead handle reads back empty text.
    EXPECT_FALSE(DestroyWindow(frame));
    EXPECT_EQ("", GetWindowText(frame));
    EXPECT_TRUE(IsWindow(sibling));
    EXPECT_TRUE(DestroyWindow(sibling));
}

TEST_F(WindowTreeTest, OnlyTheOwnerThreadDestroysAWindow) {
    const WindowHandle frame = Make("Edit", "frame");
    // Starts as true so a false result proves the other thread's call ran and failed.
    bool destroyed = true;
    std::thread([&] { destroyed = DestroyWindow(frame); }).join();
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(IsWindow(frame));
    EXPECT_TRUE(DestroyWindow(frame));
}

TEST_F(WindowTreeTest, SubclassProcedureSeesMessagesAndPassesThemOn) {
    const WindowHandle edit = Make("Edit", "before");
    std::vector<std::string> seen;
    WindowProc previous;
    // The lambda captures previous by reference and calls the procedure SetWindowProc returns; the
    // assignment completes before any message reaches the lambda.
    previous = SetWindowProc(
        edit,
        [&](WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
            if (message == WM_SETTEXT) {
                const std::string text = reinterpret_cast<const char*>(lParam);
                seen.push_back(text);
                if (text == "blocked") {
                    // Returning 0 without calling on makes SetWindowText report failure and leaves
                    // the text as it was.
                    return 0;
                }
            }
            return previous(window, message, wParam, lParam);
        });
    ASSERT_TRUE(previous);
    EXPECT_TRUE(SetWindowText(edit, "after"));
    EXPECT_FALSE(SetWindowText(edit, "blocked"));
    EXPECT_EQ("after", GetWindowText(edit));
    EXPECT_EQ((std::vector<std::string>{"after", "blocked"}), seen);
    EXPECT_FALSE(SetWindowProc(edit, WindowProc())) << "an empty procedure is refused";
    EXPECT_TRUE(DestroyWindow(edit));
    // A dead window takes no new procedure.
    EXPECT_FALSE(SetWindowProc(edit, DefWindowProc));
}

}  // namespace
}  // namespace platform
