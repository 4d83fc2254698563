/*
 * Drives a five-tab control under a test parent that records the notifications it gets and can
 * answer them. The tests cover selection by message, click and arrow key, the parent's veto, the
 * display area and the tab layout, and how inserting and deleting move or clear the selection.
 * Every test builds its tabs with MakeManagerTabs. The checks read the record with
 * TakeNotifications, and each later call sees only what came after the earlier one.
 */
#include "platform/ui/tab_control.h"

#include <gtest/gtest.h>

#include "platform/base/messages.h"
#include "platform/ui/control_support.h"
#include "platform/ui/window_print.h"
#include "tests/platform/ui/lists_test_parent.h"

namespace platform {
namespace {

using Notifications = std::vector<std::string>;

// Each tab is appended at the current count, so the five keep this order at indexes 0 to 4; the
// control's id 5103 is named in every recorded notification.
TabCtrlC MakeManagerTabs(ListsTestParentC& parent) {
    TabCtrlC tabs(parent.AddChild("SysTabControl32", WS_TABSTOP, 5103, {10, 11, 535, 258}));
    for (const char* text : {"Downloads", "Files", "Pending", "Statistics", "Options"}) {
        tabs.InsertItem(tabs.GetItemCount(), text);
    }
    return tabs;
}

TEST(TabControl, AClickSelectsATabUnlessTheParentRefuses) {
    ListsTestParentC parent;
    TabCtrlC tabs = MakeManagerTabs(parent);
    ASSERT_NE(tabs.GetWindow(), nullptr);
    // The first tab came selected; selecting by message tells nobody.
    EXPECT_EQ(tabs.GetCurSel(), 0);
    // SetCurSel returns the previous selection, 0 here, and sends the parent nothing.
    EXPECT_EQ(tabs.SetCurSel(3), 0);
    EXPECT_EQ(tabs.GetCurSel(), 3);
    EXPECT_TRUE(parent.TakeNotifications().empty());

    RectC files;
    ASSERT_TRUE(tabs.GetItemRect(1, &files));
    // Tab 1 starts where tab 0 ends: tab 0 spans 2 to 68, and the row runs from y 2 to 22.
    EXPECT_EQ(files, (RectC{68, 2, 110, 22}));
    // The point (71, 10) lies inside tab 1, so the click selects it and the parent hears three
    // notifications, in this order.
    SendMessage(tabs.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(files.left + 3, 10));
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(parent.TakeNotifications(),
              (Notifications{"notify 5103 -552", "notify 5103 -551", "notify 5103 -2"}));
    // Answering 1 to TCN_SELCHANGING vetoes the change, so the right arrow leaves tab 1 selected
    // and only that first notification is sent.
    parent.onNotify = [](NotifyHeaderC* header) -> intptr_t {
        return header->code == TCN_SELCHANGING ? 1 : 0;
    };
    SendMessage(tabs.GetWindow(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    parent.onNotify = nullptr;
    // With the handler gone, the arrow moves one tab to the right, to index 2.
    SendMessage(tabs.GetWindow(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(tabs.GetCurSel(), 2);
    // A click beside the tabs changes nothing.
    SendMessage(tabs.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(500, 10));
    EXPECT_EQ(tabs.GetCurSel(), 2);
    // The refused arrow gave one notification and the accepted one gave three; the click beside
    // the tabs gave none.
    EXPECT_EQ(parent.TakeNotifications(), (Notifications{"notify 5103 -552", "notify 5103 -552",
                                                         "notify 5103 -551", "notify 5103 -2"}));
}

TEST(TabControl, TheDisplayAreaLiesBelowTheTabs) {
    ListsTestParentC parent;
    TabCtrlC tabs = MakeManagerTabs(parent);
    RectC area{0, 0, 525, 247};
    // With false, AdjustRect turns a window rectangle into the display area inside it; with true
    // it turns that area back into the window rectangle, so the two calls round-trip.
    tabs.AdjustRect(false, &area);
    EXPECT_EQ(area, (RectC{4, 23, 521, 243}));
    tabs.AdjustRect(true, &area);
    EXPECT_EQ(area, (RectC{0, 0, 525, 247}));
    tabs.SetCurSel(4);
    // Each tab is listed as left, top and size, and each starts where the one before it ends: 2 +
    // 66 = 68, 68 + 42 = 110, and so on.
    EXPECT_EQ(PrintWindowTree(tabs.GetWindow()),
              "SysTabControl32 id=5103 \"\" [10,11 525x247] style=0x50010000\n"
              "  tabs=5 sel=4 display=[4,23 517x220]\n"
              "  tab 0 \"Downloads\" [2,2 66x20] data=0\n"
              "  tab 1 \"Files\" [68,2 42x20] data=0\n"
              "  tab 2 \"Pending\" [110,2 54x20] data=0\n"
              "  tab 3 \"Statistics\" [164,2 72x20] data=0\n"
              "  tab 4 \"Options\" [236,2 54x20] data=0 selected\n");
}

TEST(TabControl, InsertingAndDeletingKeepTheSelectionOnItsTab) {
    ListsTestParentC parent;
    TabCtrlC tabs = MakeManagerTabs(parent);
    tabs.SetCurSel(2);
    // Inserting before the selected tab shifts it from 2 to 3, so the selection stays on
    // "Pending".
    EXPECT_EQ(tabs.InsertItem(0, "First"), 0);
    EXPECT_EQ(tabs.GetCurSel(), 3);
    // An index past the end appends: with six tabs, the new one lands at 6.
    EXPECT_EQ(tabs.InsertItem(99, "Last"), 6);
    // Deleting "Downloads", now at index 1, moves the selection down to 2, still on "Pending".
    EXPECT_TRUE(tabs.DeleteItem(1));
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(tabs.GetItemText(2), "Pending");
    // Deleting the selected tab leaves none selected rather than picking a neighbour; five tabs
    // remain.
    EXPECT_TRUE(tabs.DeleteItem(2));
    EXPECT_EQ(tabs.GetCurSel(), -1);

    // Bad input.
    EXPECT_FALSE(tabs.DeleteItem(5));
    // With five tabs the highest index is 4; both bad indexes give -1 and leave the selection
    // unchanged.
    EXPECT_EQ(tabs.SetCurSel(5), -1);
    EXPECT_EQ(tabs.SetCurSel(-2), -1);
    EXPECT_EQ(tabs.GetCurSel(), -1);
    EXPECT_EQ(tabs.GetItemText(7), "");
    // The preset values show that a failed GetItemRect leaves the rectangle untouched.
    RectC rect{1, 1, 1, 1};
    EXPECT_FALSE(tabs.GetItemRect(5, &rect));
    EXPECT_EQ(rect, (RectC{1, 1, 1, 1}));
    // A null item pointer is refused by both messages and adds nothing, so the count stays 5.
    EXPECT_EQ(SendMessage(tabs.GetWindow(), TCM_INSERTITEM, 0, 0), -1);
    EXPECT_EQ(SendMessage(tabs.GetWindow(), TCM_SETITEM, 0, 0), 0);
    EXPECT_EQ(tabs.GetItemCount(), 5);
    // A parent that takes the tabs away while one is being chosen leaves none selected.
    parent.onNotify = [&tabs](NotifyHeaderC* header) -> intptr_t {
        if (header->code == TCN_SELCHANGING) {
            tabs.DeleteAllItems();
        }
        return 0;
    };
    SendMessage(tabs.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(5, 10));
    EXPECT_EQ(tabs.GetItemCount(), 0);
    EXPECT_EQ(tabs.GetCurSel(), -1);
    parent.onNotify = nullptr;
    // The first tab inserted into an empty control becomes the selection.
    EXPECT_EQ(tabs.InsertItem(0, "Again"), 0);
    EXPECT_EQ(tabs.GetCurSel(), 0);
}

}  // namespace
}  // namespace platform
