/*
 * Tests the open and save file dialogs through the scripted agent, in a scratch folder holding two
 * subfolders and a few files. A test-registered "ComboBox" class serves as the type chooser, and
 * helpers read the list view's entries, click them and ask the dialog for its folder. The
 * fixture's hook child records the notifications it hears and refuses a chosen name as many times
 * as refusals_ says. Tests cover listing and filtering, saving with a default extension and an
 * overwrite prompt, and the must-exist check. They also cover tab order through the hook child's
 * controls, the framework's FileDialogC class, and a folder chooser built by replacing OK.
 */
#include "platform/ui/file_dialog.h"
#include "platform/ui/file_dialog_class.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/messages.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/focus.h"
#include "platform/ui/list_view.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_print.h"
#include "tests/platform/ui/dialog_test_support.h"
#include "tests/support/scratch_dir.h"

namespace platform {
namespace {

// The type chooser's drop-down list, for as long as the platform has no "ComboBox" of its own:
// entries, a selection shown as the text, and the selection set by the program.
struct TypeComboStateC {
    std::vector<std::string> entries;
    // -1 while nothing is selected.
    intptr_t selection = -1;
};

// The state is attached on WM_CREATE; until then, and for any message it does not handle, the
// procedure falls through to DefWindowProc.
intptr_t TypeComboProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    constexpr uint32_t kAddString = 0x0143;
    constexpr uint32_t kGetCurSel = 0x0147;
    constexpr uint32_t kSetCurSel = 0x014E;
    if (message == WM_CREATE) {
        SetControlState(window, std::make_shared<TypeComboStateC>());
        return 0;
    }
    auto state = GetControlStateAs<TypeComboStateC>(window);
    if (message == kAddString && state) {
        state->entries.emplace_back(reinterpret_cast<const char*>(lParam));
        // Returns the new entry's index, 0 for the first.
        return static_cast<intptr_t>(state->entries.size() - 1);
    }
    if (message == kGetCurSel && state) {
        return state->selection;
    }
    // An index past the last entry falls through unchanged. A valid one is also shown as the
    // window text, which is what GetDlgItemText reads back as the type.
    if (message == kSetCurSel && state && wParam < state->entries.size()) {
        state->selection = static_cast<intptr_t>(wParam);
        SetWindowText(window, state->entries[wParam]);
        return state->selection;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// What a person does to pick the second type: the chooser's selection and its notification.
void ChooseType(WindowHandle dialog, uintptr_t index) {
    const WindowHandle combo = GetDlgItem(dialog, kFileDialogTypeCombo);
    // The same set-selection code that TypeComboProc handles.
    SendMessage(combo, 0x014E, index, 0);
    // The command the dialog takes as a change of type; the type test shows ofn_.filterIndex
    // following it.
    SendMessage(dialog, WM_COMMAND, MakeCommandWParam(kFileDialogTypeCombo, 1),
                reinterpret_cast<intptr_t>(combo));
}

WindowHandle ListOf(WindowHandle dialog) {
    // The list view sits inside the folder-view child, so two lookups are needed.
    return GetDlgItem(GetDlgItem(dialog, kFileDialogFolderView), kFileDialogListView);
}

// The list's entries as the text print shows them ("* " selected, "- " not).
std::string Entries(WindowHandle dialog) {
    std::string out;
    const std::string indent;
    // Both the indent and the output string are passed by pointer, and the list writes its
    // description into the output string.
    SendMessage(ListOf(dialog), WM_FM_DESCRIBE, reinterpret_cast<uintptr_t>(&indent),
                reinterpret_cast<intptr_t>(&out));
    return out;
}

// A click on the list's entry of that index.
void ClickEntry(WindowHandle dialog, int32_t index) {
    // index * kListViewItemHeight + 2 lands two pixels into the row of that entry.
    ClickWindow(ListOf(dialog), 4, index * kListViewItemHeight + 2);
}

std::string FolderOf(WindowHandle dialog) {
    std::string folder;
    SendMessage(dialog, CDM_GETFOLDERPATH, 0, reinterpret_cast<intptr_t>(&folder));
    return folder;
}

// The notifications that reach the hook child, by name.
std::string NameOf(uint32_t code) {
    switch (code) {
        case CDN_INITDONE:
            return "init";
        case CDN_SELCHANGE:
            return "selection";
        case CDN_FOLDERCHANGE:
            return "folder";
        case CDN_FILEOK:
            return "ok";
        case CDN_TYPECHANGE:
            return "type";
        default:
            return "other";
    }
}

class FileDialogTest : public AgentTest {
protected:
    static void SetUpTestSuite() { RegisterWindowClass("ComboBox", TypeComboProc); }

    void SetUp() override {
        AgentTest::SetUp();
        scratch_.Write("pictures/one.png", "");
        scratch_.Write("Albums/.keep", "");
        scratch_.Write("a.xml", "<a/>");
        scratch_.Write("B.XML", "<b/>");
        scratch_.Write("notes.txt", "notes");
        scratch_.Write(".hidden.xml", "");
        // Expected paths are built from the canonical form of the scratch folder.
        folder_ = std::filesystem::canonical(scratch_.Path()).string();
        // Description and pattern alternate, separated by '|', and the first pair is in effect at
        // start.
        ofn_.filter = "Option File (*.xml)|*.xml|All Files (*.*)|*.*|";
        ofn_.initialDir = folder_;
        ofn_.flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
        // Checks that WM_INITDIALOG carries the structure passed in, keeps the hook child's handle
        // and records each notification by name. On CDN_FILEOK it refuses the name by setting the
        // result to 1 while refusals_ is positive.
        ofn_.hook = [this](WindowHandle hook, uint32_t message, uintptr_t, intptr_t lParam) {
            if (message == WM_INITDIALOG) {
                EXPECT_EQ(&ofn_, reinterpret_cast<OpenFileNameC*>(lParam));
                hook_ = hook;
                return intptr_t{1};
            }
            if (message != WM_NOTIFY) {
                return intptr_t{0};
            }
            const auto* notify = reinterpret_cast<const OfNotifyC*>(lParam);
            EXPECT_EQ(GetParent(hook), notify->header.windowFrom);
            EXPECT_EQ(0u, GetWindowId(hook)) << "the hook child has the id 0";
            heard_.push_back(NameOf(notify->header.code));
            if (notify->header.code == CDN_FILEOK) {
                SetDialogMessageResult(hook, refusals_ > 0 ? 1 : 0);
                // Decremented on every CDN_FILEOK, so refusals_ = 1 refuses only the first.
                --refusals_;
            }
            return intptr_t{1};
        };
    }

    test_support::ScratchDirC scratch_;
    std::string folder_;
    OpenFileNameC ofn_;
    WindowHandle hook_ = nullptr;
    std::vector<std::string> heard_;
    int refusals_ = 0;
};

TEST_F(FileDialogTest, OpenListsFoldersThenMatchingFilesAndTakesTheOneClicked) {
    agent_.ExpectDialog(kFileDialogTemplateId, [this](WindowHandle dialog) {
        EXPECT_EQ("Open", GetWindowText(dialog));
        EXPECT_EQ(folder_, FolderOf(dialog));
        EXPECT_EQ(folder_, GetDlgItemText(dialog, kFileDialogFolder));
        EXPECT_EQ("Option File (*.xml)", GetDlgItemText(dialog, kFileDialogTypeCombo));
        // Folders come first, then files matching *.xml in either case, sorted ignoring case.
        // notes.txt does not match and .hidden.xml is not listed.
        EXPECT_EQ("- Albums\n- pictures\n- a.xml\n- B.XML\n", Entries(dialog));
        // Entry 3 is B.XML.
        ClickEntry(dialog, 3);
        ClickWindow(GetDlgItem(dialog, IDOK));
    });
    ASSERT_TRUE(GetOpenFileName(ofn_));
    EXPECT_EQ(folder_ + "/B.XML", ofn_.file);
    // Init and folder come when the dialog opens, selection from the click and ok from OK.
    EXPECT_EQ((std::vector<std::string>{"init", "folder", "selection", "ok"}), heard_);
}

TEST_F(FileDialogTest, TypesFoldersAndPatternsChangeWhatTheListShows) {
    agent_.ExpectDialog(kFileDialogTemplateId, [this](WindowHandle dialog) {
        // Index 1 is All Files; filterIndex counts from 1, so it becomes 2.
        ChooseType(dialog, 1);
        EXPECT_EQ(2u, ofn_.filterIndex);
        EXPECT_EQ("- Albums\n- pictures\n- a.xml\n- B.XML\n- notes.txt\n", Entries(dialog));
        const WindowHandle name = GetDlgItem(dialog, kFileDialogNameEdit);
        // A pattern typed into the name field and confirmed with Enter filters the list instead of
        // choosing a file.
        TypeText(name, "*.txt");
        PressKey(name, VK_RETURN);
        PumpPendingMessages(dialog);
        EXPECT_EQ("- Albums\n- pictures\n- notes.txt\n", Entries(dialog));
        SetDlgItemText(dialog, kFileDialogNameEdit, "");
        DoubleClickWindow(ListOf(dialog), 2, kListViewItemHeight + 2);  // "pictures"
        PumpPendingMessages(dialog);
        EXPECT_EQ(folder_ + "/pictures", FolderOf(dialog));
        EXPECT_EQ("", Entries(dialog)) << "one.png matches neither the type nor *.txt";
        ClickWindow(GetDlgItem(dialog, IDCANCEL));
    });
    EXPECT_FALSE(GetOpenFileName(ofn_));
    EXPECT_EQ("", ofn_.file) << "a cancel changes nothing";
    // No ok is heard because the dialog was cancelled; the double click changed the folder a
    // second time.
    EXPECT_EQ((std::vector<std::string>{"init", "folder", "type", "selection", "folder"}), heard_);
}

TEST_F(FileDialogTest, SaveAddsTheExtensionAsksBeforeReplacingAndHearsTheHook) {
    ofn_.defExt = "xml";
    ofn_.title = "Save Options";
    ofn_.flags |= OFN_OVERWRITEPROMPT;
    refusals_ = 1;
    agent_.ExpectDialog("Save Options", [this](WindowHandle dialog) {
        EXPECT_EQ("Save", GetDlgItemText(dialog, IDOK));
        // CDM_SETCONTROLTEXT returns nonzero for an existing control and 0 for an unknown id.
        EXPECT_NE(
            0, SendMessage(dialog, CDM_SETCONTROLTEXT, IDOK, reinterpret_cast<intptr_t>("Store")));
        EXPECT_EQ(0,
                  SendMessage(dialog, CDM_SETCONTROLTEXT, 4321, reinterpret_cast<intptr_t>("x")));
        const WindowHandle name = GetDlgItem(dialog, kFileDialogNameEdit);
        TypeText(name, "a");
        PressKey(name, VK_RETURN);  // a.xml exists: the person says No
        PressKey(name, VK_BACK);
        TypeText(name, "fresh");
        PressKey(name, VK_RETURN);  // the hook refuses the first new name
        PressKey(name, VK_RETURN);  // and takes it the second time
    });
    // The overwrite question for a.xml is answered No, which keeps the dialog open.
    agent_.ExpectMessageBox("Save Options", IDNO);
    ASSERT_TRUE(GetSaveFileName(ofn_));
    EXPECT_EQ(folder_ + "/fresh.xml", ofn_.file);
    // ok is heard twice, both times for fresh; the a.xml attempt stopped at the overwrite question
    // and never reached the hook.
    EXPECT_EQ((std::vector<std::string>{"init", "folder", "ok", "ok"}), heard_);
}

// The default extension goes into the path asked for, not into the name field: the hook reads
// the name as the person typed it, and a refused name stays as typed.
TEST_F(FileDialogTest, TheNameFieldKeepsTheNameTypedWithoutTheDefaultExtension) {
    ofn_.defExt = "xml";
    std::vector<std::string> seen;
    ofn_.hook = [&seen](WindowHandle hook, uint32_t message, uintptr_t, intptr_t lParam) {
        if (message != WM_NOTIFY ||
            reinterpret_cast<const OfNotifyC*>(lParam)->header.code != CDN_FILEOK) {
            // WM_INITDIALOG returns 1; every other message except CDN_FILEOK returns 0.
            return intptr_t{message == WM_INITDIALOG ? 1 : 0};
        }
        const WindowHandle dialog = GetParent(hook);
        std::string path;
        // CDM_GETFILEPATH gives the full path with the default extension, and CDM_GETSPEC the name
        // as typed.
        SendMessage(dialog, CDM_GETFILEPATH, 0, reinterpret_cast<intptr_t>(&path));
        std::string name;
        SendMessage(dialog, CDM_GETSPEC, 0, reinterpret_cast<intptr_t>(&name));
        seen.push_back(GetDlgItemText(dialog, kFileDialogNameEdit) + " " + name + " " + path);
        SetDialogMessageResult(hook, seen.size() == 1 ? 1 : 0);  // the first is refused
        return intptr_t{1};
    };
    agent_.ExpectDialog(kFileDialogTemplateId, [](WindowHandle dialog) {
        const WindowHandle name = GetDlgItem(dialog, kFileDialogNameEdit);
        TypeText(name, "fres");
        PressKey(name, VK_RETURN);
        PumpPendingMessages(dialog);
        EXPECT_EQ("fres", GetDlgItemText(dialog, kFileDialogNameEdit));
        TypeText(name, "h");
        PressKey(name, VK_RETURN);
        // Escape closes the dialog only if the second Enter did not end it.
        if (!IsDialogEnded(dialog)) {
            PressKey(name, VK_ESCAPE);
        }
    });
    ASSERT_TRUE(GetSaveFileName(ofn_));
    EXPECT_EQ(folder_ + "/fresh.xml", ofn_.file);
    EXPECT_EQ((std::vector<std::string>{"fres fres " + folder_ + "/fres.xml",
                                        "fresh fresh " + folder_ + "/fresh.xml"}),
              seen);
}

TEST_F(FileDialogTest, AFileThatMustExistIsToldWhenMissing) {
    // With OFN_FILEMUSTEXIST a missing name brings up a message box, answered with OK, and the
    // dialog stays open until Escape.
    ofn_.flags |= OFN_FILEMUSTEXIST;
    agent_.ExpectDialog("Open", [](WindowHandle dialog) {
        const WindowHandle name = GetDlgItem(dialog, kFileDialogNameEdit);
        TypeText(name, "missing.xml");
        PressKey(name, VK_RETURN);
        PressKey(name, VK_ESCAPE);
    });
    agent_.ExpectMessageBox("Open", IDOK);
    EXPECT_FALSE(GetOpenFileName(ofn_));
}

TEST_F(FileDialogTest, TabReachesTheListAndTheHookChildsOwnControls) {
    // A hook template with one check box, id 500; it is created in the hook child and joins the
    // dialog's tab order.
    DialogTemplateC hookTemplate;
    hookTemplate.rect = {0, 0, 300, 20};
    hookTemplate.items.push_back({"Button",
                                  "Keep folder",
                                  500,
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                                  0,
                                  {7, 4, 100, 14}});
    ofn_.hookTemplate = &hookTemplate;
    agent_.ExpectDialog("Open", [this](WindowHandle dialog) {
        ASSERT_NE(nullptr, GetDlgItem(hook_, 500));
        // From the name edit, Tab goes to the type chooser, OK, Cancel, the hook child's check box
        // and the list, then back to the name edit.
        PressKey(GetDlgItem(dialog, kFileDialogNameEdit), VK_TAB);
        std::vector<uint32_t> visited;
        for (int i = 0; i < 6; ++i) {
            PumpPendingMessages(dialog);
            visited.push_back(GetDlgCtrlID(GetFocus()));
            PressKey(GetFocus(), VK_TAB);
        }
        EXPECT_EQ((std::vector<uint32_t>{kFileDialogTypeCombo, IDOK, IDCANCEL, 500,
                                         kFileDialogListView, kFileDialogNameEdit}),
                  visited);
        PressKey(GetFocus(), VK_ESCAPE);
    });
    EXPECT_FALSE(GetOpenFileName(ofn_));
}

// A save dialog of the framework's class that keeps a list of what it was told and refuses
// names that start with "x".
class DescriptionDialogC final : public FileDialogC {
public:
    // The false first argument gives the save dialog, as the "Save As" caption in the test shows,
    // with "xml" as the default extension and "Gallery.xml" as the starting name.
    explicit DescriptionDialogC(const std::string& folder)
        : FileDialogC(false, "xml", "Gallery.xml", OFN_HIDEREADONLY,
                      "File List (*.xml)|*.xml|Download Description (*.xml)|*.xml|", nullptr) {
        // GetOfn exposes the structure the dialog runs with, used here to start in the scratch
        // folder.
        GetOfn().initialDir = folder;
    }

    std::vector<std::string> told;
    std::string typeAtEnd;

protected:
    bool OnInitDialog() override {
        told.push_back("dialog");
        return true;
    }
    void OnInitDone() override { told.push_back("done " + GetFolderPath()); }
    void OnTypeChange() override {
        typeAtEnd = GetDlgItemText(GetDialogWindow(), kFileDialogTypeCombo);
    }
    // Returning true refuses the name. GetPathName already includes the folder and the extension
    // at this point.
    bool OnFileNameOK() override {
        told.push_back("ok " + GetPathName());
        return GetFileName().front() == 'x';
    }
};

TEST_F(FileDialogTest, TheFrameworksClassHearsTheDialogAndDecidesOnTheName) {
    DescriptionDialogC dialog(folder_);
    agent_.ExpectDialog("Save As", [&dialog](WindowHandle window) {
        // The hook child is the dialog's child with id 0. FromHookWindow maps it back to the
        // object and gives nullptr for any other window.
        const WindowHandle hook = GetDlgItem(window, 0);
        EXPECT_EQ(&dialog, FileDialogC::FromHookWindow(hook));
        EXPECT_EQ(nullptr, FileDialogC::FromHookWindow(window));
        EXPECT_EQ("Gallery.xml", GetDlgItemText(window, kFileDialogNameEdit));
        ChooseType(window, 1);
        const WindowHandle name = GetDlgItem(window, kFileDialogNameEdit);
        PressKey(name, VK_HOME);
        TypeText(name, "x");
        PressKey(name, VK_RETURN);  // refused: the name stays as typed, the caret after "x"
        PressKey(name, VK_BACK);
        PressKey(name, VK_RETURN);
        if (!IsDialogEnded(window)) {
            PressKey(name, VK_ESCAPE);
        }
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    // Backspace after the refused xGallery.xml removed the "x" before the caret, giving
    // Gallery.xml back.
    EXPECT_EQ(folder_ + "/Gallery.xml", dialog.GetPathName());
    EXPECT_EQ(
        (std::vector<std::string>{"dialog", "done " + folder_, "ok " + folder_ + "/xGallery.xml",
                                  "ok " + folder_ + "/Gallery.xml"}),
        dialog.told);
    // OnTypeChange read the chooser's text after ChooseType(window, 1).
    EXPECT_EQ("Download Description (*.xml)", dialog.typeAtEnd);
    // The hook window is forgotten once the dialog has ended.
    EXPECT_EQ(nullptr, dialog.GetHookWindow());
}

TEST_F(FileDialogTest, TheDefaultAgentCancelsIt) {
    // The built-in agent cancels file dialogs, and a cancelled dialog leaves ofn_.file as it was.
    SetUiAgent(nullptr);
    ofn_.file = "kept.xml";
    EXPECT_FALSE(GetSaveFileName(ofn_));
    EXPECT_EQ("kept.xml", ofn_.file);
    SetUiAgent(&agent_);
}

// The folder chooser's way with the dialog: its file controls hidden, only folders listed (a
// pattern no file matches), OK renamed and taken over by a procedure of its own that reads the
// list's selection and the current folder.
TEST_F(FileDialogTest, BecomesAFolderChooserThroughTheHookAndASubclassedOk) {
    // The starting name also serves as the list's pattern; the dialog returns it untouched at the
    // end.
    ofn_.file = "*..*";
    ofn_.filter.clear();
    std::string chosen;
    WindowProc previous;
    ofn_.hook = [&](WindowHandle hook, uint32_t message, uintptr_t, intptr_t lParam) {
        if (message != WM_NOTIFY) {
            return intptr_t{0};
        }
        const WindowHandle dialog = GetParent(hook);
        const auto* notify = reinterpret_cast<const OfNotifyC*>(lParam);
        if (notify->header.code == CDN_INITDONE) {
            for (uint32_t id : {kFileDialogNameEdit, kFileDialogTypeLabel, kFileDialogTypeCombo,
                                kFileDialogNameLabel}) {
                // CDM_HIDECONTROL returns nonzero for each of these controls, and 0 for
                // kFileDialogNameCombo.
                EXPECT_NE(0, SendMessage(dialog, CDM_HIDECONTROL, id, 0)) << id;
            }
            EXPECT_EQ(0, SendMessage(dialog, CDM_HIDECONTROL, kFileDialogNameCombo, 0));
            SetDlgItemText(dialog, IDOK, "Select");
            // OK starts disabled, and the first CDN_SELCHANGE enables it.
            EnableWindow(GetDlgItem(dialog, IDOK), false);
            // SetWindowProc returns the previous procedure. The replacement handles only a command
            // whose wParam is exactly IDOK and passes everything else on, including OK sent with a
            // nonzero code in the high word.
            previous = SetWindowProc(
                dialog,
                [&](WindowHandle window, uint32_t msg, uintptr_t wParam, intptr_t lp) -> intptr_t {
                    if (msg == WM_COMMAND && wParam == IDOK) {
                        const WindowHandle list = ListOf(window);
                        // LVM_GETNEXTITEM from -1 finds the first selected entry, or gives -1 if
                        // none is selected; only a real selection ends the dialog.
                        const intptr_t index = SendMessage(
                            list, LVM_GETNEXTITEM, static_cast<uintptr_t>(-1), LVNI_SELECTED);
                        ListViewItemC item;
                        SendMessage(list, LVM_GETITEMTEXT, static_cast<uintptr_t>(index),
                                    reinterpret_cast<intptr_t>(&item));
                        if (index >= 0) {
                            chosen = FolderOf(window) + "/" + item.text;
                            EndDialog(window, IDOK);
                        }
                        return 0;
                    }
                    return previous(window, msg, wParam, lp);
                });
        } else if (notify->header.code == CDN_SELCHANGE) {
            EnableWindow(GetDlgItem(dialog, IDOK), true);
        }
        return intptr_t{1};
    };
    agent_.ExpectDialog("Open", [this](WindowHandle dialog) {
        EXPECT_EQ("- Albums\n- pictures\n", Entries(dialog));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kFileDialogNameEdit)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        ClickEntry(dialog, 1);
        PressKey(ListOf(dialog), VK_RETURN);  // opens "pictures"
        PressKey(ListOf(dialog), VK_BACK);    // nothing: a list takes no characters
        ClickEntry(dialog, 0);                // nothing to select inside
        // The pictures folder lists no folders, so nothing is selected and Select returns without
        // ending the dialog.
        ClickWindow(GetDlgItem(dialog, IDOK));
        PumpPendingMessages(dialog);
        EXPECT_EQ(folder_ + "/pictures", FolderOf(dialog));
        EXPECT_FALSE(IsDialogEnded(dialog)) << "Select with nothing selected does not end it";
        EXPECT_EQ("Select", GetDlgItemText(dialog, IDOK));
        SetDlgItemText(dialog, kFileDialogNameEdit, "..");
        SendMessage(dialog, WM_COMMAND, IDOK + (1u << 16), 0);  // the original OK, by accelerator
        EXPECT_EQ(folder_, FolderOf(dialog)) << "the file dialog's own OK opened the parent";
        // Back in the scratch folder, entry 0 is Albums.
        ClickEntry(dialog, 0);
        ClickWindow(GetDlgItem(dialog, IDOK));
    });
    EXPECT_TRUE(GetOpenFileName(ofn_)) << "the chooser ended it with OK";
    EXPECT_EQ(folder_ + "/Albums", chosen);
    EXPECT_EQ("*..*", ofn_.file) << "the file dialog itself chose nothing";
}

}  // namespace
}  // namespace platform
