/*
 * Tests the list box control through its ListBoxC wrapper. Each test makes the control as a child
 * of a ListsTestParentC, which records the WM_COMMAND notifications it receives as text. The tests
 * cover sorted insertion and the prefix and exact searches, and selection by mouse and keys with
 * and without LBS_NOTIFY. They also cover extended selection with shift and control, how deleting
 * and inserting move the selection and item data, and LB_ERR for bad parameters. TakeNotifications
 * empties the parent's record, so each check sees only what arrived since the previous call.
 */
#include "platform/ui/list_box.h"

#include <gtest/gtest.h>

#include "platform/base/messages.h"
#include "platform/ui/control_support.h"
#include "platform/ui/window_print.h"
#include "tests/platform/ui/list_cases.h"
#include "tests/platform/ui/lists_test_parent.h"

namespace platform {
namespace {

using Notifications = std::vector<std::string>;

TEST(ListBox, SortedEntriesAndTheTwoSearches) {
    ListsTestParentC parent;
    // LBS_SORT makes AddString place each text in sorted position rather than at the end.
    ListBoxC list(parent.AddChild("ListBox", LBS_SORT | LBS_NOTIFY, 1069));
    ASSERT_NE(list.GetWindow(), nullptr);
    // Two of the five texts differ only in case, which shows how sorting treats ties.
    for (const char* text : {"png", "GIF", "jpg", "jpeg", "gif"}) {
        list.AddString(text);
    }
    std::vector<std::string> texts;
    for (int index = 0; index < list.GetCount(); ++index) {
        std::string text;
        // GetText returns the text's length, which is checked against what it wrote.
        const int length = list.GetText(index, &text);
        EXPECT_EQ(length, static_cast<int>(text.size()));
        texts.push_back(text);
    }
    // Sorted without regard to case; equal texts keep the order they came in.
    EXPECT_EQ(texts, (std::vector<std::string>{"GIF", "gif", "jpeg", "jpg", "png"}));
    // "bmp" sorts before "GIF", so it lands at index 0 and shifts the rest: bmp 0, GIF 1, gif 2,
    // jpeg 3, jpg 4, png 5.
    EXPECT_EQ(list.AddString("bmp"), 0);

    // Each case is start, text, prefix result, exact result. A search begins after start, wraps
    // past the end, and ignores case. For example, from 4 "jp" skips png, wraps through bmp, GIF
    // and gif, and finds jpeg at 3. An empty prefix matches entry 0, but no exact entry. A start
    // of 99 still finds bmp at 0.
    const SearchCaseC cases[] = {
        {-1, "JP", 3, LB_ERR}, {-1, "jpg", 4, 4}, {3, "jp", 4, LB_ERR}, {4, "jp", 3, LB_ERR},
        {-1, "Gif", 1, 1},     {1, "gif", 2, 2},  {2, "gif", 1, 1},     {-1, "x", LB_ERR, LB_ERR},
        {-1, "", 0, LB_ERR},   {99, "bmp", 0, 0},
    };
    ExpectEachFound(list, cases);
    // SelectString uses the prefix search and selects what it finds, here jpeg at 3.
    EXPECT_EQ(list.SelectString(-1, "JPE"), 3);
    EXPECT_EQ(list.GetCurSel(), 3);
    // A failed SelectString leaves the earlier selection in place.
    EXPECT_EQ(list.SelectString(-1, "tif"), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), 3);
    // Neither adding entries nor selecting by call sent anything, even with LBS_NOTIFY.
    EXPECT_TRUE(parent.TakeNotifications().empty());
}

TEST(ListBox, AClickOrAKeySelectsAndTellsTheParent) {
    ListsTestParentC parent;
    // The list is 39 pixels high and carries notify id 1017.
    ListBoxC list(parent.AddChild("ListBox", LBS_NOTIFY, 1017, {0, 0, 100, 39}));
    // Without LBS_NOTIFY this twin list is used to show that clicks select silently.
    ListBoxC quiet(parent.AddChild("ListBox", 0, 1018));
    for (const char* text : {"a", "b", "c", "d", "e"}) {
        list.AddString(text);
        quiet.AddString(text);
    }
    // The y coordinate falls one pixel into the row of entry 2. The parent hears code 1 from id
    // 1017.
    SendMessage(list.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(5, 2 * kListItemHeight + 1));
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(parent.TakeNotifications(), Notifications{"command 1017 1"});
    // End moves the selection to the last entry, 4.
    SendMessage(list.GetWindow(), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(list.GetCurSel(), 4);
    // Three entries fit; the list scrolled to show the caret.
    EXPECT_EQ(list.GetTopIndex(), 2);
    SendMessage(list.GetWindow(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(list.GetCurSel(), 3);
    // After scrolling to top index 2, a click at y=1 hits the top visible row. The two key presses
    // each sent code 1, and the double click sent only code 2.
    SendMessage(list.GetWindow(), WM_LBUTTONDBLCLK, 0, MakePointParam(5, 1));
    EXPECT_EQ(parent.TakeNotifications(),
              (Notifications{"command 1017 1", "command 1017 1", "command 1017 2"}));
    // A click below the last entry selects nothing.
    EXPECT_EQ(list.SetTopIndex(3), LB_OKAY);
    SendMessage(list.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(5, 38));
    EXPECT_EQ(list.GetCurSel(), 3);

    // The quiet list still selects entry 0 on a click, but tells its parent nothing.
    SendMessage(quiet.GetWindow(), WM_LBUTTONDOWN, 0, MakePointParam(5, 1));
    EXPECT_EQ(quiet.GetCurSel(), 0);
    EXPECT_TRUE(parent.TakeNotifications().empty());
    // Setting the selection by message tells nobody.
    EXPECT_EQ(list.SetCurSel(1), 1);
    // -1 clears the selection and returns LB_ERR, which GetCurSel also returns when nothing is
    // selected.
    EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_TRUE(parent.TakeNotifications().empty());
}

TEST(ListBox, ExtendedSelectionFollowsControlAndShift) {
    ListsTestParentC parent;
    ListBoxC list(parent.AddChild("ListBox", LBS_EXTENDEDSEL | LBS_NOTIFY, 1070));
    for (const char* text : {"a", "b", "c", "d", "e"}) {
        list.AddString(text);
    }
    // Gives a point two pixels inside the row of the given entry.
    const auto row = [](int index) { return MakePointParam(5, index * kListItemHeight + 2); };
    SendMessage(list.GetWindow(), WM_LBUTTONDOWN, 0, row(1));
    // Shift extends from the earlier click at 1 through 3.
    SendMessage(list.GetWindow(), WM_LBUTTONDOWN, MK_SHIFT, row(3));
    EXPECT_EQ(list.GetSelItems(), (std::vector<int32_t>{1, 2, 3}));
    // Control toggles entry 2 off and keeps the others.
    SendMessage(list.GetWindow(), WM_LBUTTONDOWN, MK_CONTROL, row(2));
    EXPECT_EQ(list.GetSelItems(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(list.GetSelCount(), 2);
    // A plain click replaces the whole selection with entry 4.
    SendMessage(list.GetWindow(), WM_LBUTTONDOWN, 0, row(4));
    EXPECT_EQ(list.GetSelItems(), (std::vector<int32_t>{4}));
    // Each of the four clicks was reported once.
    EXPECT_EQ(parent.TakeNotifications().size(), 4u);

    // Index -1 applies the change to every entry.
    EXPECT_EQ(list.SetSel(-1, true), LB_OKAY);
    EXPECT_EQ(list.GetSelCount(), 5);
    EXPECT_EQ(list.SetSel(-1, false), LB_OKAY);
    EXPECT_EQ(list.GetSelCount(), 0);
    EXPECT_EQ(list.SetSel(0, true), LB_OKAY);
    EXPECT_EQ(list.GetSel(0), 1);
    // Selection by index alone belongs to lists of one selection.
    EXPECT_EQ(list.SetCurSel(2), LB_ERR);
    // Like SetCurSel, SelectString fails here and leaves entry 0 selected.
    EXPECT_EQ(list.SelectString(-1, "c"), LB_ERR);
    EXPECT_EQ(list.GetSel(0), 1);
}

TEST(ListBox, DeletingKeepsTheSelectionOnItsEntryAndThePrintShowsAll) {
    ListsTestParentC parent;
    ListBoxC list(parent.AddChild("ListBox", LBS_SORT, 1017, {7, 7, 107, 59}));
    for (const char* text : {"c", "a", "b"}) {
        // Sorting gives a, b, c, each with its first character as item data (97, 98, 99).
        list.SetItemData(list.AddString(text), text[0]);
    }
    list.SetCurSel(2);
    // Deleting "a" returns the remaining count, 2. The selection follows "c" from 2 to 1, along
    // with its data.
    EXPECT_EQ(list.DeleteString(0), 2);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.GetItemData(1), 'c');
    // InsertString puts "z" at the index given even in a sorted list, and the selection moves to
    // 2.
    EXPECT_EQ(list.InsertString(0, "z"), 0);
    EXPECT_EQ(list.GetCurSel(), 2);
    // The rect {7,7,107,59} prints as 100x52, and the style holds the bits AddChild adds along
    // with LBS_SORT.
    EXPECT_EQ(PrintWindowTree(list.GetWindow()),
              "ListBox id=1017 \"\" [7,7 100x52] style=0x50000002\n"
              "  items=3 top=0 caret=2\n"
              "  item 0 \"z\" data=0\n"
              "  item 1 \"b\" data=98\n"
              "  item 2 \"c\" data=99 selected\n");
    // Deleting the selected entry leaves no selection.
    EXPECT_EQ(list.DeleteString(2), 2);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(ListBox, BadInputGivesTheFailureResult) {
    ListsTestParentC parent;
    const WindowHandle window = parent.AddChild("ListBox", 0, 1);
    ListBoxC list(window);
    list.AddString("a");
    std::string text = "kept";
    // Every case names an index past the one entry, a negative index, or a null text. The other
    // cases are a selection count on a single-selection list, a top index beyond the entries, an
    // item height of 256, and LB_FM_SETITEMSTATE.
    const MessageCaseC cases[] = {
        {LB_ADDSTRING, 0, 0},
        {LB_INSERTSTRING, 2, reinterpret_cast<intptr_t>("x")},
        {LB_INSERTSTRING, static_cast<uintptr_t>(-2), reinterpret_cast<intptr_t>("x")},
        {LB_DELETESTRING, 1, 0},
        {LB_DELETESTRING, static_cast<uintptr_t>(-1), 0},
        {LB_GETTEXT, 1, reinterpret_cast<intptr_t>(&text)},
        {LB_GETTEXT, 0, 0},
        {LB_GETTEXTLEN, 5, 0},
        {LB_SETITEMDATA, 1, 7},
        {LB_GETSEL, 1, 0},
        {LB_SETCURSEL, 1, 0},
        {LB_SETSEL, 1, 0},
        {LB_GETSELCOUNT, 0, 0},
        {LB_SETTOPINDEX, 3, 0},
        {LB_SETITEMHEIGHT, 0, 256},
        {LB_FINDSTRING, 0, 0},
        {LB_FM_SETITEMSTATE, 4, 1},
    };
    ExpectEachRefused(window, cases, LB_ERR);
    // A refused LB_GETTEXT leaves the string untouched.
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(list.GetCount(), 1);
    // The wrapper keeps the destroyed handle, and both later calls give 0.
    DestroyWindow(window);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.AddString("b"), 0);
}

}  // namespace
}  // namespace platform
