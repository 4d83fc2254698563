/*
 * Tests CheckListBoxC, a list box with a check per item, both made from its own window class and
 * taken over from a plain ListBox with TakeOverAsCheckListBox. Both paths run ClickAndToggle,
 * which checks toggling by mouse and space bar, the parent's command notifications and the LB_ERR
 * result for an index past the end.
 */
#include "platform/ui/check_list_box.h"

#include <gtest/gtest.h>

#include "platform/base/messages.h"
#include "platform/ui/control_support.h"
#include "platform/ui/window_print.h"
#include "tests/platform/ui/lists_test_parent.h"

namespace platform {
namespace {

using Notifications = std::vector<std::string>;

// x 3 falls on an item's check box and x 40 on its text; y kListItemHeight + 3 lies inside the
// second item, y 3 inside the first.
void ClickAndToggle(ListsTestParentC& parent, CheckListBoxC& list) {
    list.AddString(" Play");
    list.AddString(" (separator)");
    EXPECT_EQ(list.SetCheck(0, 1), LB_OKAY);
    // A click on the box of the second entry checks it and selects it.
    SendMessage(list.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(3, kListItemHeight + 3));
    EXPECT_EQ(list.GetCheck(1), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    // A click on the text selects without toggling; the space bar toggles.
    SendMessage(list.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(40, 3));
    EXPECT_EQ(list.GetCheck(0), 1);
    SendMessage(list.GetWindow(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(list.GetCheck(0), 0);
    EXPECT_EQ(parent.TakeNotifications(), (Notifications{"command 5001 1", "command 5001 40",
                                                         "command 5001 1", "command 5001 40"}));
    // Index 2 is one past the two items, so both getting and setting its check fail.
    EXPECT_EQ(list.GetCheck(2), LB_ERR);
    EXPECT_EQ(list.SetCheck(2, 1), LB_ERR);
}

TEST(CheckListBox, MadeAsItsOwnClass) {
    ListsTestParentC parent;
    CheckListBoxC list(parent.AddChild("CheckListBox", LBS_NOTIFY, 5001));
    ASSERT_NE(list.GetWindow(), nullptr);
    ClickAndToggle(parent, list);
}

TEST(CheckListBox, TakesOverAListBoxAndPrintsItsChecks) {
    ListsTestParentC parent;
    const WindowHandle window = parent.AddChild("ListBox", LBS_NOTIFY, 5001, {7, 7, 164, 135});
    ASSERT_TRUE(TakeOverAsCheckListBox(window));
    CheckListBoxC list(window);
    ClickAndToggle(parent, list);
    // Item 0 shows selected and unchecked because the space bar toggled its check off; item 1
    // shows the check its box click gave it.
    EXPECT_EQ(PrintWindowTree(window),
              "ListBox id=5001 \"\" [7,7 157x128] style=0x50000001\n"
              "  items=2 top=0 caret=0\n"
              "  item 0 \" Play\" data=0 selected\n"
              "  item 1 \" (separator)\" data=0 checked\n");
    DestroyWindow(window);
    // Once the window is destroyed, it can no longer be taken over.
    EXPECT_FALSE(TakeOverAsCheckListBox(window));
}

}  // namespace
}  // namespace platform
