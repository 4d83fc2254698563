/*
 * Exercises the up-down control through SpinButtonCtrlC and raw messages, with a plain window
 * beside it as the buddy whose text shows the position. A step made by a click or an arrow key
 * first goes to the parent as a notification. ListsTestParentC records that notification, and its
 * onNotify hook may refuse or change the step; only then do the position and the buddy text move.
 * The tests cover the range and its clamping, parsing of the buddy text, the number base,
 * wrapping, and placing the control beside its buddy.
 */
#include "platform/ui/up_down.h"

#include <gtest/gtest.h>

#include <mutex>

#include "platform/base/messages.h"
#include "platform/ui/control_support.h"
#include "platform/ui/window_print.h"
#include "tests/platform/ui/lists_test_parent.h"

namespace platform {
namespace {

using Notifications = std::vector<std::string>;

// A window that keeps its text, standing for the edit beside the up-down.
WindowHandle AddBuddy(ListsTestParentC& parent, uint32_t id, RectC rect, const char* text) {
    // The class is registered once per process, by whichever test first adds a buddy;
    // DefWindowProc keeps the window's text.
    static std::once_flag once;
    std::call_once(once, [] { RegisterWindowClass("UpDownTestBuddy", DefWindowProc); });
    return parent.AddChild("UpDownTestBuddy", 0, id, rect, text);
}

// These points lie in the upper and lower part of a control 21 pixels high, as the ones below are,
// so a click there hits the up or the down arrow.
intptr_t UpArrow() {
    return MakePointParam(5, 2);
}
intptr_t DownArrow() {
    return MakePointParam(5, 12);
}

TEST(UpDown, AStepIsAskedOfTheParentWhichMayRefuseOrChangeIt) {
    ListsTestParentC parent;
    const WindowHandle edit = AddBuddy(parent, 5164, {160, 70, 253, 91}, "100");
    SpinButtonCtrlC spin(parent.AddChild("msctls_updown32", UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 5165,
                                         {253, 70, 270, 91}));
    ASSERT_NE(spin.GetWindow(), nullptr);
    spin.SetBuddy(edit);
    spin.SetRange32(1, 100);
    // As the connection settings do: a step that would leave the range is refused.
    int32_t delta = 1;
    // Scales the step by `delta` by writing into the record, which the control then uses, and
    // refuses any step whose result would leave 1..100.
    parent.onNotify = [&delta](NotifyHeaderC* header) -> intptr_t {
        auto* record = reinterpret_cast<NmUpDownC*>(header);
        if (header->code != UDN_DELTAPOS) {
            return 0;
        }
        record->delta *= delta;
        const int32_t next = record->pos + record->delta;
        return next < 1 || next > 100 ? 1 : 0;
    };
    // The position starts at the buddy's 100, and 100 + 1 = 101 is refused, so text and position
    // stay and the parent sees only the step notification.
    SendMessage(spin.GetWindow(), WM_LBUTTONDOWN, 0, UpArrow());
    EXPECT_EQ(GetWindowText(edit), "100");
    EXPECT_EQ(spin.GetPos32(), 100);
    EXPECT_EQ(parent.TakeNotifications(), Notifications{"notify 5165 -722"});
    // 100 - 1 = 99 is allowed, and the accepted step adds two scroll messages carrying the new
    // position.
    SendMessage(spin.GetWindow(), WM_LBUTTONDOWN, 0, DownArrow());
    EXPECT_EQ(GetWindowText(edit), "99");
    EXPECT_EQ(parent.TakeNotifications(),
              (Notifications{"notify 5165 -722", "vscroll 4 99", "vscroll 8 99"}));
    delta = 10;
    // The handler turns the step of -1 into -10: 99 - 10 = 89.
    SendMessage(spin.GetWindow(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(GetWindowText(edit), "89");
    // A number typed into the buddy is where the next step starts.
    SetWindowText(edit, "5");
    // 5 - 10 = -5 is refused, leaving 5; from 15 the step gives 15 - 10 = 5, which is accepted.
    SendMessage(spin.GetWindow(), WM_LBUTTONDOWN, 0, DownArrow());
    EXPECT_EQ(GetWindowText(edit), "5");
    SetWindowText(edit, "15");
    SendMessage(spin.GetWindow(), WM_LBUTTONDOWN, 0, DownArrow());
    EXPECT_EQ(GetWindowText(edit), "5");
    EXPECT_EQ(spin.GetPos32(), 5);
}

TEST(UpDown, KeepsItsPositionInTheRangeAndShowsItInTheBuddy) {
    ListsTestParentC parent;
    const WindowHandle edit = AddBuddy(parent, 5161, {160, 40, 253, 61}, "");
    const WindowHandle window =
        parent.AddChild("msctls_updown32", UDS_SETBUDDYINT, 5162, {253, 40, 270, 61});
    SpinButtonCtrlC spin(window);
    spin.SetBuddy(edit);
    // The range made when the control is: 100 down to 0; the up arrow goes towards 0.
    int32_t lower = 0;
    int32_t upper = 0;
    spin.GetRange32(&lower, &upper);
    EXPECT_EQ(lower, 100);
    EXPECT_EQ(upper, 0);
    // Up moves toward the upper bound 0, so 50 becomes 49.
    spin.SetPos32(50);
    SendMessage(window, WM_LBUTTONDOWN, 0, UpArrow());
    EXPECT_EQ(spin.GetPos32(), 49);

    // The low half, 16383, is the upper bound and the high half, 1, is the lower, as the clamping
    // to 16383 and to 1 below shows.
    SendMessage(window, UDM_SETRANGE, 0, static_cast<intptr_t>(16383u | (1u << 16)));
    EXPECT_EQ(SendMessage(window, UDM_GETRANGE, 0, 0), static_cast<intptr_t>(16383u | (1u << 16)));
    // Setting returns the old position 49 and clamps 20000 to 16383, which is written with a
    // thousands separator because UDS_NOTHOUSANDS is not set.
    EXPECT_EQ(SendMessage(window, UDM_SETPOS, 0, 20000), 49);
    EXPECT_EQ(GetWindowText(edit), "16,383");
    // At the upper bound, without UDS_WRAP, the up arrow changes nothing.
    SendMessage(window, WM_LBUTTONDOWN, 0, UpArrow());
    EXPECT_EQ(GetWindowText(edit), "16,383");
    EXPECT_EQ(SendMessage(window, UDM_GETPOS, 0, 0), 16383);
    spin.SetPos32(-4);
    EXPECT_EQ(GetWindowText(edit), "1");

    // A text that is no number of the range is reported and leaves the position.
    for (const char* text : {"abc", "", "0", "16384", "12x"}) {
        SCOPED_TRACE(text);
        SetWindowText(edit, text);
        bool error = false;
        EXPECT_EQ(spin.GetPos32(&error), 1);
        EXPECT_TRUE(error);
        // The failed parse shows as a nonzero high word beside the last good position, 1.
        EXPECT_EQ(SendMessage(window, UDM_GETPOS, 0, 0), 1 | 0x10000);
    }
    // Thousands separators are accepted when the text is read back.
    SetWindowText(edit, "1,000");
    EXPECT_EQ(spin.GetPos32(), 1000);

    // Setting the base returns the old one. Base 16 shows 255 as 0x00FF, and the unsupported base
    // 7 returns 0 and keeps 16.
    EXPECT_EQ(SendMessage(window, UDM_SETBASE, 16, 0), 10);
    spin.SetPos32(255);
    EXPECT_EQ(GetWindowText(edit), "0x00FF");
    EXPECT_EQ(SendMessage(window, UDM_SETBASE, 7, 0), 0);
    EXPECT_EQ(SendMessage(window, UDM_GETBASE, 0, 0), 16);
}

TEST(UpDown, WrapsFindsItsBuddyAndSitsBesideIt) {
    ListsTestParentC parent;
    const WindowHandle edit = AddBuddy(parent, 5167, {107, 59, 176, 80}, "2");
    const WindowHandle window = parent.AddChild(
        "msctls_updown32", UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_WRAP, 5168,
        {0, 0, 11, 21});
    SpinButtonCtrlC spin(window);
    // UDS_AUTOBUDDY takes the edit added just before the control. UDS_ALIGNRIGHT narrows the edit
    // by the control's width of 11 (176 - 11 = 165) and puts the control there at the edit's
    // height.
    EXPECT_EQ(spin.GetBuddy(), edit);
    EXPECT_EQ(GetWindowRect(edit), (RectC{107, 59, 165, 80}));
    EXPECT_EQ(GetWindowRect(window), (RectC{165, 59, 176, 80}));
    spin.SetRange32(1, 10);
    // Two steps down from 2 in 1..10: 2 goes to 1, then UDS_WRAP turns 1 into 10.
    SendMessage(window, WM_LBUTTONDOWN, 0, MakePointParam(5, 15));
    SendMessage(window, WM_LBUTTONDOWN, 0, MakePointParam(5, 15));
    EXPECT_EQ(GetWindowText(edit), "10");
    EXPECT_EQ(PrintWindowTree(window),
              "msctls_updown32 id=5168 \"\" [165,59 11x21] style=0x50000017\n"
              "  range=1..10 pos=10 base=10 buddy=5167\n");
    // A buddy that is gone is none, and a step changes no text.
    DestroyWindow(edit);
    EXPECT_EQ(spin.GetBuddy(), nullptr);
    // Without a buddy the position still moves: up from 10 wraps to 1.
    SendMessage(window, WM_LBUTTONDOWN, 0, MakePointParam(5, 2));
    EXPECT_EQ(spin.GetPos32(), 1);
    // A destroyed window is not taken as the new buddy.
    EXPECT_EQ(spin.SetBuddy(edit), edit);
    EXPECT_EQ(spin.GetBuddy(), nullptr);
}

}  // namespace
}  // namespace platform
