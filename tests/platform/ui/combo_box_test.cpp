/*
 * Tests ComboBoxC and the "ComboBox" window class in its three kinds: simple and drop-down with a
 * child Edit as the edit part, and drop-down list without one. Most tests build a sorted gallery
 * combo through MakeGalleryCombo inside a ListsTestParentC, drive it with messages, clicks and
 * keys, and compare the parent's recorded command notifications, the window text and
 * PrintWindowTree output. Others cover owner drawing through the parent's WM_DRAWITEM, key and
 * focus routing through the edit part in a dialog, sideways scrolling of the edit text, the field
 * and dropped-list sizes, and the CB_ERR result of bad messages.
 */
#include "platform/ui/combo_box.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/button.h"
#include "platform/ui/caret.h"
#include "platform/ui/control_support.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/font.h"
#include "platform/ui/list_box.h"
#include "platform/ui/owner_draw.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_print.h"
#include "tests/platform/ui/list_cases.h"
#include "tests/platform/ui/lists_test_parent.h"

namespace platform {
namespace {

using Notifications = std::vector<std::string>;

// With CBS_SORT and case ignored, the order is (auto), Apples, Beach, beach photos, Zoo, so Beach
// is index 2 and Zoo index 4; the notifications from filling it are dropped so each test sees only
// its own.
ComboBoxC MakeGalleryCombo(ListsTestParentC& parent, uint32_t kind) {
    ComboBoxC combo(
        parent.AddChild("ComboBox", kind | CBS_SORT | WS_VSCROLL, 1089, {10, 20, 160, 120}));
    for (const char* name : {"(auto)", "Beach", "Zoo", "beach photos", "Apples"}) {
        combo.AddString(name);
    }
    parent.TakeNotifications();
    return combo;
}

TEST(ComboBox, FindsExactlyOrByPrefixIgnoringCase) {
    ListsTestParentC parent;
    ComboBoxC combo = MakeGalleryCombo(parent, CBS_DROPDOWN);
    std::string text;
    ASSERT_EQ(combo.GetLBText(0, &text), 6);
    EXPECT_EQ(text, "(auto)");
    // Each case reads as start index, text, then the expected prefix and exact results, a search
    // starting after the start index and wrapping around: from 2, "beach" finds "beach photos" (3)
    // by prefix but wraps to "Beach" (2) for the exact match, and from 4, "(" wraps to 0 by
    // prefix.
    const SearchCaseC cases[] = {
        {-1, "BEACH", 2, 2}, {2, "beach", 3, 2},   {3, "Beach", 2, 2},      {-1, "beach p", 3, -1},
        {0, "zOO", 4, 4},    {-1, "apple", 1, -1}, {-1, "Apples ", -1, -1}, {4, "(", 0, -1},
    };
    ExpectEachFound(combo, cases);
    // Selecting by prefix from the second entry on shows the entry's text in the edit part.
    EXPECT_EQ(combo.SelectString(0, "BEA"), 2);
    EXPECT_EQ(GetWindowText(combo.GetWindow()), "Beach");
    EXPECT_EQ(combo.SelectString(0, "Moon"), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_TRUE(parent.TakeNotifications().empty());
}

TEST(ComboBox, AnOwnerDrawnListAsksItsParentToDrawTheFieldAndTheDroppedEntries) {
    ListsTestParentC parent;
    std::vector<std::string> drawn;
    // The lambda needs the previous procedure before SetWindowProc returns it, so the old
    // procedure lives in a shared_ptr the lambda captures and that is filled afterwards.
    auto previous = std::make_shared<WindowProc>();
    *previous = SetWindowProc(
        parent.Window(),
        [&drawn, previous](WindowHandle window, uint32_t message, uintptr_t wParam,
                           intptr_t lParam) -> intptr_t {
            if (message == WM_DRAWITEM) {
                const auto* item = reinterpret_cast<const DrawItemStructC*>(lParam);
                drawn.push_back(
                    std::to_string(item->controlId) + " item " + std::to_string(item->itemId) +
                    " state " + std::to_string(item->itemState) + " at " +
                    std::to_string(item->item.left) + "," + std::to_string(item->item.top) + " " +
                    std::to_string(item->item.Width()) + "x" + std::to_string(item->item.Height()) +
                    " data " + std::to_string(item->itemData));
                // Returning 1 claims the draw; every other message goes on to the previous
                // procedure.
                return 1;
            }
            return (*previous)(window, message, wParam, lParam);
        });
    ComboBoxC plain = MakeGalleryCombo(parent, CBS_DROPDOWNLIST);
    plain.ShowDropDown(true);
    SendMessage(plain.GetWindow(), WM_PAINT, 0, 0);
    EXPECT_TRUE(drawn.empty()) << "a combo box that is not owner-drawn draws itself";

    ComboBoxC owned(parent.AddChild(
        "ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 7, {10, 20, 110, 120}));
    for (const char* name : {"One", "Two", "Three"}) {
        owned.SetItemData(owned.AddString(name), 40);
    }
    owned.SetCurSel(1);
    SendMessage(owned.GetWindow(), WM_PAINT, 0, 0);
    // The window is 100 wide (10 to 110), so the field is drawn at 3,3 inside the frame, 100 -
    // kComboButtonWidth - 3 wide and as high as the field item height GetItemHeight(-1); item 1 is
    // the current selection and 40 the data set above.
    const std::string field = "7 item 1 state 4096 at 3,3 " +
                              std::to_string(100 - kComboButtonWidth - 3) + "x" +
                              std::to_string(owned.GetItemHeight(-1)) + " data 40";
    EXPECT_EQ(drawn, std::vector<std::string>{field});
    drawn.clear();
    owned.ShowDropDown(true);
    SendMessage(owned.GetWindow(), WM_PAINT, 0, 0);
    // With the list down, the field is drawn again and then each entry, at x 1 and 98 wide (100
    // less 1 on each side), the first entry's top at the window's height, each next one an item
    // height lower, only the selected one marked ODS_SELECTED.
    const int top = GetWindowRect(owned.GetWindow()).Height();
    const int high = owned.GetItemHeight(0);
    const auto entry = [&](int index, int state) {
        return "7 item " + std::to_string(index) + " state " + std::to_string(state) + " at 1," +
               std::to_string(top + index * high) + " 98x" + std::to_string(high) + " data 40";
    };
    EXPECT_EQ(drawn,
              (std::vector<std::string>{field, entry(0, 0), entry(1, ODS_SELECTED), entry(2, 0)}));
}

TEST(ComboBox, ADropDownListIsChosenFromByClickAndKey) {
    ListsTestParentC parent;
    ComboBoxC combo = MakeGalleryCombo(parent, CBS_DROPDOWNLIST);
    const WindowHandle window = combo.GetWindow();
    // A click on the field of a drop-down list drops the list.
    SendMessage(window, WM_LBUTTONDOWN, 0, MakePointParam(5, 5));
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(parent.TakeNotifications(), Notifications{"command 1089 7"});
    // The second entry of the dropped list, below the selection field.
    const int32_t field = kComboFieldHeight + kComboFieldFrame;
    SendMessage(window, WM_LBUTTONDOWN, 0, MakePointParam(5, field + kListItemHeight + 2));
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(GetWindowText(window), "Apples");
    EXPECT_EQ(parent.TakeNotifications(),
              (Notifications{"command 1089 1", "command 1089 9", "command 1089 8"}));

    // Down moves from Apples to Beach; typing 'z' jumps to the entry that begins with it, Zoo; F4
    // drops the list again.
    SendMessage(window, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(GetWindowText(window), "Beach");
    SendMessage(window, WM_CHAR, 'z', 0);
    EXPECT_EQ(GetWindowText(window), "Zoo");
    SendMessage(window, WM_KEYDOWN, VK_F4, 0);
    // While the list is down, Enter and Escape are the combo box's, not the dialog's.
    EXPECT_EQ(SendMessage(window, WM_GETDLGCODE, VK_ESCAPE, 0) & kWantsAllKeys, kWantsAllKeys);
    EXPECT_EQ(SendMessage(window, WM_GETDLGCODE, VK_TAB, 0) & kWantsAllKeys, 0);
    SendMessage(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(SendMessage(window, WM_GETDLGCODE, VK_RETURN, 0), kWantsArrowsAndChars);
    EXPECT_EQ(parent.TakeNotifications(),
              (Notifications{"command 1089 1", "command 1089 1", "command 1089 7",
                             "command 1089 10", "command 1089 8"}));

    // Its text is always an entry's.
    EXPECT_EQ(SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<intptr_t>("beach")), 1);
    EXPECT_EQ(combo.GetCurSel(), 2);
    EXPECT_EQ(SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<intptr_t>("Moon")), CB_ERR);
    EXPECT_EQ(GetWindowText(window), "Beach");
    // A drop-down list has no edit part, so it has no edit selection.
    EXPECT_EQ(combo.GetEditSel(), static_cast<uint32_t>(CB_ERR));
    // Deleting the selected entry leaves nothing shown.
    EXPECT_EQ(combo.DeleteString(2), 4);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(GetWindowText(window), "");
}

TEST(ComboBox, TypingIntoTheEditPartTellsTheParent) {
    ListsTestParentC parent;
    ComboBoxC combo = MakeGalleryCombo(parent, CBS_DROPDOWN);
    const WindowHandle window = combo.GetWindow();
    // Starts from "Beach" selected, a limit of 7 and the first letter selected.
    combo.SetCurSel(2);
    combo.LimitText(7);
    combo.SetEditSel(0, 1);
    for (const uint32_t typed : {uint32_t{'b'}, uint32_t{'x'}, VK_BACK, uint32_t{'y'},
                                 uint32_t{'-'}, uint32_t{'1'}, uint32_t{'2'}, uint32_t{'3'}}) {
        SendMessage(window, WM_CHAR, typed, 0);
    }
    // "Beach" with its first letter replaced, a letter typed and taken back, the limit reached.
    EXPECT_EQ(GetWindowText(window), "by-each");
    // The edited text no longer matches an entry, so the selection is cleared.
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    // GetEditSel packs the start into the low 16 bits and the end into the high 16 bits;
    // CB_GETEDITSEL also writes both through its pointer arguments.
    EXPECT_EQ(combo.GetEditSel(), 3u | (3u << 16));
    uint32_t start = 0;
    uint32_t end = 0;
    SendMessage(window, CB_GETEDITSEL, reinterpret_cast<uintptr_t>(&start),
                reinterpret_cast<intptr_t>(&end));
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 3u);
    EXPECT_EQ(parent.TakeNotifications().size(), 10u);
    // While the list is down, typing marks the first entry that begins with the text.
    combo.SetEditSel(0, -1);
    combo.ShowDropDown(true);
    SendMessage(window, WM_CHAR, 'z', 0);
    EXPECT_EQ(combo.GetCurSel(), 4);
    EXPECT_EQ(GetWindowText(window), "z");
    SendMessage(window, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(parent.TakeNotifications(),
              (Notifications{"command 1089 7", "command 1089 6", "command 1089 5", "command 1089 9",
                             "command 1089 8"}));
    // Text set by message tells nobody.
    SetWindowText(window, "Gallery");
    EXPECT_EQ(GetWindowText(window), "Gallery");
    EXPECT_TRUE(parent.TakeNotifications().empty());
}

TEST(ComboBox, TheEditPartIsAChildEditThatHoldsTheTextAndTheSelection) {
    ListsTestParentC parent;
    const struct {
        uint32_t kind;
        bool hasEdit;
    } kinds[] = {{CBS_SIMPLE, true}, {CBS_DROPDOWN, true}, {CBS_DROPDOWNLIST, false}};
    // Each kind gets a window whose initial text "Zoo" goes into its edit part; the drop-down list
    // has neither an edit part nor any other child.
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const WindowHandle window = parent.AddChild("ComboBox", k.kind, 30, {0, 0, 120, 90}, "Zoo");
        const WindowHandle edit = GetDlgItem(window, kComboEditId);
        EXPECT_EQ(edit != nullptr, k.hasEdit);
        EXPECT_EQ(GetChildWindows(window).size(), k.hasEdit ? 1u : 0u);
        if (k.hasEdit) {
            EXPECT_EQ(GetClassName(edit), "Edit");
            EXPECT_EQ(GetWindowText(edit), "Zoo");
        }
    }
    ComboBoxC combo = MakeGalleryCombo(parent, CBS_DROPDOWN | CBS_AUTOHSCROLL);
    const WindowHandle window = combo.GetWindow();
    const WindowHandle edit = GetDlgItem(window, kComboEditId);
    ASSERT_NE(edit, nullptr);
    // Choosing an entry writes the edit's text, selected whole; the window's text is the edit's.
    combo.SetCurSel(2);
    EXPECT_EQ(GetWindowText(edit), "Beach");
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), 0 | (5 << 16));
    // A text set into the edit itself is a change of the edit part; one set into the combo box
    // tells nobody.
    SetWindowText(edit, "Dunes");
    EXPECT_EQ(GetWindowText(window), "Dunes");
    EXPECT_EQ(parent.TakeNotifications(), (Notifications{"command 1089 6", "command 1089 5"}));
    SetWindowText(window, "Harbour");
    EXPECT_EQ(GetWindowText(edit), "Harbour");
    combo.SetEditSel(1, 3);
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), 1 | (3 << 16));
    // -1 as the end selects to the end of "Harbour", 7 characters.
    SendMessage(edit, EM_SETSEL, 2, -1);
    EXPECT_EQ(combo.GetEditSel(), 2u | (7u << 16));
    combo.LimitText(9);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 9);
    EXPECT_TRUE(parent.TakeNotifications().empty());
    // It fills the field inside the frame, left of the drop-down button.
    EXPECT_EQ(GetWindowRect(edit), (RectC{3, 3, 150 - kComboButtonWidth, 3 + kComboFieldHeight}));
    EXPECT_EQ(GetWindowStyle(edit) & ES_AUTOHSCROLL, ES_AUTOHSCROLL);
    // The window was asked for 100 high (20 to 120) but keeps a 21-pixel field; the other 79
    // become the list height, and the edit is 147 - kComboButtonWidth wide, its right edge less
    // its left of 3.
    EXPECT_EQ(PrintWindowTree(window),
              "ComboBox id=1089 \"Harbour\" [10,20 150x21] style=0x50200142\n"
              "  kind=drop-down items=5 sel=-1 dropped-width=0 list-height=79\n"
              "  item 0 \"(auto)\" data=0\n"
              "  item 1 \"Apples\" data=0\n"
              "  item 2 \"Beach\" data=0\n"
              "  item 3 \"beach photos\" data=0\n"
              "  item 4 \"Zoo\" data=0\n"
              "  Edit id=1001 \"Harbour\" [3,3 " +
                  std::to_string(147 - kComboButtonWidth) + "x" +
                  std::to_string(kComboFieldHeight) +
                  "] style=0x50000080\n"
                  "    selection 2-7\n");
}

TEST(ComboBox, KeysAndFocusGoThroughTheEditPart) {
    ListsTestParentC parent;
    ComboBoxC combo = MakeGalleryCombo(parent, CBS_DROPDOWN);
    const WindowHandle window = combo.GetWindow();
    const WindowHandle edit = GetDlgItem(window, kComboEditId);
    ASSERT_NE(edit, nullptr);
    // A second tab-stop control that takes the focus at the end of the test.
    const WindowHandle other = parent.AddChild("Edit", WS_TABSTOP, 2);
    // A caller may subclass the edit part: it sees what is typed into the combo box.
    std::string seen;
    // Subclasses the edit part the way the parent was subclassed above, recording every character
    // that reaches it.
    auto editProc = std::make_shared<WindowProc>();
    *editProc = SetWindowProc(edit, [&seen, editProc](WindowHandle window, uint32_t message,
                                                      uintptr_t wParam, intptr_t lParam) {
        if (message == WM_CHAR) {
            seen += static_cast<char>(wParam);
        }
        return (*editProc)(window, message, wParam, lParam);
    });

    // The focus that comes to the combo box goes on to its edit part, which gets the caret.
    TypeText(window, "Be");
    PumpPendingMessages();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(GetCaretWindow(), edit);
    EXPECT_EQ(seen, "Be");
    EXPECT_EQ(GetWindowText(window), "Be");
    EXPECT_EQ(parent.TakeNotifications(),
              (Notifications{"command 1089 3", "command 1089 6", "command 1089 5", "command 1089 6",
                             "command 1089 5"}));
    // Editing keys pressed on the combo box are the edit part's; the focus stays inside.
    PressKey(window, VK_HOME);
    TypeText(edit, "A ");
    PumpPendingMessages();
    EXPECT_EQ(GetWindowText(window), "A Be");
    // Two notifications per typed character, the same pairs that followed the first code above.
    EXPECT_EQ(parent.TakeNotifications().size(), 4u) << "no focus change inside the combo box";
    // A disabled combo box takes no typing, not even into its edit part.
    EnableWindow(window, false);
    TypeText(edit, "x");
    PressKey(edit, VK_F4);
    PumpPendingMessages();
    EXPECT_EQ(GetWindowText(window), "A Be");
    EXPECT_FALSE(combo.GetDroppedState());
    EnableWindow(window, true);

    // F4 in the edit part drops the list; there Enter and Escape are the combo box's, and the
    // arrows choose entries, writing their text into the edit part.
    PressKey(edit, VK_F4);
    PumpPendingMessages();
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, VK_RETURN, 0) & kWantsAllKeys, kWantsAllKeys);
    // From no selection, Down picks entry 0, writes "(auto)" and selects its 6 characters.
    PressKey(edit, VK_DOWN);
    PumpPendingMessages();
    EXPECT_EQ(GetWindowText(edit), "(auto)");
    EXPECT_EQ(combo.GetEditSel(), 0u | (6u << 16));
    PressKey(edit, VK_ESCAPE);
    PumpPendingMessages();
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, VK_RETURN, 0) & kWantsAllKeys, 0);
    EXPECT_EQ(parent.TakeNotifications(), (Notifications{"command 1089 7", "command 1089 1",
                                                         "command 1089 10", "command 1089 8"}));

    // Leaving the edit part closes the list and tells the parent once.
    combo.ShowDropDown(true);
    // Moving the focus elsewhere closes the list and the caret follows; the last notification
    // comes from the other edit, id 2.
    SetFocus(other);
    EXPECT_FALSE(combo.GetDroppedState());
    EXPECT_EQ(GetCaretWindow(), other);
    EXPECT_EQ(parent.TakeNotifications(),
              (Notifications{"command 1089 7", "command 1089 10", "command 1089 8",
                             "command 1089 4", "command 2 256"}));
}

TEST(ComboBox, InADialogTheEditPartStandsForTheComboBox) {
    DialogTemplateC dialogTemplate;
    dialogTemplate.style = WS_POPUP | WS_CAPTION;
    dialogTemplate.rect = {0, 0, 200, 80};
    dialogTemplate.items = {
        {"ComboBox", "", 10, CBS_DROPDOWN | WS_VISIBLE | WS_TABSTOP | WS_CHILD, 0, {5, 5, 100, 60}},
        {"Button",
         "OK",
         IDOK,
         BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP | WS_CHILD,
         0,
         {110, 5, 150, 19}},
        {"Button", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | WS_CHILD, 0, {110, 25, 150, 39}},
    };
    std::vector<uint32_t> commands;
    // The procedure records every command except the combo's own id 10, and claims WM_COMMAND and
    // WM_INITDIALOG.
    const WindowHandle dialog = CreateDialogIndirectParam(
        dialogTemplate, nullptr,
        [&commands](WindowHandle, uint32_t message, uintptr_t wParam, intptr_t) {
            if (message == WM_COMMAND && CommandId(wParam) != 10) {
                commands.push_back(CommandId(wParam));
            }
            return intptr_t{message == WM_COMMAND || message == WM_INITDIALOG};
        },
        0);
    ASSERT_NE(dialog, nullptr);
    const WindowHandle combo = GetDlgItem(dialog, 10);
    const WindowHandle edit = GetDlgItem(combo, kComboEditId);
    ASSERT_NE(edit, nullptr);
    // The edit part is a child of the combo box, not of the dialog, so the dialog does not find it
    // by id.
    EXPECT_EQ(GetDlgItem(dialog, kComboEditId), nullptr) << "the edit part is no dialog item";
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<intptr_t>("One"));
    // The first tab stop is the combo box: its edit part takes the focus.
    EXPECT_EQ(GetFocus(), edit);
    // While the list is down, Enter closes it; then Enter is the default button's.
    SendMessage(combo, CB_SHOWDROPDOWN, 1, 0);
    PressKey(edit, VK_RETURN);
    PumpPendingMessages(dialog);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    EXPECT_TRUE(commands.empty());
    PressKey(edit, VK_RETURN);
    PumpPendingMessages(dialog);
    EXPECT_EQ(commands, std::vector<uint32_t>{IDOK});
    // Tab and Shift+Tab leave the edit part for the controls after and before the combo box.
    PressKey(edit, VK_TAB);
    PumpPendingMessages(dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
    SetFocus(edit);
    // Nothing stands before the combo box, so Shift+Tab goes round to Cancel, the last tab stop.
    PressKey(edit, VK_TAB, kWithShift);
    PumpPendingMessages(dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
    DestroyWindow(dialog);
}

// The first character that the edit shows, from its text print.
uint32_t Scrolled(WindowHandle edit) {
    const std::string print = PrintWindowTree(edit);
    const size_t at = print.find(" scrolled ");
    // The number starts 10 characters on, after " scrolled "; a print without it means the edit
    // shows its text from the start.
    return at == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(print.substr(at + 10)));
}

TEST(ComboBox, TheEditPartScrollsSidewaysToKeepTheCaretInView) {
    ListsTestParentC parent;
    const WindowHandle window =
        parent.AddChild("ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL, 5, {0, 0, 80, 100});
    const WindowHandle edit = GetDlgItem(window, kComboEditId);
    ASSERT_NE(edit, nullptr);
    LogFontC font;
    ASSERT_TRUE(GetFontInfo(GetDefaultGuiFont(), &font));
    const std::string text = "a gallery name far wider than the field";
    const int32_t width = GetWindowRect(edit).Width();
    ASSERT_GT(TextWidth(font, text), width);
    // Typing scrolls: the shown part up to the caret fits, one character more would not.
    TypeText(window, text);
    PumpPendingMessages();
    const uint32_t scrolled = Scrolled(edit);
    ASSERT_GT(scrolled, 0u);
    EXPECT_LE(TextWidth(font, text.substr(scrolled)), width);
    EXPECT_GT(TextWidth(font, text.substr(scrolled - 1)), width);
    // Home scrolls back; a selection set by message does not scroll until asked to.
    PressKey(window, VK_HOME);
    PumpPendingMessages();
    EXPECT_EQ(Scrolled(edit), 0u);
    // The text is 39 characters long; start and end both 39, packed low and high, put the caret at
    // its end without scrolling.
    SendMessage(window, CB_SETEDITSEL, 0, 39 | (39 << 16));
    EXPECT_EQ(Scrolled(edit), 0u);
    // EM_SCROLLCARET brings back the same offset that typing reached.
    EXPECT_EQ(SendMessage(edit, EM_SCROLLCARET, 0, 0), 1);
    EXPECT_EQ(Scrolled(edit), scrolled);
    // A new text is shown from its start.
    SetWindowText(window, text);
    EXPECT_EQ(Scrolled(edit), 0u);
}

TEST(ComboBox, KeepsTheFieldHeightAndTheDroppedListsSize) {
    ListsTestParentC parent;
    ComboBoxC combo = MakeGalleryCombo(parent, CBS_DROPDOWNLIST);
    const WindowHandle window = combo.GetWindow();
    // The window was asked for 10,20 to 160,120 but keeps only its field, 21 high.
    EXPECT_EQ(GetWindowRect(window), (RectC{10, 20, 160, 41}));
    // The dropped width starts at the window's width of 150; a smaller value is raised back to
    // 150.
    EXPECT_EQ(combo.GetDroppedWidth(), 150);
    EXPECT_EQ(combo.SetDroppedWidth(220), 220);
    EXPECT_EQ(combo.SetDroppedWidth(20), 150);
    combo.SetDroppedWidth(220);
    // Resized the way a drop-down's height is set: the field stays, the list takes the rest.
    MoveWindow(window, {10, 20, 160, 41 + 69});
    EXPECT_EQ(GetWindowRect(window), (RectC{10, 20, 160, 41}));
    RectC list;
    SendMessage(window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<intptr_t>(&list));
    EXPECT_EQ(list, (RectC{10, 41, 230, 110}));
    // -1 sets the field's item height; the window grows by one pixel to 22 while entries keep
    // kListItemHeight.
    EXPECT_EQ(combo.SetItemHeight(-1, 16), CB_OKAY);
    EXPECT_EQ(combo.GetItemHeight(-1), 16);
    EXPECT_EQ(combo.GetItemHeight(0), kListItemHeight);
    EXPECT_EQ(GetWindowRect(window), (RectC{10, 20, 160, 42}));
    combo.SetCurSel(0);
    combo.SetItemData(0, 7);
    EXPECT_EQ(PrintWindowTree(window),
              "ComboBox id=1089 \"(auto)\" [10,20 150x22] style=0x50200103\n"
              "  kind=drop-down-list items=5 sel=0 dropped-width=220 list-height=69\n"
              "  item 0 \"(auto)\" data=7 selected\n"
              "  item 1 \"Apples\" data=0\n"
              "  item 2 \"Beach\" data=0\n"
              "  item 3 \"beach photos\" data=0\n"
              "  item 4 \"Zoo\" data=0\n");
}

TEST(ComboBox, BadInputGivesTheFailureResult) {
    ListsTestParentC parent;
    ComboBoxC combo = MakeGalleryCombo(parent, CBS_DROPDOWN);
    const WindowHandle window = combo.GetWindow();
    combo.SetCurSel(1);
    std::string text = "kept";
    // Each message is refused with CB_ERR: a null string, insertion at 6 past the 5 entries, index
    // 5 one past the last, a null buffer or rect, a height of 0, index -2 and a negative dropped
    // width.
    const MessageCaseC cases[] = {
        {CB_ADDSTRING, 0, 0},
        {CB_INSERTSTRING, 6, reinterpret_cast<intptr_t>("x")},
        {CB_DELETESTRING, 5, 0},
        {CB_GETLBTEXT, 5, reinterpret_cast<intptr_t>(&text)},
        {CB_GETLBTEXT, 0, 0},
        {CB_GETLBTEXTLEN, static_cast<uintptr_t>(-2), 0},
        {CB_SETITEMDATA, 9, 1},
        {CB_GETITEMDATA, 9, 0},
        {CB_SETITEMHEIGHT, 0, 0},
        {CB_SETITEMHEIGHT, static_cast<uintptr_t>(-2), 10},
        {CB_SETTOPINDEX, 5, 0},
        {CB_FINDSTRINGEXACT, 0, 0},
        {CB_SELECTSTRING, 0, 0},
        {CB_GETDROPPEDCONTROLRECT, 0, 0},
        {CB_SETDROPPEDWIDTH, static_cast<uintptr_t>(-5), 0},
    };
    ExpectEachRefused(window, cases, CB_ERR);
    // Refused messages change neither the buffer, the count nor the selection.
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(combo.GetCount(), 5);
    EXPECT_EQ(combo.GetCurSel(), 1);
    // An index beyond the end clears the selection.
    EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
    EXPECT_EQ(GetWindowText(window), "");
    DestroyWindow(window);
    // After the window is destroyed, the wrapper reports no entries.
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_TRUE(parent.TakeNotifications().empty());
}

}  // namespace
}  // namespace platform
