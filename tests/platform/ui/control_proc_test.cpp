/*
 * Tests the ControlProc template, which gives each window of a class its own CounterStateC record
 * and sends that window's messages to OnCounterMessage with it. SetUpTestSuite registers two
 * classes, one with the optional set-up step SetUpCounter, and Make then creates windows of either
 * class from a class name and id. Each test shows one rule: records are separate per window, the
 * set-up step sees the creation parameters and can refuse creation, a window whose record was
 * cleared with SetControlState falls back to DefWindowProc, and a handler may keep using its
 * record after destroying its own window.
 */
#include "platform/ui/control_proc.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/messages.h"
#include "platform/ui/window.h"

namespace platform {
namespace {

constexpr uint32_t kCount = WM_USER + 1;        // counts the call in the record, gives the count
constexpr uint32_t kGetId = WM_USER + 2;        // gives the id that the set-up kept
constexpr uint32_t kDestroySelf = WM_USER + 3;  // destroys the window, then writes the record

// The per-window record; id stays 0 unless the set-up step fills it.
struct CounterStateC {
    uint32_t id = 0;
    int count = 0;
};

// Keeps the window's id; refuses a window without one.
intptr_t SetUpCounter(WindowHandle, CounterStateC& state, intptr_t lParam) {
    // The set-up step reads lParam as a pointer to the WindowParamsC given to CreateWindow.
    state.id = reinterpret_cast<const WindowParamsC*>(lParam)->id;
    // A nonzero answer refuses the window, so Make with id 0 on the set-up class returns null.
    return state.id != 0 ? 0 : -1;
}

intptr_t OnCounterMessage(WindowHandle window, CounterStateC& state, uint32_t message,
                          uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case kCount:
            // Pre-increment, so the first kCount on a fresh record gives 1.
            return ++state.count;
        case kGetId:
            return state.id;
        case kDestroySelf:
            DestroyWindow(window);
            // Written after DestroyWindow, so a test result of 100 shows the record is still
            // usable inside the handler.
            state.count = 100;
            return state.count;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

class ControlProcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Registered once for the whole suite; every test creates windows of these two classes by
        // name.
        RegisterWindowClass("ControlProcCounter", ControlProc<CounterStateC, OnCounterMessage>);
        RegisterWindowClass("ControlProcCounterSetUp",
                            ControlProc<CounterStateC, OnCounterMessage, SetUpCounter>);
    }

    static WindowHandle Make(const char* className, uint32_t id) {
        WindowParamsC params;
        params.className = className;
        params.id = id;
        return CreateWindow(params);
    }
};

TEST_F(ControlProcTest, EachWindowKeepsItsOwnRecordFromCreationOn) {
    const WindowHandle first = Make("ControlProcCounter", 1);
    const WindowHandle second = Make("ControlProcCounter", 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SendMessage(first, kCount, 0, 0), 1);
    EXPECT_EQ(SendMessage(first, kCount, 0, 0), 2);
    EXPECT_EQ(SendMessage(second, kCount, 0, 0), 1);
    // Without a set-up step the record is a fresh one.
    EXPECT_EQ(SendMessage(first, kGetId, 0, 0), 0);
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST_F(ControlProcTest, TheSetUpStepGetsTheRecordAndItsAnswerDecidesCreation) {
    const WindowHandle made = Make("ControlProcCounterSetUp", 7);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(SendMessage(made, kGetId, 0, 0), 7);
    DestroyWindow(made);

    EXPECT_EQ(Make("ControlProcCounterSetUp", 0), nullptr);
}

TEST_F(ControlProcTest, WithoutARecordMessagesGoToTheDefaultProcedure) {
    const WindowHandle window = Make("ControlProcCounter", 1);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(SetControlState(window, nullptr));
    // With the record cleared, kCount reaches DefWindowProc, which answers 0 here instead of
    // counting.
    EXPECT_EQ(SendMessage(window, kCount, 0, 0), 0);
    SetWindowText(window, "plain");
    // Default handling still works, so the text round-trips through the default procedure.
    EXPECT_EQ(GetWindowText(window), "plain");
    DestroyWindow(window);
}

TEST_F(ControlProcTest, AHandlerThatDestroysTheWindowStillHasItsRecord) {
    const WindowHandle window = Make("ControlProcCounter", 1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessage(window, kDestroySelf, 0, 0), 100);
    // The window is gone once the handler returns, although the handler wrote to its record
    // afterwards.
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
}  // namespace platform
