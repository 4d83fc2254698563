// Save Description File as a person answers it: the save dialog with the gallery's name, the
// two file types, the replace question, and the messages for a gallery without a start page
// and for a file that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "controller/plugin/description_file_dlg.h"
#include "platform/base/messages.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "tests/controller/recording_ui_agent.h"
#include "tests/galleries/index_test_support.h"

using controller::DescriptionFileDlgC;
using controller::SaveGalleryDescription;
using galleries::GalleryC;

namespace {

using namespace platform;

constexpr char kCaption[] = "Save Description File";
constexpr char kNoStartPage[] =
    "Error saving download description file (the gallery has no start page).";
// These are indices into the dialog's type combo. Index 0 is the file list, which the dialog shows
// first as "File List (*.xml)"; index 1 is the download description.
constexpr uintptr_t kFileListType = 0;
constexpr uintptr_t kDownloadDescriptionType = 1;

class DescriptionFileTest : public ::testing::Test {
protected:
    // Each test starts with the gallery "Cats" holding a.jpg and b.jpg, loaded from the place. An
    // existing out/ folder lets saves there succeed; out/missing is never made, so a save into it
    // fails.
    void SetUp() override {
        index_test::MakeGallery(&place, {"Cats", {}, {}, {}, {"a.jpg", "b.jpg"}});
        gallery = place.Open("Cats");
        ASSERT_TRUE(gallery->Load());
        std::filesystem::create_directories(Out(""));
    }

    // Paths under the scratch out/ folder; Out("") is the folder itself.
    std::string Out(const std::string& name) const { return place.scratch.File("out/" + name); }

    // Expects the save dialog showing `shown`; picks the type and types `typed`, then OK.
    void ExpectDialog(const std::string& shown, uintptr_t type, const std::string& typed) {
        // This registers how the agent answers the next save dialog. The lambda copies its
        // arguments because it runs later, when SaveGalleryDescription or DoModal opens the
        // dialog.
        agent.script.ExpectDialog(kFileDialogTemplateId, [=](WindowHandle dialog) {
            EXPECT_EQ(GetWindowText(dialog), "Save Gallery Description File");
            EXPECT_EQ(GetDlgItemText(dialog, kFileDialogNameEdit), shown);
            EXPECT_EQ(GetDlgItemText(dialog, kFileDialogTypeCombo), "File List (*.xml)");
            // The combo already shows the file list, so only another type needs a change of
            // selection.
            if (type != kFileListType) {
                ChooseType(dialog, type);
            }
            SetDlgItemText(dialog, kFileDialogNameEdit, typed);
            // Return in the name edit acts as OK and closes the dialog with the typed name.
            PressKey(GetDlgItem(dialog, kFileDialogNameEdit), VK_RETURN);
        });
    }
    void ExpectCancel() {
        agent.script.ExpectDialog(kFileDialogTemplateId, [](WindowHandle dialog) {
            PressKey(GetDlgItem(dialog, kFileDialogNameEdit), VK_ESCAPE);
        });
    }
    static void ChooseType(WindowHandle dialog, uintptr_t index) {
        const WindowHandle combo = GetDlgItem(dialog, kFileDialogTypeCombo);
        // After setting the selection, this sends the dialog the WM_COMMAND with CBN_SELCHANGE
        // that a user's pick would bring, so the dialog reacts to the new type.
        SendMessage(combo, CB_SETCURSEL, index, 0);
        SendMessage(dialog, WM_COMMAND, MakeCommandWParam(kFileDialogTypeCombo, CBN_SELCHANGE),
                    reinterpret_cast<intptr_t>(combo));
    }
    static std::string Read(const std::string& path) { return test_support::ReadFile(path); }

    // Members are destroyed in reverse order: the agent first, then the gallery, before the place
    // it was opened from and the registry.
    index_test::OwnRegistryC registry;
    gallery_test::GalleryPlaceC place;
    std::unique_ptr<GalleryC> gallery;
    controller_test::RecordingUiAgentC agent;
};

TEST_F(DescriptionFileTest, AFullPathTypedIsTakenAsTypedAndANameGetsNoExtension) {
    // The dialog proposes "Cats.xml" from the gallery's name. A full path typed is written as it
    // is, and the list names both files.
    ExpectDialog("Cats.xml", kFileListType, Out("list.xml"));
    SaveGalleryDescription(gallery.get(), nullptr);
    const std::string list = Read(Out("list.xml"));
    EXPECT_NE(list.find("a.jpg"), std::string::npos) << list;
    EXPECT_NE(list.find("b.jpg"), std::string::npos) << list;

    // A name without extension, typed in the folder that the dialog shows.
    agent.script.ExpectDialog(kFileDialogTemplateId, [&](WindowHandle dialog) {
        SetDlgItemText(dialog, kFileDialogNameEdit, Out("sub"));
        PressKey(GetDlgItem(dialog, kFileDialogNameEdit), VK_RETURN);  // opens the folder
        // Pumping lets the dialog finish opening the folder before the edit is read back empty.
        PumpPendingMessages(dialog);
        EXPECT_EQ(GetDlgItemText(dialog, kFileDialogNameEdit), "");
        SetDlgItemText(dialog, kFileDialogNameEdit, "plain");
        PressKey(GetDlgItem(dialog, kFileDialogNameEdit), VK_RETURN);
    });
    // The folder must exist before the save, because the scripted dialog runs only inside
    // SaveGalleryDescription.
    std::filesystem::create_directories(Out("sub"));
    SaveGalleryDescription(gallery.get(), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(Out("sub/plain")));
    // A bare name gains no extension: the file lands at sub/plain, and nothing is written at
    // sub/plain.xml.
    EXPECT_FALSE(std::filesystem::exists(Out("sub/plain.xml")));
    EXPECT_TRUE(agent.messages.empty());
}

// The dialog's default extension is "xml": the dialog's own path gets it, the path chosen is the
// name as typed.
TEST_F(DescriptionFileTest, TheDialogsDefaultExtensionIsXmlAndThePathIsTheNameTyped) {
    // Expected paths are built from the canonical form of out/. For example, "plain" typed there
    // is expected as folder + "/plain" from GetPath and folder + "/plain.xml" from GetPathName.
    const std::string folder = std::filesystem::canonical(Out("")).string();
    const struct {
        std::string typed;
        std::string path;
        std::string dialogPath;
    } cases[] = {
        {"plain", folder + "/plain", folder + "/plain.xml"},
        {"list.xml", folder + "/list.xml", folder + "/list.xml"},
        {folder + "/full", folder + "/full", folder + "/full.xml"},
    };
    for (const auto& c : cases) {
        DescriptionFileDlgC dialog(gallery.get(), nullptr);
        // initialDir makes a name typed without a folder resolve inside out/.
        dialog.GetOfn().initialDir = folder;
        ExpectDialog("Cats.xml", kFileListType, c.typed);
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.typed;
        EXPECT_EQ(dialog.GetPath(), c.path) << c.typed;
        EXPECT_EQ(dialog.GetPathName(), c.dialogPath) << c.typed;
    }
}

TEST_F(DescriptionFileTest, AnExistingFileIsReplacedOnlyAfterYes) {
    std::ofstream(Out("old.xml")) << "old";
    ExpectDialog("Cats.xml", kFileListType, Out("old.xml"));
    // Answering No to the replace question opens the dialog again, still proposing "Cats.xml".
    // Only the second answer, Yes, lets the file be overwritten, so the question is recorded
    // twice.
    agent.script.ExpectMessageBox(kCaption, IDNO);
    ExpectDialog("Cats.xml", kFileListType, Out("old.xml"));  // again, with the first name
    agent.script.ExpectMessageBox(kCaption, IDYES);
    SaveGalleryDescription(gallery.get(), nullptr);
    EXPECT_EQ(agent.messages,
              std::vector<std::string>(2, "Do you want to replace the existing file?"));
    // The old content "old" has been replaced by the gallery's file list.
    EXPECT_NE(Read(Out("old.xml")).find("a.jpg"), std::string::npos);
}

TEST_F(DescriptionFileTest, ADownloadDescriptionNeedsAStartPageAndAFailedSaveIsReported) {
    // The first download of the gallery has no start page: the message, then the dialog again,
    // where the file list is chosen; it goes to a folder that does not exist: reported too.
    ExpectDialog("Cats.xml", kDownloadDescriptionType, Out("download.xml"));
    agent.script.ExpectMessageBox(kCaption, IDOK);
    ExpectDialog("Cats.xml", kFileListType, Out("missing/list.xml"));
    agent.script.ExpectMessageBox(kCaption, IDOK);
    // Cancelling the third dialog ends SaveGalleryDescription without any file written.
    ExpectCancel();
    SaveGalleryDescription(gallery.get(), nullptr);
    EXPECT_EQ(agent.messages,
              (std::vector<std::string>{kNoStartPage, "Error saving description file."}));
    EXPECT_FALSE(std::filesystem::exists(Out("download.xml")));
    // The failed save does not create the missing folder on the way.
    EXPECT_FALSE(std::filesystem::exists(Out("missing")));

    // Switching to the download description and back saves a file list.
    agent.script.ExpectDialog(kFileDialogTemplateId, [&](WindowHandle dialog) {
        // Choosing the download description and then the file list again leaves the dialog saving
        // a file list. So back.xml is written even though Cats has no start page.
        ChooseType(dialog, kDownloadDescriptionType);
        ChooseType(dialog, kFileListType);
        SetDlgItemText(dialog, kFileDialogNameEdit, Out("back.xml"));
        PressKey(GetDlgItem(dialog, kFileDialogNameEdit), VK_RETURN);
    });
    SaveGalleryDescription(gallery.get(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(Out("back.xml")));
}

TEST_F(DescriptionFileTest, AGalleryWhoseFirstDownloadHasAStartPageSavesItsDescription) {
    auto other = place.Create("Dogs");
    ASSERT_NE(other->AddDownload("http://h/dogs/", nullptr), nullptr);
    ASSERT_NE(place.Store(other.get(), "http://h/dogs/d.jpg"), nullptr);
    ASSERT_TRUE(other->FoldJournal());
    ExpectDialog("Dogs.xml", kDownloadDescriptionType, Out("dogs.xml"));
    SaveGalleryDescription(other.get(), nullptr);
    const std::string text = Read(Out("dogs.xml"));
    // The saved download description holds the start page address.
    EXPECT_NE(text.find("http://h/dogs/"), std::string::npos) << text;
    EXPECT_TRUE(agent.messages.empty());
}

}  // namespace
