#include "engine/util/find_child_window.h"

#include <gtest/gtest.h>

#include "platform/ui/window.h"

namespace engine {

namespace {

using platform::WindowHandle;

class FindChildWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* name : {"FrameTest", "PaneTest", "ServerTest", "DeepTest"}) {
            platform::RegisterWindowClass(name, platform::DefWindowProc);
        }
    }

    // frame
    //   pane "left"
    //     server "first"
    //   pane "right"
    //     server "second"
    //       deep
    //   server "direct"
    void SetUp() override {
        frame_ = Make("FrameTest", "frame", nullptr);
        left_ = Make("PaneTest", "left", frame_);
        first_ = Make("ServerTest", "first", left_);
        right_ = Make("PaneTest", "right", frame_);
        second_ = Make("ServerTest", "second", right_);
        deep_ = Make("DeepTest", "", second_);
        direct_ = Make("ServerTest", "direct", frame_);
    }
    void TearDown() override { platform::DestroyWindow(frame_); }

    static WindowHandle Make(const char* className, const char* text, WindowHandle parent) {
        platform::WindowParamsC params;
        params.className = className;
        params.text = text;
        params.parent = parent;
        const WindowHandle window = platform::CreateWindow(params);
        EXPECT_NE(nullptr, window) << className;
        return window;
    }

    WindowHandle frame_ = nullptr;
    WindowHandle left_ = nullptr;
    WindowHandle first_ = nullptr;
    WindowHandle right_ = nullptr;
    WindowHandle second_ = nullptr;
    WindowHandle deep_ = nullptr;
    WindowHandle direct_ = nullptr;
};

TEST_F(FindChildWindowTest, SearchesDirectChildrenFirstThenEachChildsTreeDownToTheDepth) {
    struct CaseC {
        const char* className;
        const char* title;
        int depth;
        WindowHandle expected;
    };
    const CaseC cases[] = {
        {"PaneTest", "right", 1, right_},     {"panetest", "RIGHT", 1, right_},
        {nullptr, "left", 1, left_},          {"PaneTest", nullptr, 1, left_},
        {"ServerTest", "second", 1, nullptr}, {"ServerTest", "second", 2, second_},
        {"ServerTest", "second", 0, nullptr}, {"ServerTest", nullptr, 2, direct_},
        {nullptr, "first", 2, first_},        {"DeepTest", nullptr, 2, nullptr},
        {"DeepTest", nullptr, 3, deep_},      {"DeepTest", nullptr, 4, deep_},
        {"FrameTest", nullptr, 4, nullptr},   {"ServerTest", "missing", 4, nullptr},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(c.expected, FindChildWindow(frame_, c.className, c.title, c.depth))
            << (c.className != nullptr ? c.className : "any class") << " / "
            << (c.title != nullptr ? c.title : "any title") << " at depth " << c.depth;
    }
}

TEST_F(FindChildWindowTest, FindsNothingWithoutAParent) {
    EXPECT_EQ(nullptr, FindChildWindow(nullptr, "PaneTest", nullptr, 4));
}

}  // namespace

}  // namespace engine
