#include "manager/dlg_download_to_gallery.h"

#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "galleries/store/gallery_store.h"
#include "manager/download_manager.h"
#include "platform/base/messages.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "tests/support/scratch_dir.h"

using engine::RegReadString;
using engine::RegWriteString;
using galleries::CreateGalleryStore;
using galleries::GalleryStoreI;

namespace manager {

namespace {

using platform::WindowHandle;

constexpr char kProductKey[] = "Software\\Fetchmere";

class DownloadToGalleryTest : public ::testing::Test {
protected:
    DownloadToGalleryTest() {
        SetDownloadManagerRegistryKey(kProductKey);
        EXPECT_TRUE(store->SetRootFolder(scratch.Path().string()));
        for (const char* name : {"Dogs", "Cats"}) {
            EXPECT_NE(store->GetGalleryByName(name, false), nullptr);
        }
        platform::SetUiAgent(&agent);
    }
    ~DownloadToGalleryTest() override {
        platform::SetUiAgent(nullptr);
        EXPECT_EQ(agent.Pending(), 0u);
        EXPECT_TRUE(problems.empty()) << problems;
    }

    static WindowHandle Combo(WindowHandle dialog) {
        return platform::GetDlgItem(dialog, DlgDownloadToGalleryC::kGalleryCombo);
    }
    static bool OkEnabled(WindowHandle dialog) {
        return platform::IsWindowEnabled(platform::GetDlgItem(dialog, platform::IDOK));
    }
    // Types into the combo box and lets the dialog handle the keys.
    static void Type(WindowHandle dialog, const std::string& text) {
        platform::TypeText(Combo(dialog), text);
        platform::PumpPendingMessages(dialog);
    }
    static void Press(WindowHandle dialog, uint32_t key) {
        platform::PressKey(Combo(dialog), key);
        platform::PumpPendingMessages(dialog);
    }
    static std::string LastGallery() {
        return RegReadString(platform::HKEY_CURRENT_USER, kProductKey, "LastGallery");
    }

    test_support::ScratchDirC scratch;
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
    std::string problems;
    platform::ScriptedUiAgentC agent{[this](const std::string& problem) { problems += problem; }};
};

TEST_F(DownloadToGalleryTest, ATypedNameIsCheckedAsItIsTypedAndKeptWhenConfirmed) {
    agent.ExpectDialog(DlgDownloadToGalleryC::kTemplateId, [](WindowHandle dialog) {
        EXPECT_EQ(platform::SendMessage(Combo(dialog), platform::CB_GETCOUNT, 0, 0), 2);
        EXPECT_FALSE(OkEnabled(dialog));  // nothing chosen yet
        Type(dialog, "Birds:");
        EXPECT_FALSE(OkEnabled(dialog));
        Press(dialog, platform::VK_BACK);
        EXPECT_TRUE(OkEnabled(dialog));
        platform::ClickWindow(platform::GetDlgItem(dialog, platform::IDOK));
    });
    std::string name;
    ASSERT_TRUE(AskDownloadToGallery(nullptr, store.get(), &name));
    EXPECT_EQ(name, "Birds");
    EXPECT_EQ(LastGallery(), "Birds");
}

// The last gallery selects the first list entry that begins with it, letter case ignored, and
// that entry is the name confirmed; a name that no entry begins with is offered as it was.
TEST_F(DownloadToGalleryTest, TheLastGallerySelectsTheFirstGalleryThatBeginsWithIt) {
    const struct {
        const char* last;
        int selected;  // in the sorted list "Cats", "Dogs"; -1 for none
        const char* chosen;
    } cases[] = {
        {"Cat", 0, "Cats"},
        {"dO", 1, "Dogs"},
        {"Dogs", 1, "Dogs"},
        {"Birds", -1, "Birds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        ASSERT_TRUE(
            RegWriteString(platform::HKEY_CURRENT_USER, kProductKey, "LastGallery", c.last));
        agent.ExpectDialog(DlgDownloadToGalleryC::kTemplateId, [&c](WindowHandle dialog) {
            EXPECT_EQ(platform::SendMessage(Combo(dialog), platform::CB_GETCURSEL, 0, 0),
                      c.selected);
            EXPECT_EQ(platform::GetWindowText(Combo(dialog)), c.chosen);
            EXPECT_TRUE(OkEnabled(dialog));
            platform::ClickWindow(platform::GetDlgItem(dialog, platform::IDOK));
        });
        std::string name;
        ASSERT_TRUE(AskDownloadToGallery(nullptr, store.get(), &name));
        EXPECT_EQ(name, c.chosen);
        EXPECT_EQ(LastGallery(), c.chosen);
    }

    // Cancel keeps the last gallery as it was.
    agent.ExpectDialog(DlgDownloadToGalleryC::kTemplateId, [](WindowHandle dialog) {
        platform::PressKey(dialog, platform::VK_ESCAPE);
    });
    std::string name = "unchanged";
    EXPECT_FALSE(AskDownloadToGallery(nullptr, store.get(), &name));
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(LastGallery(), "Birds");
}

TEST_F(DownloadToGalleryTest, RefusedNamesNeverEnableOk) {
    for (const char* refused : {".", "..", "dots..", "blank ", "a/b", "a|b", "a\"b"}) {
        agent.ExpectDialog(DlgDownloadToGalleryC::kTemplateId, [refused](WindowHandle dialog) {
            Type(dialog, refused);
            EXPECT_FALSE(OkEnabled(dialog)) << refused;
            Press(dialog, platform::VK_RETURN);  // Enter does not pass it either
            Press(dialog, platform::VK_ESCAPE);
        });
        std::string name;
        EXPECT_FALSE(AskDownloadToGallery(nullptr, store.get(), &name)) << refused;
    }
    EXPECT_EQ(LastGallery(), "");
}

TEST_F(DownloadToGalleryTest, ChoosingAListEntryTakesItsName) {
    agent.ExpectDialog(DlgDownloadToGalleryC::kTemplateId, [](WindowHandle dialog) {
        platform::SendMessage(Combo(dialog), platform::CB_SHOWDROPDOWN, 1, 0);
        Press(dialog, platform::VK_DOWN);
        Press(dialog, platform::VK_RETURN);
        platform::ClickWindow(platform::GetDlgItem(dialog, platform::IDOK));
    });
    std::string name;
    ASSERT_TRUE(AskDownloadToGallery(nullptr, store.get(), &name));
    EXPECT_EQ(name, "Cats");  // the sorted list's first entry
}

}  // namespace

}  // namespace manager
