// What every list control does alike.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/base/messages.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/control_support.h"
#include "platform/ui/list_box.h"
#include "tests/platform/ui/lists_test_parent.h"

namespace platform {
namespace {

TEST(ListControls, KeepTheirFontAndAskADialogForArrowsAndCharacters) {
    ListsTestParentC parent;
    // Six classes, from list and combo boxes to tree, tab and grid controls, are each checked
    // bare.
    for (const char* className : {"ListBox", "CheckListBox", "ComboBox", "SysTreeView32",
                                  "SysTabControl32", "MFCGridCtrl"}) {
        SCOPED_TRACE(className);
        const WindowHandle window = parent.AddChild(className, 0, 1);
        ASSERT_NE(window, nullptr);
        // No font is set yet, so the answer is 0.
        EXPECT_EQ(SendMessage(window, WM_GETFONT, 0, 0), 0);
        SendMessage(window, WM_SETFONT, 0x1234, 1);
        // WM_SETFONT stores the handle value it is given, and WM_GETFONT returns it.
        EXPECT_EQ(SendMessage(window, WM_GETFONT, 0, 0), 0x1234);
        EXPECT_EQ(SendMessage(window, WM_GETDLGCODE, 0, 0), kWantsArrowsAndChars);
        DestroyWindow(window);
        // A destroyed handle answers 0.
        EXPECT_EQ(SendMessage(window, WM_GETFONT, 0, 0), 0);
    }
    // The up-down class is only required to be creatable here.
    EXPECT_NE(parent.AddChild("msctls_updown32", 0, 2), nullptr);
    EXPECT_TRUE(parent.TakeNotifications().empty());
}

// The calls that both share go to each control's own messages and give the same answers.
TEST(ListControls, ListAndComboBoxAnswerTheSharedItemCallsAlike) {
    ListsTestParentC parent;
    ListBoxC list(parent.AddChild("ListBox", 0, 1));
    ComboBoxC combo(parent.AddChild("ComboBox", CBS_DROPDOWNLIST, 2));
    // Pairs each control, seen through the shared ItemControlC, with its own way of reading an
    // entry's text, since only that call differs.
    struct KindC {
        const char* name;
        ItemControlC& control;
        std::function<std::string(int)> text;
    } kinds[] = {
        {"ListBox", list,
         [&list](int index) {
             std::string text;
             list.GetText(index, &text);
             return text;
         }},
        {"ComboBox", combo,
         [&combo](int index) {
             std::string text;
             combo.GetLBText(index, &text);
             return text;
         }},
    };
    for (KindC& kind : kinds) {
        SCOPED_TRACE(kind.name);
        ItemControlC& control = kind.control;
        // Without sorting, AddString appends; InsertString(0) then gives apples, Beach, zoo.
        EXPECT_EQ(control.AddString("Beach"), 0);
        EXPECT_EQ(control.AddString("zoo"), 1);
        EXPECT_EQ(control.InsertString(0, "apples"), 0);
        EXPECT_EQ(control.GetCount(), 3);
        EXPECT_EQ(kind.text(2), "zoo");
        // The prefix search ignores case. The exact "bea" matches no entry, and the exact search
        // from 1 wraps past zoo to apples at 0.
        EXPECT_EQ(control.FindString(-1, "BEA"), 1);
        EXPECT_EQ(control.FindStringExact(-1, "bea"), -1);
        EXPECT_EQ(control.FindStringExact(1, "APPLES"), 0);
        // SetItemData answers 0 on success for both controls.
        EXPECT_EQ(control.SetItemData(2, 42), 0);
        EXPECT_EQ(control.GetItemData(2), 42);
        EXPECT_EQ(control.SelectString(-1, "z"), 2);
        EXPECT_EQ(control.GetCurSel(), 2);
        EXPECT_EQ(control.SetCurSel(1), 1);
        // Deleting apples leaves 2 entries and moves the selection from 1 to 0, with Beach.
        EXPECT_EQ(control.DeleteString(0), 2);
        EXPECT_EQ(control.GetCurSel(), 0);
        EXPECT_EQ(kind.text(0), "Beach");
        control.ResetContent();
        EXPECT_EQ(control.GetCount(), 0);
        // After ResetContent no selection remains, which reads as -1.
        EXPECT_EQ(control.GetCurSel(), -1);
    }
}

}  // namespace
}  // namespace platform
