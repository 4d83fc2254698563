// Confirm Delete, the list editor, Go To Gallery and Edit Gallery, driven as a person would.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller/dlg_confirm_delete.h"
#include "controller/dlg_edit_gallery.h"
#include "controller/dlg_go_to_gallery.h"
#include "controller/dlg_list_edit.h"
#include "controller/option_dialogs.h"
#include "galleries/store/gallery_store.h"
#include "platform/base/messages.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "tests/controller/dialog_input.h"
#include "tests/support/scratch_dir.h"

using controller::GetOptionDialogs;
using galleries::CreateGalleryStore;
using galleries::GalleryStoreI;

using namespace dialog_input;

namespace {

using controller::DlgConfirmDeleteC;
using controller::DlgEditGalleryC;
using controller::DlgGoToGalleryC;
using controller::DlgListEditC;
using platform::WindowHandle;

// Installs a scripted UI agent for the test's lifetime: each dialog a test opens goes to the
// handler queued for it with ExpectDialog, and whatever the agent finds amiss is appended to
// problems.
class PluginDialogsTest : public ::testing::Test {
protected:
    PluginDialogsTest() { platform::SetUiAgent(&agent); }
    ~PluginDialogsTest() override {
        platform::SetUiAgent(nullptr);
        // Zero pending means every dialog a test queued with ExpectDialog was actually opened.
        EXPECT_EQ(agent.Pending(), 0u);
        EXPECT_TRUE(problems.empty()) << problems;
    }

    std::string problems;
    // Declared after problems, so that string is constructed before the callback that appends to
    // it can run.
    platform::ScriptedUiAgentC agent{[this](const std::string& problem) { problems += problem; }};
};

TEST_F(PluginDialogsTest, ConfirmDeleteAsksTheMessageAndReportsTheBoxOnlyWhenShown) {
    // Each case gives hide, check and ok, then the dontAskAgain expected. It is true only when the
    // box is shown, ticked and OK is pressed: the first row gives true, while a tick with Cancel
    // (third row) or a hidden box (fourth row) gives false.
    struct CaseC {
        bool hide;
        bool check;
        bool ok;
        bool dontAsk;
    } cases[] = {{false, true, true, true},
                 {false, false, true, false},
                 {false, true, false, false},
                 {true, false, true, false}};
    for (const CaseC& c : cases) {
        // The handler runs while the dialog is open: it checks the message and whether the box is
        // visible, then closes the dialog as the case says.
        agent.ExpectDialog("Confirm Delete", [&c](WindowHandle dialog) {
            EXPECT_EQ(platform::GetDlgItemText(dialog, DlgConfirmDeleteC::kMessage),
                      "Delete cat.jpg?");
            EXPECT_EQ(platform::IsWindowVisible(Item(dialog, DlgConfirmDeleteC::kDontAskBox)),
                      !c.hide);
            if (c.check) {
                Click(dialog, DlgConfirmDeleteC::kDontAskBox);
            }
            Click(dialog, c.ok ? platform::IDOK : platform::IDCANCEL);
        });
        DlgConfirmDeleteC dialog(nullptr);
        dialog.message = "Delete cat.jpg?";
        dialog.hideDontAskBox = c.hide;
        EXPECT_EQ(dialog.DoModal(), c.ok ? platform::IDOK : platform::IDCANCEL);
        EXPECT_EQ(dialog.dontAskAgain, c.dontAsk);
    }
}

TEST_F(PluginDialogsTest, ListEditorAddsOnlyNewEntriesWithoutForbiddenCharacters) {
    const std::vector<std::string> items = {"jpg", "gif"};
    agent.ExpectDialog(DlgListEditC::kTemplateId, [](WindowHandle dialog) {
        EXPECT_EQ(platform::GetWindowText(dialog), "File Types");
        EXPECT_EQ(platform::GetDlgItemText(dialog, DlgListEditC::kPrompt),
                  "Enter file types here:");
        // The items came in as jpg, gif and the list shows them sorted; with the entry empty,
        // neither Add nor Delete is enabled.
        EXPECT_EQ(Entries(dialog, DlgListEditC::kList), (std::vector<std::string>{"gif", "jpg"}));
        EXPECT_FALSE(Enabled(dialog, DlgListEditC::kAdd));
        EXPECT_FALSE(Enabled(dialog, DlgListEditC::kDelete));
        // Add is refused for any character of the forbidden set given below (dot, colon, both
        // slashes, blank) and for an entry already listed, whatever its case, so JPG matches jpg.
        const struct {
            const char* text;
            bool addable;
        } typed[] = {{".png", false}, {"pn g", false}, {"a/b", false}, {"a\\b", false},
                     {"a:b", false},  {"JPG", false},  {"png", true}};
        for (const auto& t : typed) {
            Retype(dialog, DlgListEditC::kEntry, t.text);
            EXPECT_EQ(Enabled(dialog, DlgListEditC::kAdd), t.addable) << t.text;
        }
        // The new entry takes its place in sorted order, after jpg.
        Click(dialog, DlgListEditC::kAdd);
        EXPECT_EQ(Entries(dialog, DlgListEditC::kList),
                  (std::vector<std::string>{"gif", "jpg", "png"}));
        EXPECT_EQ(platform::GetDlgItemText(dialog, DlgListEditC::kEntry), "png");
        EXPECT_FALSE(Enabled(dialog, DlgListEditC::kAdd));  // now listed
        Click(dialog, platform::IDOK);
    });
    DlgListEditC dialog(nullptr);
    dialog.SetItems(&items);
    dialog.SetForbiddenChars(".:\\/ ");
    ASSERT_EQ(dialog.DoModal(), platform::IDOK);
    const std::unique_ptr<std::vector<std::string>> result = dialog.TakeResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, (std::vector<std::string>{"gif", "jpg", "png"}));
    EXPECT_EQ(dialog.TakeResult(), nullptr);  // taken once
}

TEST_F(PluginDialogsTest, ListEditorDeleteSelectsTheNeighbourAndCancelGivesNothing) {
    const std::vector<std::string> items = {"a", "b", "c"};
    agent.ExpectDialog(DlgListEditC::kTemplateId, [](WindowHandle dialog) {
        // Wraps the list box so its selection can be read after each delete.
        const platform::ListBoxC list(Item(dialog, DlgListEditC::kList));
        ClickListEntry(dialog, DlgListEditC::kList, 2);
        EXPECT_TRUE(Enabled(dialog, DlgListEditC::kDelete));
        Click(dialog, DlgListEditC::kDelete);  // the last: the new last is selected
        EXPECT_EQ(Entries(dialog, DlgListEditC::kList), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(list.GetCurSel(), 1);
        ClickListEntry(dialog, DlgListEditC::kList, 0);
        Click(dialog, DlgListEditC::kDelete);  // the first: the next takes its place
        EXPECT_EQ(Entries(dialog, DlgListEditC::kList), (std::vector<std::string>{"b"}));
        EXPECT_EQ(list.GetCurSel(), 0);
        Click(dialog, DlgListEditC::kDelete);  // the only one: nothing left to select
        EXPECT_EQ(list.GetCount(), 0);
        // With the list empty, the selection is -1 and Delete turns off; an entry removed earlier
        // can then be added again.
        EXPECT_EQ(list.GetCurSel(), -1);
        EXPECT_FALSE(Enabled(dialog, DlgListEditC::kDelete));
        Retype(dialog, DlgListEditC::kEntry, "a");
        EXPECT_TRUE(Enabled(dialog, DlgListEditC::kAdd));  // no longer listed
        Click(dialog, platform::IDCANCEL);
    });
    DlgListEditC dialog(nullptr);
    dialog.SetItems(&items);
    // Cancel discards the deletions, so TakeResult gives nothing.
    EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL);
    EXPECT_EQ(dialog.TakeResult(), nullptr);
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c"}));
}

// EditList opens the list editor with the caption, prompt and forbidden characters given. OK
// writes the sorted result back into the list and returns true; Escape leaves the list as it was
// and returns false.
TEST_F(PluginDialogsTest, TheOptionsPageEditsItsListsWithTheListEditor) {
    agent.ExpectDialog("Patterns", [](WindowHandle dialog) {
        EXPECT_EQ(platform::GetDlgItemText(dialog, DlgListEditC::kPrompt), "Enter patterns here:");
        Retype(dialog, DlgListEditC::kEntry, "big pic");  // patterns may hold blanks
        Click(dialog, DlgListEditC::kAdd);
        Click(dialog, platform::IDOK);
    });
    std::vector<std::string> list = {"thumb"};
    ASSERT_TRUE(
        GetOptionDialogs().EditList(nullptr, "Patterns", "Enter patterns here:", {}, &list));
    EXPECT_EQ(list, (std::vector<std::string>{"big pic", "thumb"}));

    // With no caption given, the dialog keeps the File Types title, as the handler's match on that
    // title shows.
    agent.ExpectDialog("File Types", [](WindowHandle dialog) {
        Retype(dialog, DlgListEditC::kEntry, "png");
        Click(dialog, DlgListEditC::kAdd);
        // Escape after Add cancels, so png never reaches the list.
        platform::PressKey(dialog, platform::VK_ESCAPE);
    });
    EXPECT_FALSE(GetOptionDialogs().EditList(nullptr, {}, {}, ".:\\/ ", &list));
    EXPECT_EQ(list, (std::vector<std::string>{"big pic", "thumb"}));
}

// Adds a gallery store rooted in a scratch folder, so each test starts with only the galleries it
// names.
class GalleryDialogsTest : public PluginDialogsTest {
protected:
    void AddGalleries(std::initializer_list<const char*> names) {
        ASSERT_TRUE(store->SetRootFolder(scratch.Path().string()));
        for (const char* name : names) {
            // Each name must give a gallery from the store; an empty list leaves the store with
            // its root set and no gallery asked for.
            ASSERT_NE(store->GetGalleryByName(name, false), nullptr);
        }
    }

    test_support::ScratchDirC scratch;
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
};

TEST_F(GalleryDialogsTest, GoToGalleryOffersTheFirstGalleryAndTakesTheOneChosen) {
    AddGalleries({"b", "a", "c"});
    agent.ExpectDialog("Go To Gallery", [](WindowHandle dialog) {
        EXPECT_EQ(platform::ComboBoxC(Item(dialog, DlgGoToGalleryC::kGalleryCombo)).GetCount(), 3);
        platform::PressKey(dialog, platform::VK_RETURN);  // OK at once
    });
    DlgGoToGalleryC atOnce(store.get(), nullptr);
    ASSERT_EQ(atOnce.DoModal(), platform::IDOK);
    // Enter at once takes a, not b, which was added first, so the combo's entries are in name
    // order.
    EXPECT_EQ(atOnce.galleryName, "a");

    agent.ExpectDialog("Go To Gallery", [](WindowHandle dialog) {
        const WindowHandle combo = Item(dialog, DlgGoToGalleryC::kGalleryCombo);
        // Two presses of Down move the selection from a to b, then to c; the pump lets the dialog
        // handle the change before OK reads it.
        platform::PressKey(combo, platform::VK_DOWN);
        platform::PressKey(combo, platform::VK_DOWN);
        platform::PumpPendingMessages(dialog);
        Click(dialog, platform::IDOK);
    });
    DlgGoToGalleryC chosen(store.get(), nullptr);
    ASSERT_EQ(chosen.DoModal(), platform::IDOK);
    EXPECT_EQ(chosen.galleryName, "c");
}

TEST_F(GalleryDialogsTest, GoToGalleryOnAnEmptyStoreGivesNoName) {
    AddGalleries({});
    agent.ExpectDialog("Go To Gallery", [](WindowHandle dialog) { Click(dialog, platform::IDOK); });
    DlgGoToGalleryC dialog(store.get(), nullptr);
    ASSERT_EQ(dialog.DoModal(), platform::IDOK);
    // With no gallery to offer, OK still closes the dialog and the name stays empty.
    EXPECT_EQ(dialog.galleryName, "");
}

TEST_F(PluginDialogsTest, EditGalleryShowsItsFieldsAndGivesBackWhatWasTyped) {
    agent.ExpectDialog("Edit Gallery", [](WindowHandle dialog) {
        EXPECT_EQ(platform::GetDlgItemText(dialog, DlgEditGalleryC::kGalleryName), "Cats");
        EXPECT_EQ(platform::GetDlgItemText(dialog, DlgEditGalleryC::kFileName), "cat");
        EXPECT_EQ(platform::GetDlgItemText(dialog, DlgEditGalleryC::kComments), "one\r\ntwo");
        Retype(dialog, DlgEditGalleryC::kGalleryName, "Kittens");
        Retype(dialog, DlgEditGalleryC::kKeywords, "small, soft");
        // Ticks Rename All Files, which comes back as renameAllFiles.
        Click(dialog, DlgEditGalleryC::kRenameAllFiles);
        Click(dialog, platform::IDOK);
    });
    DlgEditGalleryC dialog(nullptr);
    dialog.galleryName = "Cats";
    dialog.fileName = "cat";
    dialog.category = "Pets";
    dialog.comments = "one\r\ntwo";
    ASSERT_EQ(dialog.DoModal(), platform::IDOK);
    EXPECT_EQ(dialog.galleryName, "Kittens");
    // Fields left untouched come back as given: the file name, the category (Pets, which the
    // handler never reads) and the comments with their CR LF break.
    EXPECT_EQ(dialog.fileName, "cat");
    EXPECT_TRUE(dialog.renameAllFiles);
    EXPECT_EQ(dialog.category, "Pets");
    EXPECT_EQ(dialog.keywords, "small, soft");
    EXPECT_EQ(dialog.comments, "one\r\ntwo");
}

TEST_F(PluginDialogsTest, EditGalleryPassesOnlyNamesAGalleryFolderMayTake) {
    // The refused names: empty, a lone dot or two, names ending in dots or a blank, and names
    // holding a slash, backslash, colon, pipe or tab.
    for (const char* refused :
         {"", ".", "..", "dots..", "blank ", "a/b", "a\\b", "a:b", "a|b", "tab\there"}) {
        agent.ExpectDialog("Edit Gallery", [refused](WindowHandle dialog) {
            // Set as a paste would: a tab cannot be typed into the field.
            platform::SetDlgItemText(dialog, DlgEditGalleryC::kGalleryName, refused);
            // Lets the dialog handle what setting the text posted before OK's state is read.
            platform::PumpPendingMessages(dialog);
            EXPECT_FALSE(Enabled(dialog, platform::IDOK)) << refused;
            platform::PressKey(dialog, platform::VK_RETURN);  // Enter does not pass it either
            platform::PumpPendingMessages(dialog);
            EXPECT_TRUE(platform::IsWindow(dialog)) << refused;
            // A valid name turns OK back on, so the check follows each change of the field.
            Retype(dialog, DlgEditGalleryC::kGalleryName, "Fine");
            EXPECT_TRUE(Enabled(dialog, platform::IDOK)) << refused;
            // The refused name is put back before Escape, so the cancelled dialog holds it, yet
            // galleryName keeps Cats.
            Retype(dialog, DlgEditGalleryC::kGalleryName, refused);
            platform::PressKey(dialog, platform::VK_ESCAPE);
        });
        DlgEditGalleryC dialog(nullptr);
        dialog.galleryName = "Cats";
        EXPECT_EQ(dialog.DoModal(), platform::IDCANCEL) << refused;
        EXPECT_EQ(dialog.galleryName, "Cats") << refused;
    }
}

}  // namespace
