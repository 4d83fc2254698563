/*
 * Tests the Button, Edit and Static controls and the thread's caret and focus, with each control
 * made as a child of a fresh visible parent per test. The parent's procedure appends every
 * WM_COMMAND notification to a thread-local list, which SetUp clears, so CodesOf can give one
 * control's notifications in order. Tests send input through ClickWindow, PressKey and TypeText,
 * then call PumpPendingMessages so the queued input is handled before they read state back through
 * control messages. Edit tests also trace selection, margins, the formatting rectangle, word
 * wrapping and the WM_FM_DESCRIBE print.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/button.h"
#include "platform/ui/caret.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/font.h"
#include "platform/ui/static_control.h"
#include "platform/ui/text_metrics.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_print.h"

namespace platform {
namespace {

// The notifications that reach the parent, as (control id, code).
thread_local std::vector<std::pair<uint32_t, uint32_t>> t_commands;

// Records the notification and still passes every message on, so the parent otherwise behaves as a
// default window.
intptr_t ParentProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == WM_COMMAND) {
        t_commands.emplace_back(CommandId(wParam), CommandCode(wParam));
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class ControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterWindowClass("ControlsTestParent", ParentProc); }

    void SetUp() override {
        // Cleared before each test so CodesOf sees only this test's notifications.
        t_commands.clear();
        WindowParamsC params;
        params.className = "ControlsTestParent";
        params.style = WS_VISIBLE;
        params.rect = {0, 0, 400, 300};
        parent_ = CreateWindow(params);
        // A fatal failure in SetUp keeps the test body from running with a null parent.
        ASSERT_NE(nullptr, parent_);
    }
    void TearDown() override { DestroyWindow(parent_); }

    // Every control is a visible child of parent_ with a 100 by 20 rectangle; id is the control id
    // its notifications carry. EXPECT_NE lets the test go on, so a later call may get a null
    // handle.
    WindowHandle Make(const char* className, uint32_t id, uint32_t style,
                      const std::string& text = {}) {
        WindowParamsC params;
        params.className = className;
        params.text = text;
        params.style = WS_CHILD | WS_VISIBLE | style;
        params.parent = parent_;
        params.id = id;
        params.rect = {0, 0, 100, 20};
        const WindowHandle control = CreateWindow(params);
        EXPECT_NE(nullptr, control);
        return control;
    }

    // The codes of the notifications of one control, in order.
    static std::vector<uint32_t> CodesOf(uint32_t id) {
        std::vector<uint32_t> codes;
        for (const auto& [from, code] : t_commands) {
            if (from == id) {
                codes.push_back(code);
            }
        }
        return codes;
    }

    static uint32_t Check(WindowHandle button) {
        return static_cast<uint32_t>(SendMessage(button, BM_GETCHECK, 0, 0));
    }

    WindowHandle parent_ = nullptr;
};

TEST_F(ControlsTest, ButtonsChangeTheirCheckByKindWhenClicked) {
    struct CaseC {
        uint32_t style;
        std::vector<uint32_t> checks;  // after each of three clicks
    };
    // Traced per click: plain push buttons and BS_CHECKBOX never change; BS_AUTOCHECKBOX toggles;
    // BS_AUTO3STATE goes checked, indeterminate, unchecked; an auto radio button stays checked
    // once clicked.
    const CaseC cases[] = {
        {BS_PUSHBUTTON, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED, BST_CHECKED}},
    };
    uint32_t id = 10;
    for (const CaseC& c : cases) {
        // WS_GROUP puts each button in a group of its own, and ++id first makes id match this
        // button for CodesOf below.
        const WindowHandle button = Make("Button", ++id, c.style | WS_GROUP, "b");
        for (uint32_t expected : c.checks) {
            ClickWindow(button);
            // Pumped after each click so the check is read after that click was handled.
            PumpPendingMessages();
            EXPECT_EQ(expected, Check(button)) << "style " << c.style;
        }
        // Every kind notifies BN_CLICKED once per click, even those whose check never changes.
        EXPECT_EQ(std::vector<uint32_t>(3, BN_CLICKED), CodesOf(id)) << "style " << c.style;
    }
}

TEST_F(ControlsTest, ADisabledButtonIgnoresClicksAndSpace) {
    // Disabled from creation; the mouse, the space key and BM_CLICK are each tried.
    const WindowHandle box = Make("Button", 7, BS_AUTOCHECKBOX | WS_DISABLED);
    ClickWindow(box);
    PressKey(box, VK_SPACE);
    SendMessage(box, BM_CLICK, 0, 0);
    PumpPendingMessages();
    EXPECT_EQ(BST_UNCHECKED, Check(box));
    EXPECT_TRUE(CodesOf(7).empty());

    // Once enabled, the space key alone checks the box.
    EnableWindow(box, true);
    PressKey(box, VK_SPACE);
    PumpPendingMessages();
    EXPECT_EQ(BST_CHECKED, Check(box));
}

TEST_F(ControlsTest, RadioButtonsUncheckTheRestOfTheirGroupOnly) {
    // a starts a group that b and c join; other starts a second group.
    const WindowHandle a = Make("Button", 1, BS_AUTORADIOBUTTON | WS_GROUP);
    const WindowHandle b = Make("Button", 2, BS_AUTORADIOBUTTON);
    const WindowHandle c = Make("Button", 3, BS_AUTORADIOBUTTON);
    const WindowHandle other = Make("Button", 4, BS_AUTORADIOBUTTON | WS_GROUP);
    // Checked by message before any click, to show clicks in the first group leave it alone.
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    ClickWindow(a);
    ClickWindow(c);
    PumpPendingMessages();
    EXPECT_EQ(BST_UNCHECKED, Check(a));
    EXPECT_EQ(BST_UNCHECKED, Check(b));
    // Clicking c unchecked a; b was never checked.
    EXPECT_EQ(BST_CHECKED, Check(c));
    EXPECT_EQ(BST_CHECKED, Check(other)) << "another group";
}

TEST_F(ControlsTest, ButtonRefusesChecksItCannotShow) {
    const WindowHandle push = Make("Button", 1, BS_DEFPUSHBUTTON);
    const WindowHandle box = Make("Button", 2, BS_CHECKBOX);
    SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(box, BM_SETCHECK, BST_INDETERMINATE, 0);
    // 9 is outside the check values, and BST_INDETERMINATE does not fit a two-state box; both
    // leave it unchecked.
    SendMessage(box, BM_SETCHECK, 9, 0);
    EXPECT_EQ(BST_UNCHECKED, Check(push));
    EXPECT_EQ(BST_UNCHECKED, Check(box)) << "two-state box";
    EXPECT_EQ(DLGC_BUTTON | DLGC_DEFPUSHBUTTON, SendMessage(push, WM_GETDLGCODE, 0, 0));
    // BM_SETSTYLE swaps the button kind while the window bits WS_CHILD and WS_VISIBLE stay, as the
    // style check below shows.
    SendMessage(push, BM_SETSTYLE, BS_PUSHBUTTON, 0);
    EXPECT_EQ(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, SendMessage(push, WM_GETDLGCODE, 0, 0));
    EXPECT_EQ(WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, GetWindowStyle(push));
}

TEST_F(ControlsTest, EditTakesTypingWithinItsLimitAndStyles) {
    struct CaseC {
        uint32_t style;
        uint32_t limit;
        std::string typed;
        std::string expected;
        bool maxText;
    };
    // ES_NUMBER drops everything but digits, so "a1b2-3" becomes "123"; a read-only edit takes
    // nothing typed; with limit 4 "abcdef" keeps "abcd" and sends EN_MAXTEXT.
    const CaseC cases[] = {
        {0, 0, "hello", "hello", false},
        {ES_NUMBER, 0, "a1b2-3", "123", false},
        {ES_UPPERCASE, 0, "MiXed", "MIXED", false},
        {ES_LOWERCASE, 0, "MiXed", "mixed", false},
        {ES_READONLY, 0, "nothing", "", false},
        {0, 4, "abcdef", "abcd", true},
        {0, 3, "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xC3\xA4\xC3\xB6\xC3\xBC", true},
    };
    uint32_t id = 100;
    for (const CaseC& c : cases) {
        const WindowHandle edit = Make("Edit", ++id, c.style);
        // A limit of 0 in the table means the default limit is kept.
        if (c.limit != 0) {
            SendMessage(edit, EM_LIMITTEXT, c.limit, 0);
        }
        ASSERT_TRUE(TypeText(edit, c.typed));
        PumpPendingMessages();
        EXPECT_EQ(c.expected, GetWindowText(edit)) << c.typed;
        const std::vector<uint32_t> codes = CodesOf(id);
        EXPECT_EQ(c.maxText, std::find(codes.begin(), codes.end(), EN_MAXTEXT) != codes.end())
            << c.typed;
    }
}

TEST_F(ControlsTest, EditKeysAndSelectionWorkInCharacters) {
    const WindowHandle edit = Make("Edit", 5, 0);
    SetWindowText(edit,
                  "gr\xC3\xBC\xC3\x9F"
                  "e");  // five characters
    // Selects characters 2 and 3; EM_GETSEL writes the ends through the pointers in wParam and
    // lParam.
    SendMessage(edit, EM_SETSEL, 2, 4);
    uint32_t start = 0;
    uint32_t end = 0;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<uintptr_t>(&start),
                reinterpret_cast<intptr_t>(&end));
    EXPECT_EQ(2u, start);
    EXPECT_EQ(4u, end);
    // "gr" plus "ee" plus the last "e" gives "greee", and the edit marks itself modified.
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<intptr_t>("ee"));
    EXPECT_EQ("greee", GetWindowText(edit));
    EXPECT_EQ(1, SendMessage(edit, EM_GETMODIFY, 0, 0));

    // Home then Delete removes "g" giving "reee"; End then Backspace removes the last "e" giving
    // "ree".
    PressKey(edit, VK_HOME);
    PressKey(edit, VK_DELETE);
    PressKey(edit, VK_END);
    PressKey(edit, VK_BACK);  // through TranslateMessage as a typed backspace
    PumpPendingMessages();
    EXPECT_EQ("ree", GetWindowText(edit));

    // 0 to -1 selects all text, which WM_CLEAR then deletes.
    SendMessage(edit, EM_SETSEL, 0, -1);
    SendMessage(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ("", GetWindowText(edit));
    SendMessage(edit, EM_SETREADONLY, 1, 0);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<intptr_t>("x"));
    EXPECT_EQ("x", GetWindowText(edit)) << "the program may still change a read-only edit";
    TypeText(edit, "y");
    PumpPendingMessages();
    EXPECT_EQ("x", GetWindowText(edit)) << "a person may not";
}

TEST_F(ControlsTest, EditKeepsItsTextInItsFormattingRectangle) {
    const WindowHandle edit = Make("Edit", 6, ES_AUTOHSCROLL);
    // lParam packs the left margin 3 in the low word and the right margin 5 in the high word.
    SendMessage(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 3 | (5 << 16));
    RectC format;
    SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<intptr_t>(&format));
    const RectC client = GetClientRect(edit);
    EXPECT_EQ(format, (RectC{client.left + 3, client.top, client.right - 5, client.bottom}));

    // A narrow rectangle scrolls the line sooner than the client area would.
    const RectC narrow{0, 1, 20, client.bottom - 1};
    SendMessage(edit, EM_SETRECT, 0, reinterpret_cast<intptr_t>(&narrow));
    SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<intptr_t>(&format));
    EXPECT_EQ(format, narrow);
    // Eight characters fit into the client area but not into 20 pixels.
    SetWindowText(edit, "abcdefgh");
    SendMessage(edit, EM_SETSEL, 8, 8);
    SendMessage(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_NE(PrintWindowTree(edit).find(" scrolled "), std::string::npos) << PrintWindowTree(edit);

    // A null rectangle puts back the default one, derived again from the margins.
    SendMessage(edit, EM_SETRECT, 0, 0);
    SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<intptr_t>(&format));
    EXPECT_EQ(format, (RectC{client.left + 3, client.top, client.right - 5, client.bottom}));
}

TEST_F(ControlsTest, EditTellsItsParentOfChangesAndFocus) {
    const WindowHandle first = Make("Edit", 1, 0);
    const WindowHandle second = Make("Edit", 2, 0);
    // Focus gives EN_SETFOCUS, each typed character gives EN_UPDATE then EN_CHANGE, and moving
    // focus gives EN_KILLFOCUS.
    SetFocus(first);
    TypeText(first, "ab");
    PumpPendingMessages();
    SetFocus(second);
    EXPECT_EQ((std::vector<uint32_t>{EN_SETFOCUS, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                     EN_KILLFOCUS}),
              CodesOf(1));
    EXPECT_EQ(second, GetFocus());
    EXPECT_EQ("  selection 2-2 modified\n", [&] {
        std::string out;
        const std::string indent = "  ";
        // WM_FM_DESCRIBE takes the indent string in wParam and appends to the string in lParam;
        // the caret sits after the two typed characters.
        SendMessage(first, WM_FM_DESCRIBE, reinterpret_cast<uintptr_t>(&indent),
                    reinterpret_cast<intptr_t>(&out));
        return out;
    }());
}

// The lines of a wrapping edit: the text of each, from EM_LINEINDEX.
std::vector<std::string> EditLines(WindowHandle edit) {
    // Each line runs from its EM_LINEINDEX to the next line's start, the last to the end of the
    // text.
    const std::string text = GetWindowText(edit);  // ASCII in these cases
    const auto count = SendMessage(edit, EM_GETLINECOUNT, 0, 0);
    std::vector<std::string> lines;
    for (intptr_t line = 0; line < count; ++line) {
        const intptr_t start = SendMessage(edit, EM_LINEINDEX, line, 0);
        const intptr_t next = line + 1 < count ? SendMessage(edit, EM_LINEINDEX, line + 1, 0)
                                               : static_cast<intptr_t>(text.size());
        lines.push_back(text.substr(start, next - start));
    }
    // One past the last line has no index and gives -1.
    EXPECT_EQ(-1, SendMessage(edit, EM_LINEINDEX, count, 0));
    return lines;
}

// Gives back the position it is asked about, so the edit may wrap at any character.
int32_t BreakAnywhere(const char32_t*, int32_t current, int32_t, int32_t) {
    return current;
}

TEST_F(ControlsTest, MultiLineEditWrapsWhereTheWordBreakProcedureSays) {
    LogFontC font;
    // The default GUI font is what the edits use to measure, so TextWidth here matches their
    // layout.
    ASSERT_TRUE(GetFontInfo(GetDefaultGuiFont(), &font));
    const int32_t width = 100;  // the client width of the controls made here
    const std::string words = "one two three four five six seven eight nine ten";

    // By default after the blank that ends the last word that fits; every line but the last
    // fits, and would not with the next word.
    const WindowHandle wrapping = Make("Edit", 1, ES_MULTILINE | ES_READONLY, words);
    const std::vector<std::string> lines = EditLines(wrapping);
    ASSERT_GT(lines.size(), 2u);
    // Each line but the last ends in a blank, fits without it, and would overflow with the first
    // word of the next line.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(' ', lines[i].back()) << lines[i];
        EXPECT_LE(TextWidth(font, lines[i].substr(0, lines[i].size() - 1)), width) << lines[i];
        const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
        EXPECT_GT(TextWidth(font, lines[i] + next), width) << lines[i];
    }
    // Joining the lines gives the text back, so wrapping drops no characters.
    EXPECT_EQ(words, [&] {
        std::string joined;
        for (const std::string& line : lines) {
            joined += line;
        }
        return joined;
    }());

    // With a procedure that breaks anywhere, each line is as long as fits.
    SendMessage(wrapping, EM_SETWORDBREAKPROC, 0, reinterpret_cast<intptr_t>(&BreakAnywhere));
    // The procedure set in lParam is the one EM_GETWORDBREAKPROC returns.
    EXPECT_EQ(reinterpret_cast<intptr_t>(&BreakAnywhere),
              SendMessage(wrapping, EM_GETWORDBREAKPROC, 0, 0));
    const std::vector<std::string> anywhere = EditLines(wrapping);
    for (size_t i = 0; i + 1 < anywhere.size(); ++i) {
        EXPECT_LE(TextWidth(font, anywhere[i]), width) << anywhere[i];
        // Adding the next line's first character would overflow, so each line is as long as fits.
        EXPECT_GT(TextWidth(font, anywhere[i] + anywhere[i + 1][0]), width) << anywhere[i];
    }
    // Breaking anywhere never needs more lines than breaking at blanks.
    EXPECT_LT(anywhere.size(), lines.size() + 1);
    EXPECT_NE(anywhere, lines);

    // A word longer than a line breaks where it does not fit; hard breaks stay; an edit that
    // scrolls sideways and a one-line edit never wrap; the print shows where lines start.
    const std::string longWord(40, 'w');
    // 40 'w' characters, then a hard break, then "x".
    const WindowHandle word = Make("Edit", 2, ES_MULTILINE, longWord + "\r\nx");
    const std::vector<std::string> wordLines = EditLines(word);
    ASSERT_GE(wordLines.size(), 3u);
    EXPECT_LE(TextWidth(font, wordLines[0]), width);
    EXPECT_GT(TextWidth(font, wordLines[0] + "w"), width);
    EXPECT_EQ("\r\n",
              wordLines[wordLines.size() - 2].substr(wordLines[wordLines.size() - 2].size() - 2));
    EXPECT_EQ("x", wordLines.back());
    // Builds the expected start offsets by summing the line lengths, 0 first.
    std::string starts = "lines at";
    size_t start = 0;
    for (const std::string& line : wordLines) {
        starts += " " + std::to_string(start);
        start += line.size();
    }
    std::string print;
    const std::string indent;
    SendMessage(word, WM_FM_DESCRIBE, reinterpret_cast<uintptr_t>(&indent),
                reinterpret_cast<intptr_t>(&print));
    // Text set at creation leaves the edit unmodified, so the print lacks "modified".
    EXPECT_EQ("selection 0-0\n" + starts + "\n", print);
    // ES_AUTOHSCROLL and a single-line edit each keep the whole text on one line.
    EXPECT_EQ(1, SendMessage(Make("Edit", 3, ES_MULTILINE | ES_AUTOHSCROLL, words), EM_GETLINECOUNT,
                             0, 0));
    EXPECT_EQ(1, SendMessage(Make("Edit", 4, 0, words), EM_GETLINECOUNT, 0, 0));
}

TEST_F(ControlsTest, TheFocusedEditOwnsTheThreadsCaret) {
    const WindowHandle first = Make("Edit", 1, 0);
    const WindowHandle second = Make("Edit", 2, 0);
    // No caret exists until an edit gets focus.
    EXPECT_EQ(GetCaretWindow(), nullptr);
    SetFocus(first);
    EXPECT_EQ(GetCaretWindow(), first);
    EXPECT_TRUE(IsCaretShown());
    // Hiding counts: as many shows as hides bring it back.
    EXPECT_TRUE(HideCaret(first));
    EXPECT_TRUE(HideCaret(nullptr));
    EXPECT_TRUE(ShowCaret(first));
    EXPECT_FALSE(IsCaretShown());
    EXPECT_TRUE(ShowCaret(first));
    EXPECT_TRUE(IsCaretShown());
    // second does not own the caret, so it cannot show it.
    EXPECT_FALSE(ShowCaret(second)) << "not its caret";
    SetFocus(second);
    EXPECT_EQ(GetCaretWindow(), second);
    // The first DestroyCaret removes it; the second finds none and fails.
    EXPECT_TRUE(DestroyCaret());
    EXPECT_FALSE(DestroyCaret());
    EXPECT_FALSE(IsCaretShown());
    // A caret needs a window, so null is refused.
    EXPECT_FALSE(CreateCaret(nullptr, 1, 10));
}

TEST_F(ControlsTest, StaticNotifiesOnlyWithItsNotifyStyle) {
    // SS_LEFT alone sends no notifications; SS_NOTIFY sends STN_CLICKED on a click.
    const WindowHandle quiet = Make("Static", 1, SS_LEFT, "quiet");
    const WindowHandle told = Make("Static", 2, SS_NOTIFY, "told");
    ClickWindow(quiet);
    ClickWindow(told);
    PumpPendingMessages();
    EXPECT_TRUE(CodesOf(1).empty());
    EXPECT_EQ(std::vector<uint32_t>{STN_CLICKED}, CodesOf(2));
    // STM_SETIMAGE returns the previous image, 0 at first; wParam is the image type, and asking
    // for type 1 gives 0.
    EXPECT_EQ(0, SendMessage(told, STM_SETIMAGE, 0, 77));
    EXPECT_EQ(77, SendMessage(told, STM_GETIMAGE, 0, 0));
    EXPECT_EQ(0, SendMessage(told, STM_GETIMAGE, 1, 0)) << "another image type";
}

TEST_F(ControlsTest, FocusStaysWithTheThreadsOwnWindows) {
    const WindowHandle edit = Make("Edit", 1, 0);
    // SetFocus returns the previous focus, null at the start of a test.
    EXPECT_EQ(nullptr, SetFocus(edit));
    EXPECT_EQ(edit, GetFocus());
    const WindowHandle gone = Make("Edit", 2, 0);
    DestroyWindow(gone);
    // A destroyed window is refused and focus stays where it was.
    EXPECT_EQ(nullptr, SetFocus(gone)) << "no window";
    EXPECT_EQ(edit, GetFocus());
    DestroyWindow(edit);
    // Destroying the focused window leaves no focus.
    EXPECT_EQ(nullptr, GetFocus());
}

}  // namespace
}  // namespace platform
