// The Save Options and Load Options dialogs as a person answers them: the framework's file
// dialog with the option files' title, OK text and name field, and the message boxes.
#include <gtest/gtest.h>

#include <filesystem>

#include "controller/download_options.h"
#include "controller/option_file_dlg.h"
#include "controller/option_set.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "tests/support/scratch_dir.h"

using controller::AddDownloadOptions;
using controller::CreateOptionSet;
using controller::kProductKey;
using controller::MakeIntOption;
using controller::OptionFileDlgC;
using controller::OptionSetC;

namespace {

using namespace platform;

class OptionFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetUiAgent(&agent);
        set = CreateOptionSet(kProductKey, {}, {});
        AddDownloadOptions(set.get(), nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(agent.Pending(), 0u);
        SetUiAgent(nullptr);
    }

    // Expects the file dialog with the title, OK text and name shown; the name typed is taken.
    void ExpectFileDialog(const std::string& title, const std::string& ok, const std::string& shown,
                          const std::string& typed) {
        agent.ExpectDialog(kFileDialogTemplateId, [=](WindowHandle dialog) {
            EXPECT_EQ(GetWindowText(dialog), title);
            EXPECT_EQ(GetDlgItemText(dialog, IDOK), ok);
            EXPECT_EQ(GetDlgItemText(dialog, kFileDialogNameEdit), shown);
            SetDlgItemText(dialog, kFileDialogNameEdit, typed);
            PressKey(GetDlgItem(dialog, kFileDialogNameEdit), VK_RETURN);
        });
    }

    ScriptedUiAgentC agent{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    test_support::ScratchDirC scratch;
    std::unique_ptr<OptionSetC> set;
};

TEST_F(OptionFileDialogTest, SavesUnderTheTypedNameWithItsExtension) {
    ExpectFileDialog("Save Options", "&Save", "Start", "Mine");
    set->SaveAsFile(nullptr, nullptr, scratch.Path().string(), "Start");
    EXPECT_TRUE(std::filesystem::exists(scratch.File("Mine.xml")));

    // Replacing asks first.
    ExpectFileDialog("Save Options", "&Save", "", "Mine.xml");
    agent.ExpectMessageBox("Save Options", IDYES);
    set->SaveAsFile(nullptr, nullptr, scratch.Path().string(), {});
}

TEST_F(OptionFileDialogTest, LoadsOnlyAFileOfTheNameTyped) {
    set->GetBinder("MaxLinkDist")->SetValue(MakeIntOption(9));
    ASSERT_TRUE(set->SaveXml(scratch.File("Deep.xml")));
    set->GetBinder("MaxLinkDist")->SetValue(MakeIntOption(1));

    // The dialog adds no extension to the name typed.
    ExpectFileDialog("Load Options", "&Load", "Options.xml", "Deep");
    agent.ExpectMessageBox("Load Options", IDOK);  // "Unable to access file."
    ExpectFileDialog("Load Options", "&Load", "Options.xml", "Deep.xml");
    agent.ExpectMessageBox("Load Options", IDOK);  // "Options loaded successfully."
    set->LoadFromFile(nullptr, nullptr, scratch.Path().string());
    EXPECT_EQ(set->GetInt("MaxLinkDist"), 9);
}

// The dialog's default extension is "xml": the dialog's own path gets it, the path chosen is the
// name as typed, in the folder shown or, typed in full, as it is.
TEST_F(OptionFileDialogTest, TheDialogsDefaultExtensionIsXmlAndThePathIsTheNameTyped) {
    const std::string folder = std::filesystem::canonical(scratch.Path()).string();
    const struct {
        std::string typed;
        std::string path;
        std::string dialogPath;
    } cases[] = {
        {"Mine", folder + "/Mine", folder + "/Mine.xml"},
        {"Mine.xml", folder + "/Mine.xml", folder + "/Mine.xml"},
        {folder + "/Full", folder + "/Full", folder + "/Full.xml"},
    };
    for (const auto& c : cases) {
        OptionFileDlgC dialog(nullptr, "Save Options", "&Save");
        dialog.GetOfn().initialDir = folder;
        ExpectFileDialog("Save Options", "&Save", "Options.xml", c.typed);
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.typed;
        EXPECT_EQ(dialog.GetPath(), c.path) << c.typed;
        EXPECT_EQ(dialog.GetPathName(), c.dialogPath) << c.typed;
    }
}

}  // namespace
