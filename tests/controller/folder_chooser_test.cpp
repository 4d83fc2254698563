// The folder chooser as a person uses it: through the options' dialogs, answered by the
// scripted agent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "controller/option_dialogs.h"
#include "platform/base/messages.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/list_view.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_messages.h"
#include "tests/support/scratch_dir.h"

using controller::GetOptionDialogs;

namespace {

using namespace platform;

// Each test calls ChooseFolder on the scratch folder "root", which holds alpha and beta (beta has
// a subfolder, inner). A scripted agent acts on the dialog that opens.
class FolderChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The agent has to be in place before any dialog opens; TearDown removes it again.
        SetUiAgent(&agent);
        std::filesystem::create_directories(scratch.File("root/alpha"));
        std::filesystem::create_directories(scratch.File("root/beta"));
        std::filesystem::create_directories(scratch.File("root/beta/inner"));
    }
    void TearDown() override {
        // A nonzero count means a scripted dialog expectation was never met.
        EXPECT_EQ(agent.Pending(), 0u);
        SetUiAgent(nullptr);
    }

    static WindowHandle ListOf(WindowHandle dialog) {
        // The list view is a child of the folder view, so two lookups are needed to reach it.
        return GetDlgItem(GetDlgItem(dialog, kFileDialogFolderView), kFileDialogListView);
    }
    // A click on the list's entry of that index (the folders in name order).
    static void ClickEntry(WindowHandle dialog, int32_t index) {
        // The click lands 4 pixels in and 2 below the top of the entry's row. Index 1 gives y =
        // kListViewItemHeight + 2, inside the second row. Pumping delivers the click's messages
        // before the caller checks the result.
        ClickWindow(ListOf(dialog), 4, index * kListViewItemHeight + 2);
        PumpPendingMessages();
    }
    static bool IsOkEnabled(WindowHandle dialog) {
        return IsWindowEnabled(GetDlgItem(dialog, IDOK));
    }
    // The command is sent straight to the dialog, so it arrives even while the OK button is
    // disabled.
    static void PressOk(WindowHandle dialog) { SendMessage(dialog, WM_COMMAND, IDOK, 0); }

    // The dialog starts in root, so its list shows alpha and beta but not beta/inner.
    std::string Choose() { return GetOptionDialogs().ChooseFolder(nullptr, scratch.File("root")); }

    // Each problem the agent reports fails the current test without stopping it.
    ScriptedUiAgentC agent{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    test_support::ScratchDirC scratch;
};

TEST_F(FolderChooserTest, ShowsFoldersOnlyAndSelectsTheEntryNotTheFolderShown) {
    // With a file present in root, a count of 2 shows that only folders are listed.
    std::ofstream(scratch.File("root/file.txt")) << "x";
    agent.ExpectDialog(kFileDialogTemplateId, [](WindowHandle dialog) {
        EXPECT_EQ(GetWindowText(dialog), "Choose folder");
        EXPECT_EQ(GetDlgItemText(dialog, IDOK), "Select");
        EXPECT_EQ(GetDlgItemText(dialog, IDCANCEL), "Cancel");
        EXPECT_EQ(GetDlgItemText(dialog, kFileDialogFolderLabel), "Look in:");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kFileDialogNameEdit)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kFileDialogTypeCombo)));
        EXPECT_EQ(SendMessage(ListOf(dialog), LVM_GETITEMCOUNT, 0, 0), 2) << "folders only";
        const RectC ok = GetWindowRect(GetDlgItem(dialog, IDOK));
        const RectC cancel = GetWindowRect(GetDlgItem(dialog, IDCANCEL));
        EXPECT_EQ(ok.top, cancel.top);
        // OK sits on the same row as Cancel, with a 4-pixel gap to its left.
        EXPECT_EQ(ok.right, cancel.left - 4);
        EXPECT_FALSE(IsOkEnabled(dialog));

        // Because nothing is selected, OK does nothing, and the clicks that follow must still find
        // the dialog open.
        PressOk(dialog);  // nothing selected: the dialog stays
        // In name order, entry 1 is beta, which is why beta is the result below.
        ClickEntry(dialog, 1);
        EXPECT_TRUE(IsOkEnabled(dialog));
        ClickWindow(GetDlgItem(dialog, IDOK), 2, 2);
    });
    // The result is the selected entry's path, not the folder being shown ("root").
    EXPECT_EQ(Choose(), scratch.File("root/beta"));
}

TEST_F(FolderChooserTest, AFolderThatIsGoneIsNotTaken) {
    agent.ExpectDialog(kFileDialogTemplateId, [&](WindowHandle dialog) {
        ClickEntry(dialog, 0);
        EXPECT_TRUE(IsOkEnabled(dialog));
        // alpha is removed after it was selected. OK must then refuse it and disable itself, which
        // leaves Cancel to close the dialog with "".
        std::filesystem::remove(scratch.File("root/alpha"));
        PressOk(dialog);
        EXPECT_FALSE(IsOkEnabled(dialog)) << "the dialog ended with a folder that is gone";
        ClickWindow(GetDlgItem(dialog, IDCANCEL), 2, 2);
    });
    EXPECT_EQ(Choose(), "");
}

TEST_F(FolderChooserTest, AFileThatThePatternListsIsNotTaken) {
    // This file shows up as a third entry after the two folders, yet selecting it must keep OK
    // disabled.
    std::ofstream(scratch.File("root/odd..name")) << "x";
    agent.ExpectDialog(kFileDialogTemplateId, [&](WindowHandle dialog) {
        ASSERT_EQ(SendMessage(ListOf(dialog), LVM_GETITEMCOUNT, 0, 0), 3);
        ClickEntry(dialog, 2);  // the file, after the folders
        EXPECT_FALSE(IsOkEnabled(dialog));
        PressOk(dialog);
        ClickWindow(GetDlgItem(dialog, IDCANCEL), 2, 2);
    });
    EXPECT_EQ(Choose(), "");
}

TEST_F(FolderChooserTest, CancelLeavesTheResultEmpty) {
    agent.ExpectDialog(kFileDialogTemplateId, [](WindowHandle dialog) {
        ClickEntry(dialog, 0);
        // A selection followed by Cancel still gives an empty result.
        ClickWindow(GetDlgItem(dialog, IDCANCEL), 2, 2);
    });
    EXPECT_EQ(Choose(), "");
}

}  // namespace
