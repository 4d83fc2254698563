// The Download Settings dialog driven as a person would: what Download and Cancel leave in the
// settings record, the caller's flags, "LastGallery" and the presets.
#include "controller/dlg_download_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controller/download_options.h"
#include "controller/download_settings.h"
#include "controller/option_preset_set.h"
#include "controller/option_registry.h"
#include "engine/util/registry_values.h"
#include "galleries/store/gallery_store.h"
#include "platform/base/messages.h"
#include "platform/browser/web_browser.h"
#include "platform/registry/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/tree_view.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "tests/controller/dialog_input.h"
#include "tests/controller/fake_option_dialogs.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/scratch_dir.h"

using controller::DownloadSettingsC;
using controller::kProductKey;
using controller::OptionPresetSetC;
using controller::OptionsToCrawlOptions;
using controller::ReadOptionText;
using controller::WriteOptionText;
using engine::CrawlOptionsC;
using engine::RegReadString;
using engine::RegWriteDword;
using engine::RegWriteString;
using galleries::CreateGalleryStore;
using galleries::GalleryStoreI;

using namespace dialog_input;

namespace {

using controller::DlgDownloadSettingsC;
using platform::WindowHandle;
using Dlg = DlgDownloadSettingsC;

// Wraps option elements in the options root element, with the XML declaration and CRLF line ends,
// as a preset file is written.
std::string OptionsFile(const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
           "<options xmlns=\"http://www.tervik.com/fetchmere/options\">\r\n" +
           elements + "</options>\r\n";
}

// The number of values stored under the product key.
int StoredValues() {
    platform::HKEY key = nullptr;
    // A key that cannot be opened counts as no stored values.
    if (platform::RegOpenKey(platform::HKEY_CURRENT_USER, kProductKey, &key) != 0) {
        return 0;
    }
    int count = 0;
    std::string name;
    // Enumerates by index until the call fails, so the count is the first index that has no value.
    while (platform::RegEnumValue(key, count, &name) == 0) {
        ++count;
    }
    platform::RegCloseKey(key);
    return count;
}

// The constructor does all the setup. The agent answers dialogs, and the gallery store gets Cats
// and Dogs. Two presets are written and scanned. The record starts with the Plain preset's
// options, so the dialog shows Plain as chosen. The context hands the record, store and presets to
// the dialog.
class DownloadSettingsDialogTest : public ::testing::Test {
protected:
    DownloadSettingsDialogTest() {
        platform::SetUiAgent(&agent);
        settings->AddRef();
        EXPECT_TRUE(store->SetRootFolder(galleries.Path().string()));
        for (const char* name : {"Cats", "Dogs"}) {
            EXPECT_NE(store->GetGalleryByName(name, false), nullptr);
        }
        const std::string lists =
            "<FileTypeListOn>gif</FileTypeListOn>\r\n<FileTypeListOn>png</FileTypeListOn>\r\n"
            "<FileTypeListOff>zip</FileTypeListOff>\r\n"
            "<UrlMustNotContain>logout</UrlMustNotContain>\r\n";
        // Plain has depth 3 and Deep depth 4. Their lists are the same: gif and png enabled, zip
        // disabled, and logout skipped.
        presetFolder.Write("Plain.xml", OptionsFile(lists + "<MaxLinkDist>3</MaxLinkDist>\r\n"));
        presetFolder.Write("Deep.xml", OptionsFile(lists + "<MaxLinkDist>4</MaxLinkDist>\r\n"));
        presets.Rescan(presetFolder.Path().string());
        // The user's options are the plain preset's.
        OptionsToCrawlOptions(*presets.FindByName("Plain")->GetOptions(), &settings->crawlOptions);
        context.settings = settings;
        context.store = store.get();
        context.presets = &presets;
        context.presetFolder = presetFolder.Path().string();
    }
    // Checked at the end of each test: no expected dialog is left unshown, and the agent reported
    // no problem.
    ~DownloadSettingsDialogTest() override {
        platform::SetUiAgent(nullptr);
        settings->Release();
        EXPECT_EQ(agent.Pending(), 0u);
        EXPECT_TRUE(problems.empty()) << problems;
    }

    static std::string Text(WindowHandle dialog, uint32_t id) {
        return platform::GetDlgItemText(dialog, id);
    }
    // A click on the entry, with Ctrl to add it to the selection.
    static void ClickEntry(WindowHandle dialog, uint32_t id, int index, bool control = false) {
        const platform::ListBoxC list(Item(dialog, id));
        if (control) {
            // With Ctrl, the selection is set directly and the change notice is then sent to the
            // dialog by hand, followed by pumping, so the dialog updates its buttons as it would
            // after a click.
            platform::SendMessage(list.GetWindow(), platform::LB_SETSEL, 1, index);
            platform::SendMessage(dialog, platform::WM_COMMAND,
                                  platform::MakeCommandWParam(id, platform::LBN_SELCHANGE),
                                  reinterpret_cast<intptr_t>(list.GetWindow()));
            platform::PumpPendingMessages(dialog);
        } else {
            ClickListEntry(dialog, id, index);
        }
    }
    static void ChoosePreset(WindowHandle dialog, const std::string& name) {
        // The first letter typed selects the next entry that begins with it.
        platform::TypeText(Item(dialog, Dlg::kPresets), name.substr(0, 1));
        platform::PumpPendingMessages(dialog);
        // Typing only the first letter works because each preset here begins with a different
        // letter. If two shared a letter, this check would fail.
        ASSERT_EQ(ChosenPreset(dialog), name);
    }
    static std::string ChosenPreset(WindowHandle dialog) {
        const platform::ComboBoxC combo(Item(dialog, Dlg::kPresets));
        std::string name;
        combo.GetLBText(combo.GetCurSel(), &name);
        return name;
    }
    bool Run(std::string* gallery) {
        // openManager and reset are flags the dialog reads and writes. In the tests below, Cancel
        // leaves gallery as it was.
        return controller::RunDownloadSettingsDialog(context, &openManager, &reset, gallery);
    }

    test_support::ScratchDirC galleries;
    test_support::ScratchDirC presetFolder;
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
    OptionPresetSetC presets{nullptr};
    DownloadSettingsC* settings = new DownloadSettingsC;
    controller::DownloadSettingsContextC context;
    // The dialog's Open Manager box starts checked because of this flag; reset starts false.
    bool openManager = true;
    bool reset = false;
    std::string problems;
    // Problems are collected in a string and checked by the destructor, rather than failed inside
    // the agent's callback.
    platform::ScriptedUiAgentC agent{[this](const std::string& problem) { problems += problem; }};
};

TEST_F(DownloadSettingsDialogTest, DownloadStoresWhatWasTypedWithSizesInKilobytes) {
    // 10240 bytes show as 10 and 1500 bytes as 1, whole kilobytes rounded down. After Download the
    // record holds kilobytes, with an emptied maximum becoming 0.
    settings->crawlOptions.minFileSize = 10240;
    settings->crawlOptions.maxFileSize = 1500;
    settings->crawlOptions.minPictureWidth = 0;
    settings->crawlOptions.sameServerOnly = false;
    agent.ExpectDialog("Download Settings", [](WindowHandle dialog) {
        EXPECT_EQ(Text(dialog, Dlg::kMinFileSize), "10");
        EXPECT_EQ(Text(dialog, Dlg::kMaxFileSize), "1");
        EXPECT_EQ(Text(dialog, Dlg::kMinWidth), "");  // 0 shows empty
        EXPECT_EQ(platform::IsDlgButtonChecked(dialog, Dlg::kOpenManager), platform::BST_CHECKED);
        Retype(dialog, Dlg::kMaxFileSize, "");
        Retype(dialog, Dlg::kMinHeight, "300");
        // Splits on commas, keeping spaces and inner empty entries but dropping the final empty
        // one. This gives four entries: a, " b", an empty entry and c.
        Retype(dialog, Dlg::kSkipped, "a, b,,c,");
        Click(dialog, Dlg::kSameServer);
        Click(dialog, Dlg::kOpenManager);
        Click(dialog, Dlg::kResetStatistics);
        Click(dialog, platform::IDOK);
    });
    // gallery starts with a marker, so the test sees that Download writes an empty name for
    // (auto).
    std::string gallery = "unchanged";
    ASSERT_TRUE(Run(&gallery));
    const CrawlOptionsC& options = settings->crawlOptions;
    EXPECT_EQ(options.minFileSize, 10);  // kilobytes, as the options keep them
    EXPECT_EQ(options.maxFileSize, 0);   // empty: no limit
    EXPECT_EQ(options.minPictureHeight, 300);
    EXPECT_TRUE(options.sameServerOnly);
    ASSERT_EQ(options.ignoredPatterns.GetCount(), 4);
    EXPECT_EQ(std::string(options.ignoredPatterns.GetAt(0)), "a");
    EXPECT_EQ(std::string(options.ignoredPatterns.GetAt(1)), " b");
    EXPECT_EQ(std::string(options.ignoredPatterns.GetAt(2)), "");
    EXPECT_EQ(std::string(options.ignoredPatterns.GetAt(3)), "c");
    EXPECT_FALSE(openManager);
    EXPECT_TRUE(reset);
    EXPECT_EQ(gallery, "");  // "(auto)"
    EXPECT_EQ(RegReadString(platform::HKEY_CURRENT_USER, kProductKey, "LastGallery"), "(auto)");
}

// Opening stores what the dialog shows as the user's options, as it compares them with the
// presets; a preset chosen is only shown, and Cancel changes nothing more.
TEST_F(DownloadSettingsDialogTest, OpeningStoresTheShownOptionsAndAPresetIsShownOnly) {
    // MaxLinkDist is 7 beforehand, and opening the dialog overwrites it with the shown depth, 3.
    // The value count taken on opening must be unchanged after Cancel, so choosing Deep and typing
    // a pattern stored nothing.
    ASSERT_TRUE(WriteOptionText(kProductKey, "MaxLinkDist", "7"));
    const CrawlOptionsC before = settings->crawlOptions;
    int storedOnOpening = 0;
    agent.ExpectDialog("Download Settings", [&storedOnOpening](WindowHandle dialog) {
        EXPECT_EQ(ChosenPreset(dialog), "Plain");  // the record's options are the plain preset's
        std::string depth;
        EXPECT_TRUE(ReadOptionText(kProductKey, "MaxLinkDist", &depth));
        EXPECT_EQ(depth, "3");
        storedOnOpening = StoredValues();
        ChoosePreset(dialog, "Deep");
        EXPECT_EQ(Text(dialog, Dlg::kDepth), "4");
        Retype(dialog, Dlg::kRequired, "jpg");
        Click(dialog, platform::IDCANCEL);
    });
    std::string gallery = "unchanged";
    EXPECT_FALSE(Run(&gallery));
    EXPECT_TRUE(settings->crawlOptions == before);
    EXPECT_EQ(gallery, "unchanged");
    EXPECT_TRUE(openManager);
    EXPECT_EQ(StoredValues(), storedOnOpening);
    std::string depth;
    EXPECT_TRUE(ReadOptionText(kProductKey, "MaxLinkDist", &depth));
    EXPECT_EQ(depth, "3");
    EXPECT_EQ(RegReadString(platform::HKEY_CURRENT_USER, kProductKey, "LastGallery"), "");
}

// The last gallery chooses the first gallery that begins with it (case ignored, "(auto)" found
// last); a name that no gallery begins with is offered as typed.
TEST_F(DownloadSettingsDialogTest, TheLastGalleryChoosesTheFirstGalleryBeginningWithIt) {
    // (auto), Cats and Dogs make three entries. Cat picks Cats, and dO picks Dogs with case
    // ignored. (auto) picks itself and gives an empty gallery. Birds matches nothing, so no entry
    // is selected and the text stays Birds.
    const struct {
        const char* last;
        const char* selected;  // none: nothing selected
        const char* gallery;   // what Download gives
    } cases[] = {
        {"Cat", "Cats", "Cats"},
        {"dO", "Dogs", "Dogs"},
        {"(auto)", "(auto)", ""},
        {"Birds", nullptr, "Birds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        ASSERT_TRUE(
            RegWriteString(platform::HKEY_CURRENT_USER, kProductKey, "LastGallery", c.last));
        agent.ExpectDialog("Download Settings", [&c](WindowHandle dialog) {
            const platform::ComboBoxC combo(Item(dialog, Dlg::kGallery));
            std::string first;
            combo.GetLBText(0, &first);
            EXPECT_EQ(first, "(auto)");
            EXPECT_EQ(combo.GetCount(), 3);
            if (c.selected != nullptr) {
                EXPECT_EQ(combo.GetCurSel(), combo.FindStringExact(-1, c.selected));
                EXPECT_EQ(Text(dialog, Dlg::kGallery), c.selected);
            } else {
                EXPECT_EQ(combo.GetCurSel(), -1);
                EXPECT_EQ(Text(dialog, Dlg::kGallery), c.last);
            }
            Click(dialog, platform::IDOK);
        });
        std::string gallery = "unchanged";
        ASSERT_TRUE(Run(&gallery));
        EXPECT_EQ(gallery, c.gallery);
    }
}

TEST_F(DownloadSettingsDialogTest, ATypedGalleryIsKeptAsTheLastGalleryOnlyByDownload) {
    agent.ExpectDialog("Download Settings", [](WindowHandle dialog) {
        const platform::ComboBoxC combo(Item(dialog, Dlg::kGallery));
        // The text is cleared before typing, so the typed name replaces what was shown.
        platform::SetDlgItemText(dialog, Dlg::kGallery, "");
        platform::TypeText(combo.GetWindow(), "Birds");
        platform::PumpPendingMessages(dialog);
        Click(dialog, platform::IDOK);
    });
    std::string gallery;
    ASSERT_TRUE(Run(&gallery));
    EXPECT_EQ(gallery, "Birds");
    EXPECT_EQ(RegReadString(platform::HKEY_CURRENT_USER, kProductKey, "LastGallery"), "Birds");

    // The second run shows Birds from LastGallery. Writing x while the dialog is open and then
    // cancelling shows that Cancel leaves LastGallery alone.
    agent.ExpectDialog("Download Settings", [](WindowHandle dialog) {
        EXPECT_EQ(Text(dialog, Dlg::kGallery), "Birds");
        ASSERT_TRUE(RegWriteString(platform::HKEY_CURRENT_USER, kProductKey, "LastGallery", "x"));
        Click(dialog, platform::IDCANCEL);
    });
    ASSERT_FALSE(Run(&gallery));
    EXPECT_EQ(RegReadString(platform::HKEY_CURRENT_USER, kProductKey, "LastGallery"), "x");
}

TEST_F(DownloadSettingsDialogTest, FileTypesMoveBetweenTheListsAndOneEnabledTypeStays) {
    // Remove is disabled when nothing is selected, when every enabled type is selected and when
    // only one enabled type is left, so at least one type stays enabled. A removed type joins the
    // disabled list, gif before zip.
    agent.ExpectDialog("Download Settings", [](WindowHandle dialog) {
        EXPECT_EQ(Entries(dialog, Dlg::kEnabledTypes), (std::vector<std::string>{"gif", "png"}));
        EXPECT_FALSE(Enabled(dialog, Dlg::kAddType));
        EXPECT_FALSE(Enabled(dialog, Dlg::kRemoveType));
        ClickEntry(dialog, Dlg::kEnabledTypes, 0);
        EXPECT_TRUE(Enabled(dialog, Dlg::kRemoveType));
        ClickEntry(dialog, Dlg::kEnabledTypes, 1, true);  // all selected
        EXPECT_FALSE(Enabled(dialog, Dlg::kRemoveType));
        ClickEntry(dialog, Dlg::kEnabledTypes, 0);
        Click(dialog, Dlg::kRemoveType);
        EXPECT_EQ(Entries(dialog, Dlg::kEnabledTypes), std::vector<std::string>{"png"});
        EXPECT_EQ(Entries(dialog, Dlg::kDisabledTypes), (std::vector<std::string>{"gif", "zip"}));
        ClickEntry(dialog, Dlg::kEnabledTypes, 0);  // the only one
        EXPECT_FALSE(Enabled(dialog, Dlg::kRemoveType));
        // Selecting a disabled type leaves no enabled type selected, and Add moves it across. The
        // record's lists are then joined with spaces.
        ClickEntry(dialog, Dlg::kDisabledTypes, 1);
        EXPECT_TRUE(Enabled(dialog, Dlg::kAddType));
        EXPECT_EQ(platform::ListBoxC(Item(dialog, Dlg::kEnabledTypes)).GetSelCount(), 0);
        Click(dialog, Dlg::kAddType);
        EXPECT_EQ(Entries(dialog, Dlg::kEnabledTypes), (std::vector<std::string>{"png", "zip"}));
        EXPECT_FALSE(Enabled(dialog, Dlg::kAddType));
        Click(dialog, platform::IDOK);
    });
    std::string gallery;
    ASSERT_TRUE(Run(&gallery));
    EXPECT_EQ(settings->crawlOptions.enabledTypes.Join(), "png zip");
    EXPECT_EQ(settings->crawlOptions.disabledTypes.Join(), "gif");
}

TEST_F(DownloadSettingsDialogTest, EditRefillsTheDisabledTypesFromTheListEditor) {
    // The disabled list starts as zip alone. The editor is driven by its item ids, typing exe and
    // pressing a button before OK. The dialog refills the disabled list from the editor's result,
    // exe before zip, and Download keeps it.
    settings->crawlOptions.disabledTypes.Clear();
    settings->crawlOptions.disabledTypes.SetFromString("zip");
    agent.ExpectDialog("Download Settings", [this](WindowHandle dialog) {
        agent.ExpectDialog("File Types", [](WindowHandle editor) {
            platform::TypeText(platform::GetDlgItem(editor, 1020), "exe");
            platform::PumpPendingMessages(editor);
            platform::ClickWindow(platform::GetDlgItem(editor, 1018));
            platform::ClickWindow(platform::GetDlgItem(editor, platform::IDOK));
        });
        Click(dialog, Dlg::kEditTypes);
        EXPECT_EQ(Entries(dialog, Dlg::kDisabledTypes), (std::vector<std::string>{"exe", "zip"}));
        Click(dialog, platform::IDOK);
    });
    std::string gallery;
    ASSERT_TRUE(Run(&gallery));
    EXPECT_EQ(settings->crawlOptions.disabledTypes.Join(), "exe zip");
}

TEST_F(DownloadSettingsDialogTest, SavingAPresetOffersTheChosenOnesFileAndListsTheNewOne) {
    FakeOptionDialogsC dialogs;
    const int storedBefore = StoredValues();
    // The file dialog will return Shallow.xml in the preset folder.
    dialogs.filePaths.push_back(presetFolder.File("Shallow.xml"));
    agent.ExpectDialog("Download Settings", [&](WindowHandle dialog) {
        Retype(dialog, Dlg::kDepth, "1");
        EXPECT_EQ(ChosenPreset(dialog), "Plain");
        Click(dialog, Dlg::kSavePreset);
        EXPECT_EQ(ChosenPreset(dialog), "Shallow");  // listed at once, and what the dialog shows
        Click(dialog, platform::IDCANCEL);
    });
    std::string gallery;
    EXPECT_FALSE(Run(&gallery));
    // The name the file dialog offered is the chosen preset's file, Plain.xml. The saved preset
    // has depth 1 and is listed and chosen at once. It is stored as the user's options even though
    // the dialog is then cancelled.
    ASSERT_EQ(dialogs.fileNamesShown.size(), 1u);
    EXPECT_EQ(dialogs.fileNamesShown[0], presetFolder.File("Plain.xml"));
    ASSERT_NE(presets.FindByName("Shallow"), nullptr);
    ASSERT_NE(presets.FindByName("Shallow")->GetOptions(), nullptr);
    EXPECT_EQ(presets.FindByName("Shallow")->GetOptions()->GetInt("MaxLinkDist"), 1);
    // What was saved is stored as the user's options too, as on opening.
    EXPECT_GT(StoredValues(), storedBefore);
    std::string depth;
    EXPECT_TRUE(ReadOptionText(kProductKey, "MaxLinkDist", &depth));
    EXPECT_EQ(depth, "1");
}

TEST_F(DownloadSettingsDialogTest, ShowLinksListsThePageLinksAndTakesBackThePatterns) {
    // A page with links to three servers is loaded in a browser of its own and handed to the
    // dialog through the context.
    test_support::ScratchDirC pages;
    pages.Write("page.htm",
                "<html><body><a href='http://a.example/one.png'>1</a>"
                "<a href='http://b.example/two.png'>2</a>"
                "<a href='http://c.example/logout.htm'>3</a></body></html>");
    platform::ComPtrC<platform::WebBrowserC> browser = platform::WebBrowserC::Create();
    ASSERT_EQ(browser->Navigate2("file://" + pages.File("page.htm"), 0, {}), platform::S_OK);
    ASSERT_TRUE(browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
    context.browser = browser.Get();
    // With ApplyFilters at 1, the Links dialog filters by the skipped patterns the dialog shows,
    // so the server of the logout link is left out.
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "ApplyFilters", 1));
    agent.ExpectDialog("Download Settings", [this](WindowHandle dialog) {
        agent.ExpectDialog("Links", [](WindowHandle links) {
            // Filtered by what the dialog shows: "logout" is skipped.
            const platform::TreeViewC filtered(platform::GetDlgItem(links, 1105));
            std::vector<std::string> servers;
            for (auto row = filtered.GetRootItem(); row != nullptr;
                 row = filtered.GetNextSiblingItem(row)) {
                servers.push_back(filtered.GetItemText(row));
            }
            EXPECT_EQ(servers,
                      (std::vector<std::string>{"a.example  [1 link]", "b.example  [1 link]"}));
            // Pressing End first makes the typed text follow the existing logout pattern, and OK
            // returns the whole field to Skipped.
            platform::PressKey(platform::GetDlgItem(links, 1093), platform::VK_END);
            platform::TypeText(platform::GetDlgItem(links, 1093), ",b.example");
            platform::PumpPendingMessages(links);
            platform::ClickWindow(platform::GetDlgItem(links, platform::IDOK));
        });
        Click(dialog, Dlg::kShowLinks);
        EXPECT_EQ(Text(dialog, Dlg::kSkipped), "logout,b.example");
        Click(dialog, platform::IDCANCEL);
    });
    std::string gallery;
    EXPECT_FALSE(Run(&gallery));
    // Cancel leaves the record with its one original pattern, whatever the Links dialog put into
    // the field.
    EXPECT_EQ(settings->crawlOptions.ignoredPatterns.GetCount(), 1);  // cancelled
}

}  // namespace
