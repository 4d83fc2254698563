/*
 * Drives dialogs end to end through a scripted UI agent that runs a callback, pressing keys and
 * clicking as a person would, when an expected dialog opens. A frame window registered once per
 * suite owns the dialogs, and the fixture checks after each test that no top-level window was left
 * behind. The tests cover a class-based dialog whose data exchange fills controls from members and
 * stores them back only on OK. They also cover default buttons, tab order, nested modal loops, an
 * owner destroyed under its dialog, failure on dead handles and unknown ids, message boxes, the
 * quit message and keyboard hooks.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/keyboard_hooks.h"
#include "platform/base/messages.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/message_box.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_activation.h"
#include "platform/ui/window_print.h"
#include "tests/platform/ui/dialog_test_support.h"

namespace platform {
namespace {

// Control ids of the settings template, as the print in the first test lists them.
constexpr uint32_t kName = 101;
constexpr uint32_t kDepth = 102;
constexpr uint32_t kReadOnly = 103;
constexpr uint32_t kSameServer = 104;
constexpr uint32_t kBreadthFirst = 105;
constexpr uint32_t kDepthFirst = 106;
// The question dialog's button that opens a second question from inside the first.
constexpr uint32_t kAskAgain = 202;

// Binds four members to the settings controls through DoDataExchange. The tests show the controls
// start with the member values and that the members change only when OK succeeds, not on Escape.
class TransferSettingsDialogC final : public DialogC {
public:
    explicit TransferSettingsDialogC(WindowHandle owner)
        : DialogC(nullptr, kSettingsDialog, owner) {}

    std::string name = "pictures";
    int32_t depth = 3;
    bool sameServer = false;
    // Index of the checked radio button in the group starting at kBreadthFirst: 0 for breadth
    // first, 1 for depth first.
    int order = 0;
    std::string printAtOk;  // the dialog as text when OK was chosen

protected:
    void DoDataExchange(DataExchangeC& exchange) override {
        exchange.Text(kName, name);
        exchange.Number(kDepth, depth);
        exchange.Check(kSameServer, sameServer);
        // Radio is given the group's first id and exchanges the index of the checked button.
        exchange.Radio(kBreadthFirst, order);
    }
    void OnOK() override {
        // Prints the window tree before the base class handles OK, so the print shows the controls
        // as they were when OK was chosen.
        printAtOk = PrintWindowTree(GetWindow());
        DialogC::OnOK();
    }
};

// A top-level window that the dialogs are owned by; it destroys itself on kDestroySelf.
constexpr uint32_t kDestroySelf = WM_APP + 1;

intptr_t FrameProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == kDestroySelf) {
        // A self-destroying owner is how DestroyingTheOwnerEndsTheDialogRunningOnIt takes the
        // frame away from under a running dialog.
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The question dialog: Yes and No end it with their ids; "Ask again" runs another question
// from inside this one's loop and ends this one with 100 + that one's result.
intptr_t QuestionProc(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    // Any other message returns 0, leaving it to the dialog's default handling.
    if (message != WM_COMMAND) {
        return 0;
    }
    const uint32_t id = CommandId(wParam);
    if (id == kAskAgain) {
        // The inner DialogBoxParam returns only when the inner question ends, so a second modal
        // loop runs inside the outer one's; Cancel inside makes the outer result 100 + IDCANCEL.
        const intptr_t inner = DialogBoxParam(nullptr, kQuestionDialog, dialog, QuestionProc, 0);
        EndDialog(dialog, 100 + inner);
        return 1;
    }
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
        return 1;
    }
    return 0;
}

// Registers the frame's class once per suite and creates a visible frame per test. It records the
// count of top-level windows with that frame in place, so TearDown can tell when a dialog was left
// open.
class DialogTest : public AgentTest {
protected:
    static void SetUpTestSuite() { RegisterWindowClass("DialogTestFrame", FrameProc); }

    void SetUp() override {
        AgentTest::SetUp();
        WindowParamsC params;
        params.className = "DialogTestFrame";
        params.text = "Frame";
        params.style = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
        params.rect = {0, 0, 800, 600};
        frame_ = CreateWindow(params);
        ASSERT_NE(nullptr, frame_);
        topLevelBefore_ = GetChildWindows(nullptr).size();
    }
    void TearDown() override {
        // Checked before the frame is destroyed, since the recorded count includes the frame.
        EXPECT_EQ(topLevelBefore_, GetChildWindows(nullptr).size()) << "a dialog was left";
        DestroyWindow(frame_);
        AgentTest::TearDown();
    }

    WindowHandle frame_ = nullptr;
    size_t topLevelBefore_ = 0;
};

TEST_F(DialogTest, FilledChangedAndEndedWithEnterThroughTheAgent) {
    TransferSettingsDialogC dialog(frame_);
    // The agent runs this callback when the dialog with this caption opens, from inside DoModal's
    // loop.
    agent_.ExpectDialog("Transfer Settings", [this](WindowHandle window) {
        EXPECT_FALSE(IsWindowEnabled(frame_)) << "the owner is disabled while the dialog runs";
        EXPECT_EQ(window, GetActiveWindow());
        EXPECT_EQ(frame_, GetWindowOwner(window));
        EXPECT_EQ("pictures", GetDlgItemText(window, kName));
        EXPECT_EQ("3", GetDlgItemText(window, kDepth));
        EXPECT_EQ(GetDlgItem(window, kName), GetFocus()) << "the first tab stop";
        const WindowHandle name = GetDlgItem(window, kName);
        // Home and then eight Deletes remove all of "pictures", and the typing gives "galleries".
        PressKey(name, VK_HOME);
        for (int i = 0; i < 8; ++i) {
            PressKey(name, VK_DELETE);
        }
        TypeText(name, "galleries");
        const WindowHandle depth = GetDlgItem(window, kDepth);
        // End and Backspace remove the "3". The number edit takes "12" and drops the "x", as the
        // print's text "12" shows.
        PressKey(depth, VK_END);
        PressKey(depth, VK_BACK);
        TypeText(depth, "12x");
        // Typing into the read-only edit changes nothing; its text stays "read only".
        TypeText(GetDlgItem(window, kReadOnly), "no");
        ClickWindow(GetDlgItem(window, kSameServer));
        ClickWindow(GetDlgItem(window, kDepthFirst));
        // Enter in an edit box presses the default button, OK.
        PressKey(name, VK_RETURN);
    });
    // DoModal returns the id of the button that ended it. By then the owner is enabled and active
    // again, with the focus back on it.
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(IsWindowEnabled(frame_));
    EXPECT_EQ(frame_, GetActiveWindow()) << "the owner is active again";
    EXPECT_EQ(frame_, GetFocus());
    EXPECT_EQ(nullptr, dialog.GetWindow());
    EXPECT_EQ("galleries", dialog.name);
    EXPECT_EQ(12, dialog.depth);
    EXPECT_TRUE(dialog.sameServer);
    EXPECT_EQ(1, dialog.order);
    // Each printed line shows class, id, text, [x,y widthxheight] in pixels and the style in hex,
    // with children indented. The dialog's 306x224 is the 300x195 client area plus frame and
    // caption.
    EXPECT_EQ(
        "#32770 id=0 \"Transfer Settings\" [15,33 306x224] style=0x90C800C0 "
        "exstyle=0x00000001\n"
        "  Static id=0 \"Name:\" [11,15 60x13] style=0x50000000\n"
        "  Edit id=101 \"galleries\" [75,11 210x20] style=0x50810080\n"
        "    selection 9-9 modified\n"
        "  Static id=0 \"Depth:\" [11,41 60x13] style=0x50000000\n"
        "  Edit id=102 \"12\" [75,37 60x20] style=0x50812000\n"
        "    selection 2-2 modified\n"
        "  Edit id=103 \"read only\" [150,37 135x20] style=0x50800800\n"
        "    selection 0-0\n"
        "  Button id=104 \"Same server only\" [11,65 150x16] style=0x50010003\n"
        "    check checked\n"
        "  Button id=0 \"Order\" [11,88 279x59] style=0x50000007\n"
        "  Button id=105 \"Breadth first\" [21,104 120x16] style=0x50030009\n"
        "    check unchecked\n"
        "  Button id=106 \"Depth first\" [21,124 120x16] style=0x50000009\n"
        "    check checked\n"
        "  Button id=1 \"OK\" [129,163 75x23] style=0x50030001\n"
        "    default\n"
        "  Button id=2 \"Cancel\" [215,163 75x23] style=0x50010000\n",
        dialog.printAtOk);
}

TEST_F(DialogTest, TheDialogClassAnswersNotificationsAndColourRequests) {
    // Answers NM_RETURN with 5 and WM_CTLCOLORSTATIC with 0x77; NM_CLICK gives 0.
    class AnsweringDialogC final : public DialogC {
    public:
        AnsweringDialogC() : DialogC(nullptr, kQuestionDialog, nullptr) {}

    protected:
        bool OnNotify(const NotifyHeaderC& header, intptr_t* result) override {
            *result = header.code == NM_RETURN ? 5 : 0;
            return header.code == NM_RETURN;
        }
        bool OnMessage(uint32_t message, uintptr_t, intptr_t, intptr_t* result) override {
            *result = 0x77;  // a brush
            return message == WM_CTLCOLORSTATIC;
        }
    } dialog;
    // Create makes the dialog modeless; a second Create on the same object fails.
    ASSERT_TRUE(dialog.Create());
    const WindowHandle window = dialog.GetWindow();
    // The header names the sending control, its id 201 and the notification code; WM_NOTIFY
    // returns what OnNotify stored.
    NotifyHeaderC header{GetDlgItem(window, 201), 201, NM_RETURN};
    EXPECT_EQ(5, SendMessage(window, WM_NOTIFY, 201, reinterpret_cast<intptr_t>(&header)));
    header.code = NM_CLICK;
    EXPECT_EQ(0, SendMessage(window, WM_NOTIFY, 201, reinterpret_cast<intptr_t>(&header)));
    EXPECT_EQ(0x77, SendMessage(window, WM_CTLCOLORSTATIC, 0, 0));
    EXPECT_FALSE(dialog.Create()) << "made already";
}

TEST_F(DialogTest, EscapeCancelsAndLeavesTheMembersAsTheyWere) {
    TransferSettingsDialogC dialog(frame_);
    // The agent can match a dialog by its template id instead of its caption.
    agent_.ExpectDialog(kSettingsDialog, [](WindowHandle window) {
        TypeText(GetDlgItem(window, kName), "changed ");
        ClickWindow(GetDlgItem(window, kSameServer));
        // Escape cancels without storing, so the typed name and the checked box never reach the
        // members.
        PressKey(GetDlgItem(window, kSameServer), VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ("pictures", dialog.name);
    EXPECT_FALSE(dialog.sameServer);
}

TEST_F(DialogTest, AMissingNumberIsToldAndTheDialogStaysOpen) {
    TransferSettingsDialogC dialog(frame_);
    agent_.ExpectDialog("Transfer Settings", [](WindowHandle window) {
        const WindowHandle depth = GetDlgItem(window, kDepth);
        // With the depth emptied, OK fails the number exchange: a message box appears and the
        // dialog stays open for the next steps.
        PressKey(depth, VK_END);
        PressKey(depth, VK_BACK);
        ClickWindow(GetDlgItem(window, IDOK));
        // After the warning the dialog is still there: a number, then OK again.
        TypeText(depth, "5");
        ClickWindow(GetDlgItem(window, IDOK));
    });
    // Answers the warning box raised during the first OK click.
    agent_.ExpectMessageBox("Transfer Settings", IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(5, dialog.depth);
}

TEST_F(DialogTest, TabAndShiftTabWalkTheTabStopsInOrder) {
    const WindowHandle dialog = CreateDialogParam(nullptr, kSettingsDialog, frame_, nullptr, 0);
    ASSERT_NE(nullptr, dialog);
    SetFocus(GetDlgItem(dialog, kName));
    std::vector<uint32_t> visited;
    // Six Tabs from the name edit go round the six tab stops and wrap back to the name. The static
    // texts, the read-only edit, the group box and the depth-first radio button are passed over.
    for (int i = 0; i < 6; ++i) {
        PressKey(GetFocus(), VK_TAB);
        // Tab is handled through queued messages, so the queue is pumped before the focus is read.
        PumpPendingMessages(dialog);
        visited.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ((std::vector<uint32_t>{kDepth, kSameServer, kBreadthFirst, IDOK, IDCANCEL, kName}),
              visited);
    EnableWindow(GetDlgItem(dialog, IDCANCEL), false);
    // Shift+Tab from the name edit goes back to the last stop, which is OK once Cancel is
    // disabled.
    PressKey(GetFocus(), VK_TAB, kWithShift);
    PumpPendingMessages(dialog);
    EXPECT_EQ(IDOK, GetDlgCtrlID(GetFocus())) << "a disabled control is no tab stop";
    DestroyWindow(dialog);
}

TEST_F(DialogTest, TheDefaultButtonCanMoveAndEnterFollowsIt) {
    intptr_t ended = 0;
    // Ends the dialog on a click of a button with an id no greater than IDCANCEL, and records
    // which id it was.
    const WindowHandle dialog = CreateDialogParam(
        nullptr, kSettingsDialog, frame_,
        [&ended](WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t) {
            if (message == WM_COMMAND && CommandCode(wParam) == BN_CLICKED &&
                CommandId(wParam) <= IDCANCEL) {
                ended = CommandId(wParam);
                EndDialog(window, ended);
                return intptr_t{1};
            }
            return intptr_t{0};
        },
        0);
    ASSERT_NE(nullptr, dialog);
    // DM_GETDEFID packs the default id into the low word and DC_HASDEFID into the high word.
    EXPECT_EQ(static_cast<intptr_t>(IDOK | (DC_HASDEFID << 16)),
              SendMessage(dialog, DM_GETDEFID, 0, 0));
    // Moving the default id swaps the button styles as well: OK becomes a plain push button and
    // Cancel the default one.
    SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
    EXPECT_EQ(static_cast<intptr_t>(IDCANCEL | (DC_HASDEFID << 16)),
              SendMessage(dialog, DM_GETDEFID, 0, 0));
    EXPECT_EQ(BS_PUSHBUTTON, GetWindowStyle(GetDlgItem(dialog, IDOK)) & BS_TYPEMASK);
    EXPECT_EQ(BS_DEFPUSHBUTTON, GetWindowStyle(GetDlgItem(dialog, IDCANCEL)) & BS_TYPEMASK);

    // Enter in the name edit now clicks Cancel.
    PressKey(GetDlgItem(dialog, kName), VK_RETURN);
    PumpPendingMessages(dialog);
    EXPECT_EQ(IDCANCEL, ended);
    EXPECT_TRUE(IsDialogEnded(dialog));
    EXPECT_FALSE(IsWindowVisible(dialog)) << "a modeless dialog is hidden when it ends";
    EXPECT_FALSE(EndDialog(dialog, IDOK)) << "ended already";
    DestroyWindow(dialog);
}

TEST_F(DialogTest, AModalLoopRunsInsideAModalLoop) {
    WindowHandle outer = nullptr;
    // Two expectations for the same caption are met in order: the first by the outer question, the
    // second by the one it opens.
    agent_.ExpectDialog("Question", [&outer](WindowHandle window) {
        outer = window;
        ClickWindow(GetDlgItem(window, kAskAgain));
    });
    agent_.ExpectDialog("Question", [this, &outer](WindowHandle window) {
        EXPECT_NE(outer, window);
        EXPECT_EQ(outer, GetWindowOwner(window));
        EXPECT_FALSE(IsWindowEnabled(outer)) << "the outer dialog waits for the inner one";
        EXPECT_FALSE(IsWindowEnabled(frame_));
        PressKey(GetDlgItem(window, IDCANCEL), VK_RETURN);  // Enter on a push button: that one
    });
    // The inner Cancel returns IDCANCEL to the outer procedure, which ends the outer dialog with
    // 100 + IDCANCEL and destroys it.
    EXPECT_EQ(100 + IDCANCEL, DialogBoxParam(nullptr, kQuestionDialog, frame_, QuestionProc, 0));
    EXPECT_FALSE(IsWindow(outer));
    EXPECT_TRUE(IsWindowEnabled(frame_));
}

TEST_F(DialogTest, DestroyingTheOwnerEndsTheDialogRunningOnIt) {
    WindowHandle dialog = nullptr;
    agent_.ExpectDialog("Question", [this, &dialog](WindowHandle window) {
        dialog = window;
        // Posted rather than sent, so the frame destroys itself later, from the dialog's message
        // loop.
        PostMessage(frame_, kDestroySelf, 0, 0);
    });
    // With its owner destroyed and no EndDialog, the modal dialog returns -1.
    EXPECT_EQ(-1, DialogBoxParam(nullptr, kQuestionDialog, frame_, QuestionProc, 0));
    EXPECT_FALSE(IsWindow(frame_));
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(IsWindow(dialog));

    // Whatever reaches the destroyed dialog fails softly.
    EXPECT_EQ(0, SendMessage(dialog, DM_GETDEFID, 0, 0));
    EXPECT_FALSE(PostMessage(dialog, WM_COMMAND, IDOK, 0));
    EXPECT_FALSE(EndDialog(dialog, IDOK));
    EXPECT_EQ(nullptr, GetDlgItem(dialog, IDOK));
    EXPECT_FALSE(SetDlgItemText(dialog, IDOK, "x"));
    EXPECT_EQ("", GetDlgItemText(dialog, IDOK));
    EXPECT_FALSE(CheckDlgButton(dialog, IDOK, BST_CHECKED));
    EXPECT_FALSE(IsDialogMessage(dialog, MessageC{dialog, WM_KEYDOWN, VK_RETURN, 0, 0}));
    EXPECT_EQ(0u, GetDialogTemplateId(dialog));
    EXPECT_EQ("", PrintWindowTree(dialog));
    topLevelBefore_ -= 1;  // the frame is gone with it
}

TEST_F(DialogTest, UnknownControlIdsFailSoftly) {
    const WindowHandle dialog = CreateDialogParam(nullptr, kSettingsDialog, frame_, nullptr, 0);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(nullptr, GetDlgItem(dialog, 999));
    EXPECT_FALSE(SetDlgItemText(dialog, 999, "x"));
    EXPECT_FALSE(SetDlgItemInt(dialog, 999, 5, true));
    // GetDlgItemInt returns an optional, and an unknown id gives no value.
    EXPECT_FALSE(GetDlgItemInt(dialog, 999, true));
    EXPECT_EQ(0, SendDlgItemMessage(dialog, 999, BM_GETCHECK, 0, 0));
    // CheckRadioButton fails when an id in the range has no control (kBreadthFirst + 5 is 110) or
    // when the id to check lies outside the range.
    EXPECT_FALSE(CheckRadioButton(dialog, kBreadthFirst, kBreadthFirst + 5, kDepthFirst));
    EXPECT_FALSE(CheckRadioButton(dialog, kBreadthFirst, kDepthFirst, IDOK));
    EXPECT_TRUE(CheckRadioButton(dialog, kBreadthFirst, kDepthFirst, kDepthFirst));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, kDepthFirst));

    std::string text;
    // false makes this exchange load values into the controls. Its first failure marks the whole
    // exchange failed, and later calls do nothing.
    DataExchangeC loading(dialog, false);
    loading.Text(999, text);
    EXPECT_TRUE(loading.Failed());
    std::string name = "kept";
    loading.Text(kName, name);
    EXPECT_EQ("", GetDlgItemText(dialog, kName)) << "a failed exchange goes no further";

    struct NumberCaseC {
        const char* text;
        bool isSigned;
        std::optional<int64_t> expected;
    };
    // Spaces around the number are allowed, and a sign only when signed. 4294967295 ends the
    // unsigned range and 2147483647 the signed one, so one past either gives no value.
    const NumberCaseC numbers[] = {
        {" 42 ", false, 42},
        {"-7", true, -7},
        {"-7", false, std::nullopt},
        {"+7", true, 7},
        {"", true, std::nullopt},
        {"4x", true, std::nullopt},
        {"4294967295", false, 4294967295},
        {"4294967296", false, std::nullopt},
        {"2147483648", true, std::nullopt},
    };
    for (const NumberCaseC& c : numbers) {
        SetDlgItemText(dialog, kName, c.text);
        EXPECT_EQ(c.expected, GetDlgItemInt(dialog, kName, c.isSigned)) << c.text;
    }
    DestroyWindow(dialog);
}

TEST_F(DialogTest, AnUnexpectedDialogIsReportedWithItsCaptionAndCancelled) {
    std::vector<std::string> problems;
    // An agent with no expectation for the question dialog reports each unexpected window. The
    // question dialog and the Yes/No/Cancel box are cancelled, the Yes/No box is answered No, and
    // the pop-up menu gives 0.
    ScriptedUiAgentC strict(
        [&problems](const std::string& problem) { problems.push_back(problem); });
    // Never met, so Pending still counts it afterwards.
    strict.ExpectDialog("Transfer Settings", [](WindowHandle) {});
    SetUiAgent(&strict);
    EXPECT_EQ(IDCANCEL, DialogBoxParam(nullptr, kQuestionDialog, frame_, QuestionProc, 0));
    EXPECT_EQ(IDCANCEL, MessageBox(frame_, "Delete?", "Confirm", MB_YESNOCANCEL));
    EXPECT_EQ(IDNO, MessageBox(frame_, "Delete?", "Confirm", MB_YESNO));
    EXPECT_EQ(0u, strict.OnPopupMenu(nullptr, frame_));
    SetUiAgent(&agent_);
    EXPECT_EQ((std::vector<std::string>{"unexpected dialog \"Question\" (template 301)",
                                        "unexpected message box \"Confirm\": Delete?",
                                        "unexpected message box \"Confirm\": Delete?",
                                        "unexpected pop-up menu of \"Frame\""}),
              problems);
    EXPECT_EQ(1u, strict.Pending());

    // Back on the fixture's agent, expectations for a menu and a box are met by the next matching
    // calls.
    agent_.ExpectPopupMenu(42);
    agent_.ExpectMessageBox("Confirm", IDYES);
    EXPECT_EQ(42u, GetUiAgent().OnPopupMenu(nullptr, frame_));
    EXPECT_EQ(IDYES, MessageBox(frame_, "Delete?", "Confirm", MB_YESNO));
}

TEST_F(DialogTest, MessageBoxesAreAnsweredWithTheirOwnButtonsWhileTheOwnerWaits) {
    // Records whether the owner was enabled while the box was up, and answers with a chosen
    // button.
    struct WatchingAgentC final : UiAgentI {
        WindowHandle frame = nullptr;
        bool ownerWasEnabled = true;
        int answer = 0;
        void OnModalDialog(WindowHandle) override {}
        int OnMessageBox(WindowHandle, const std::string&, const std::string&, uint32_t) override {
            ownerWasEnabled = IsWindowEnabled(frame);
            return answer;
        }
        uint32_t OnPopupMenu(MenuHandle, WindowHandle) override { return 0; }
    } watching;
    watching.frame = frame_;
    SetUiAgent(&watching);
    watching.answer = IDNO;
    EXPECT_EQ(IDNO, MessageBox(frame_, "Go on?", "Question", MB_YESNO));
    EXPECT_FALSE(watching.ownerWasEnabled);
    EXPECT_TRUE(IsWindowEnabled(frame_));
    watching.answer = IDRETRY;
    EXPECT_EQ(0, MessageBox(frame_, "Go on?", "Question", MB_YESNO)) << "not a button of the box";
    SetUiAgent(&agent_);

    WindowParamsC params;
    params.className = "DialogTestFrame";
    // Created and destroyed at once, this leaves a dead owner handle; a message box on it returns
    // 0 without reaching the agent.
    const WindowHandle gone = CreateWindow(params);
    DestroyWindow(gone);
    EXPECT_EQ(0, MessageBox(gone, "text", "caption", MB_OK));
    agent_.ExpectMessageBox("Saved", IDOK);
    // A box without an owner still goes to the agent.
    EXPECT_EQ(IDOK, MessageBox(nullptr, "Done.", "Saved", MB_OK | MB_ICONINFORMATION));
}

TEST_F(DialogTest, TheDefaultAgentTakesTheDefaultButton) {
    // With no agent installed the built-in one answers. It ends the question with IDOK and the
    // settings dialog with IDOK, leaving the members unchanged.
    SetUiAgent(nullptr);
    EXPECT_EQ(IDOK, DialogBoxParam(nullptr, kQuestionDialog, frame_, QuestionProc, 0));
    TransferSettingsDialogC dialog(frame_);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("pictures", dialog.name);
    SetUiAgent(&agent_);
}

TEST_F(DialogTest, AQuitRequestEndsTheModalLoopAndStaysForTheThreadsLoop) {
    // PostQuitMessage inside the modal loop ends DialogBoxParam with 0 and leaves WM_QUIT queued,
    // so the thread's own PeekMessage still finds it with the exit code 3.
    agent_.ExpectDialog("Question", [](WindowHandle) { PostQuitMessage(3); });
    EXPECT_EQ(0, DialogBoxParam(nullptr, kQuestionDialog, frame_, QuestionProc, 0));
    MessageC message;
    ASSERT_TRUE(PeekMessage(&message, true));
    EXPECT_EQ(WM_QUIT, message.message);
    EXPECT_EQ(3u, message.wParam);
}

// Swallows Escape, as a hook of the toolbar would.
HookHandle t_hook = 0;
// Counts every call of the hook, so the test can check each key down and up that passed.
int t_keysSeen = 0;
// Returning 1 stops Escape's key-down; every other key goes on to the next hook.
intptr_t SwallowEscape(int code, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    ++t_keysSeen;
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        return 1;
    }
    return CallNextKeyboardHook(t_hook, code, message, wParam, lParam);
}

TEST_F(DialogTest, TheAgentsKeysPassTheThreadsKeyboardHooks) {
    t_hook = SetKeyboardHook(SwallowEscape);
    t_keysSeen = 0;
    agent_.ExpectDialog("Question", [](WindowHandle window) {
        // Escape is swallowed, so the dialog is not cancelled, and the following Enter ends it
        // with IDOK.
        PressKey(GetDlgItem(window, IDOK), VK_ESCAPE);
        PressKey(GetDlgItem(window, IDOK), VK_RETURN);
    });
    EXPECT_EQ(IDOK, DialogBoxParam(nullptr, kQuestionDialog, frame_, QuestionProc, 0));
    EXPECT_EQ(3, t_keysSeen) << "Escape down and up, Enter down";
    // Enter's key-up is still queued when the dialog ends, and it reaches the hook only when the
    // thread pumps.
    PumpPendingMessages();
    EXPECT_EQ(4, t_keysSeen) << "Enter up, after the dialog ended";
    EXPECT_TRUE(UnhookKeyboardHook(t_hook));
}

}  // namespace
}  // namespace platform
