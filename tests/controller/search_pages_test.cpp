// The plug-in library in a browser window with the real toolbar built from the shipped layout:
// the Play control and its menu of option presets, and the gallery search pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "controller/dlg_edit_gallery.h"
#include "controller/download_options.h"
#include "controller/option_registry.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"
#include "host/band_context.h"
#include "host/command_api.h"
#include "host/control.h"
#include "host/toolbar_window.h"
#include "host/toolbar_windows_impl.h"
#include "manager/dlg_download_to_gallery.h"
#include "platform/base/messages.h"
#include "platform/base/percent_encoding.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"
#include "platform/html/html_form_elements.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/rebar.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_print.h"
#include "tests/controller/dialog_input.h"
#include "tests/controller/plugin_browser.h"
#include "tests/controller/recording_ui_agent.h"
#include "tests/galleries/index_test_support.h"
#include "tests/host/plugin_folder.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/odd_folder_names.h"

using controller::kProductKey;
using controller::ReadOptionText;
using controller::WriteOptionText;
using engine::FindDocumentElement;
using engine::IsSameUrl;
using engine::UrlToPath;
using host::BandContextC;
using host::CommandI;
using host::ControlC;
using host::ControlPointerSetC;
using host::GetToolBarWindows;
using host::IsHtmlResource;
using host::ToolBarWindowC;

namespace {

using browser_test::FixtureAddress;
using browser_test::IsComplete;
using browser_test::PumpUntil;
using platform::ComPtrC;

// The band's context with the layout that ships with the host, read from its file: this test
// program carries the host's code but is no library that a res: address can name.
class ShippedLayoutContextC final : public BandContextC {
public:
    using BandContextC::BandContextC;
    std::string GetLayoutUrl() override { return FM_SHIPPED_LAYOUT; }
};

// A browser window whose toolbar is the real one, built by the band's context from the plug-ins
// of a folder.
class BrowserWindowC {
public:
    explicit BrowserWindowC(std::string pluginFolder) : pluginFolder_(std::move(pluginFolder)) {
        platform::WindowParamsC params;
        params.className = platform::kRebarClass;
        params.style = platform::WS_VISIBLE;
        params.rect = {0, 0, 1600, 30};
        rebar_ = platform::CreateWindow(params);
        reflection_ = GetToolBarWindows()->CreateReflectionWindow(rebar_);
        platform::MoveWindow(reflection_, {0, 0, 1600, 26});
        browser_ = platform::WebBrowserC::Create();
        EXPECT_TRUE(browser_);
        Load(FixtureAddress("plain.htm"));
    }
    ~BrowserWindowC() {
        Unload();
        Browser()->Quit();
        platform::DestroyWindow(rebar_);
    }

    // Loads the plug-ins the way the band does, into the real toolbar.
    void LoadPlugin() {
        context_ = std::make_unique<ShippedLayoutContextC>(GetToolBarWindows(), pluginFolder_);
        const platform::WindowHandle window =
            plugin_test::BuildToolBand(context_.get(), Browser(), reflection_);
        ASSERT_NE(window, nullptr);
        platform::MoveWindow(window, {0, 0, 1600, 26});
        platform::PumpPendingMessages();
    }
    void Unload() {
        if (!context_) {
            return;
        }
        const platform::WindowHandle window = Toolbar()->GetWnd();
        context_->Unload();
        context_.reset();
        platform::DestroyWindow(window);
    }

    ToolBarWindowC* Toolbar() const { return static_cast<ToolBarWindowC*>(context_->GetToolBar()); }
    CommandI* Command(const std::string& id) const { return context_->GetCommand(id.c_str()); }
    platform::WebBrowserC* Browser() const { return browser_.Get(); }
    platform::WindowHandle Reflection() const { return reflection_; }

    void Load(const std::string& address) {
        ASSERT_TRUE(plugin_test::Navigate(Browser(), address)) << address;
    }
    std::string Location() const { return plugin_test::LocationOf(Browser()); }
    ComPtrC<platform::BrowserDocumentC> Page() const {
        ComPtrC<platform::BrowserDocumentC> page;
        Browser()->GetDocument(&page);
        return page;
    }
    platform::HtmlElementC* Element(const std::string& name) const {
        return FindDocumentElement(Browser(), name, 0).Get();
    }
    // The items of the gallery combo box's command.
    std::vector<std::string> GalleryItems() const {
        std::vector<std::string> items;
        for (const platform::CStringC& item :
             Command("Download.SelectGallery")->GetItemList()->items) {
            items.push_back(item.Str());
        }
        return items;
    }

private:
    const std::string pluginFolder_;
    platform::WindowHandle rebar_ = nullptr;
    platform::WindowHandle reflection_ = nullptr;
    ComPtrC<platform::WebBrowserC> browser_;
    std::unique_ptr<ShippedLayoutContextC> context_;
};

class PluginWindowTest : public ::testing::Test {
protected:
    // The plug-in is installed in a folder called `pluginFolderName`; the galleries are in the
    // folder `galleryLocationName` of a scratch folder.
    explicit PluginWindowTest(const std::string& pluginFolderName = "plugins",
                              const std::string& galleryLocationName = "location")
        : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
          machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")),
          place_(galleryLocationName),
          plugins_(pluginFolderName) {
        // A module path with capitals: the plug-in's addresses keep them.
        plugin_ = plugins_.Add(FM_DOWNLOAD_PLUGIN, "Download.so");
    }

    void SetUp() override {
        ASSERT_TRUE(WriteOptionText(kProductKey, "GalleryLocation", place_.Location()));
        window_ = std::make_unique<BrowserWindowC>(plugins_.Folder());
    }
    void TearDown() override { window_.reset(); }

    void LoadPlugin() { window_->LoadPlugin(); }
    ToolBarWindowC* Toolbar() const { return window_->Toolbar(); }
    CommandI* Command(const std::string& id) const { return window_->Command(id); }
    platform::WebBrowserC* Browser() const { return window_->Browser(); }
    void Load(const std::string& address) { window_->Load(address); }
    std::string Location() const { return window_->Location(); }
    ComPtrC<platform::BrowserDocumentC> Page() const { return window_->Page(); }
    platform::HtmlElementC* Element(const std::string& name) const {
        return window_->Element(name);
    }

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
    gallery_test::GalleryPlaceC place_;
    host_test::PluginFolderC plugins_;
    std::string plugin_;
    controller_test::RecordingUiAgentC agent_;
    std::unique_ptr<BrowserWindowC> window_;
};

}  // namespace

namespace {

class PlayMenuTest : public PluginWindowTest {
protected:
    // The toolbar print's line of the Play control.
    std::string PlayLine() const {
        ControlPointerSetC found;
        Toolbar()->FindByCommandId("Download.Play", &found);
        EXPECT_EQ(found.GetSize(), 1);
        if (found.GetSize() != 1) {
            return {};
        }
        const int id = static_cast<ControlC*>(found[0]->GetControlImpl())->GetId();
        std::istringstream lines(platform::PrintWindowTree(Toolbar()->GetWnd()));
        const std::string wanted = " id=" + std::to_string(id) + " ";
        for (std::string line; std::getline(lines, line);) {
            if (line.find(wanted) != std::string::npos &&
                line.find("image=") != std::string::npos) {
                return line;
            }
        }
        return {};
    }
    // Drops the Play menu down; the agent answers.
    void DropPlayMenu() {
        ControlPointerSetC found;
        Toolbar()->FindByCommandId("Download.Play", &found);
        ASSERT_EQ(found.GetSize(), 1);
        platform::NmToolbarC drop;
        drop.hdr.windowFrom = Toolbar()->GetWnd();
        drop.hdr.code = platform::TBN_DROPDOWN;
        drop.item = static_cast<ControlC*>(found[0]->GetControlImpl())->GetId();
        platform::SendMessage(window_->Reflection(), platform::WM_NOTIFY, 0,
                              reinterpret_cast<intptr_t>(&drop));
        platform::PumpPendingMessages();
    }
    // The options page's Cancel: the presets folder is read again, and the browser goes back.
    void RebuildFromOptionsPage() {
        const std::string before = Location();
        Command("Download.Options")->DoExecute();
        ASSERT_TRUE(PumpUntil([&] { return IsComplete(Browser()); }));
        browser_test::PumpPending();
        ASSERT_NE(Element("CancelButton"), nullptr);
        Page()->Click(*Element("CancelButton"));
        ASSERT_TRUE(PumpUntil([&] { return Location() == before && IsComplete(Browser()); }));
        browser_test::PumpPending();
    }
    void AddPreset(const std::string& file) {
        std::filesystem::copy_file(std::string(FM_PRESETS_DIR) + "/" + file,
                                   plugins_.Folder() + "/" + file);
    }
};

TEST_F(PlayMenuTest, PlayIsAButtonWithoutPresetsAndAMenuOfThemWithPresets) {
    // No preset: a plain button after the layout's controls.
    LoadPlugin();
    EXPECT_EQ(PlayLine(),
              "  23 id=31 image=15 style=0x10 state=0x04 [1577,0 23x22] \"Download\" (tip)");

    // A preset saved from the options page: the button becomes a drop-down menu button.
    AddPreset("Pictures.xml");
    RebuildFromOptionsPage();
    EXPECT_EQ(PlayLine(),
              "  23 id=32 image=16 style=0x18 state=0x04 [1563,0 37x22] \"Download\" (tip)");

    // One entry per preset, in the order they were found; a second rebuild replaces the
    // preset commands.
    std::ofstream(plugins_.Folder() + "/Broken.xml") << "<options";
    RebuildFromOptionsPage();
    agent_.script.ExpectPopupMenu(0);
    DropPlayMenu();
    ASSERT_EQ(agent_.menus.size(), 1u);
    EXPECT_EQ(agent_.menus[0], "\"Pictures\" id=34\n\"Broken\" id=35\n");
    EXPECT_NE(Command(plugins_.Folder() + "/Pictures.xml"), nullptr);
    EXPECT_NE(Command(plugins_.Folder() + "/Broken.xml"), nullptr);

    // While the search page is shown, neither Play nor a preset starts a download.
    Command("Download.Search")->DoExecute();
    ASSERT_TRUE(PumpUntil([&] { return IsComplete(Browser()); }));
    browser_test::PumpPending();
    EXPECT_FALSE(Command("Download.Play")->IsSensitive());
    EXPECT_FALSE(Command(plugins_.Folder() + "/Pictures.xml")->IsSensitive());
    Load(FixtureAddress("plain.htm"));
    EXPECT_TRUE(Command("Download.Play")->IsSensitive());
    EXPECT_TRUE(Command(plugins_.Folder() + "/Pictures.xml")->IsSensitive());

    // A preset that does not load does nothing; one that loads starts a download of the page
    // without the Download Settings dialog (the agent would report one): the job asks for its
    // gallery, as the user's settings say, and is cancelled there.
    agent_.menuChoice = "Broken";
    DropPlayMenu();
    EXPECT_EQ(Command("Download.Play")->GetText().Str(), "Download");
    agent_.menuChoice = "Pictures";
    agent_.script.ExpectDialog(
        manager::DlgDownloadToGalleryC::kTemplateId,
        [](platform::WindowHandle dialog) { dialog_input::Click(dialog, platform::IDCANCEL); });
    DropPlayMenu();
    EXPECT_TRUE(agent_.menuChoice.empty()) << "the entry was chosen";
    ASSERT_TRUE(PumpUntil([&] { return agent_.script.Pending() == 0u; }));

    // Without presets again: a plain button, and the preset commands are gone.
    std::filesystem::remove(plugins_.Folder() + "/Pictures.xml");
    std::filesystem::remove(plugins_.Folder() + "/Broken.xml");
    RebuildFromOptionsPage();
    EXPECT_NE(PlayLine().find("style=0x10"), std::string::npos) << PlayLine();
    EXPECT_EQ(Command(plugins_.Folder() + "/Pictures.xml"), nullptr);
}

}  // namespace

namespace {

class SearchPagesTest : public PluginWindowTest {
protected:
    using PluginWindowTest::PluginWindowTest;

    void SetUp() override {
        PluginWindowTest::SetUp();
        index_test::MakeGallery(
            &place_,
            {"Cats", "Animals", {"fur", "whiskers"}, "Soft ones", {"a.jpg", "b.png", "c.txt"}});
        index_test::MakeGallery(&place_, {"Boats", "Sea", {"sails"}, {}, {"notes.txt"}});
        LoadPlugin();
    }

    // Opens the search page, fills in the fields and submits; waits for the results.
    void Search(const std::map<std::string, std::string>& fields) {
        Command("Download.Search")->DoExecute();
        ASSERT_TRUE(PumpUntil([&] { return IsComplete(Browser()); }));
        ASSERT_TRUE(IsHtmlResource(plugin_.c_str(), "search.htm", Location().c_str()))
            << Location();
        for (const auto& [name, value] : fields) {
            ASSERT_NE(Element(name), nullptr) << name;
            ASSERT_TRUE(Page()->ChangeValue(*Element(name), value));
        }
        Page()->Click(*Element("SearchButton"));
        ASSERT_TRUE(PumpUntil([&] {
            return IsHtmlResource(plugin_.c_str(), "found.htm", Location().c_str()) &&
                   IsComplete(Browser());
        }));
        browser_test::PumpPending();
    }
    std::string ResultText() const {
        platform::HtmlElementC* body = Page()->GetHtmlDocument()->GetBody();
        return body != nullptr ? body->GetInnerText() : std::string();
    }
    std::string ResultHtml() const {
        platform::HtmlElementC* body = Page()->GetHtmlDocument()->GetBody();
        return body != nullptr ? body->GetInnerHtml() : std::string();
    }
    // The first result's link to its gallery on the results page; null when there is none.
    platform::HtmlElementC* ResultLink() const {
        for (platform::HtmlElementC* link : Page()->GetHtmlDocument()->GetLinks()) {
            if (link->GetAttribute("href").value_or("").starts_with("found.htm/GoTo?")) {
                return link;
            }
        }
        return nullptr;
    }
    // Clicks the first result's link and waits until `description` is shown whole.
    void OpenFirstResult(const std::string& description) {
        platform::HtmlElementC* result = ResultLink();
        ASSERT_NE(result, nullptr) << ResultHtml();
        Page()->Click(*result);
        ASSERT_TRUE(PumpUntil([&] {
            return UrlToPath(Location().c_str()) == description && IsComplete(Browser());
        })) << Location();
    }
};

TEST_F(SearchPagesTest, AKeywordFindsItsGalleryAndTheResultsPageShowsIt) {
    ASSERT_TRUE(WriteOptionText(kProductKey, "NameValue", "stale"));
    Command("Download.Search")->DoExecute();
    ASSERT_TRUE(PumpUntil([&] { return IsComplete(Browser()); }));
    ASSERT_NE(Element("NameValue"), nullptr);
    EXPECT_EQ(Page()->GetHtmlDocument()->GetTitle(), "Fetchmere Search");
    EXPECT_EQ(static_cast<const platform::HtmlInputElementC*>(Element("NameValue"))->GetValue(), "")
        << "the page opens with empty fields";
    EXPECT_EQ(Page()->GetFocusElement(), Element("NameValue"));
    EXPECT_FALSE(Command("Download.Play")->IsSensitive()) << "no download from the search page";

    Search({{"KeywordsValue", "WHISK"}});
    EXPECT_EQ(Page()->GetHtmlDocument()->GetTitle(), "Fetchmere Search");
    const std::string text = ResultText();
    EXPECT_NE(text.find("Searched for WHISK"), std::string::npos) << text;
    EXPECT_NE(text.find("Found 1 gallery with 3 files"), std::string::npos) << text;
    EXPECT_NE(text.find("Category: Animals"), std::string::npos) << text;
    EXPECT_NE(ResultHtml().find("Keywords: fur,  whiskers"), std::string::npos) << ResultHtml();
    EXPECT_NE(text.find("Contains: 1 jpg, 1 png, 1 txt"), std::string::npos) << text;
    EXPECT_NE(text.find("Comments: Soft ones"), std::string::npos) << text;
    EXPECT_NE(text.find("New search..."), std::string::npos) << text;
    EXPECT_EQ(text.find("Boats"), std::string::npos) << text;
    EXPECT_NE(
        ResultHtml().find("found.htm/GoTo?" +
                          platform::MakeFileAddress(index_test::DescriptionPath(place_, "Cats"))),
        std::string::npos)
        << ResultHtml();
    std::string stored;
    EXPECT_TRUE(ReadOptionText(kProductKey, "KeywordsValue", &stored));
    EXPECT_EQ(stored, "WHISK");

    // Back on the results page after another page: the last result is shown again.
    Load(FixtureAddress("plain.htm"));
    ASSERT_EQ(Browser()->GoBack(), platform::S_OK);
    ASSERT_TRUE(PumpUntil([&] { return IsComplete(Browser()); }));
    browser_test::PumpPending();
    EXPECT_NE(ResultText().find("Found 1 gallery with 3 files"), std::string::npos);
}

TEST_F(SearchPagesTest, AResultLinkOpensTheGallerysDescription) {
    Search({{"NameValue", "Cats"}});
    platform::HtmlElementC* link = ResultLink();
    ASSERT_NE(link, nullptr) << ResultHtml();
    Page()->Click(*link);
    ASSERT_TRUE(PumpUntil([&] {
        return !IsHtmlResource(plugin_.c_str(), "found.htm", Location().c_str()) &&
               IsComplete(Browser());
    }));
    browser_test::PumpPending();
    EXPECT_EQ(Location(), platform::MakeFileAddress(index_test::DescriptionPath(place_, "Cats")));
}

TEST_F(SearchPagesTest, EmptyFieldsFindEveryGalleryAndCommasStayInTheKeyword) {
    Search({});
    const std::string all = ResultText();
    EXPECT_NE(all.find("Found 2 galleries with 4 files"), std::string::npos) << all;
    EXPECT_LT(all.find("Boats"), all.find("Cats")) << "sorted by name";
    // A gallery without pictures shows the plug-in's own picture, its address as made.
    EXPECT_NE(ResultHtml().find("res://" + plugin_ + "/run100.gif"), std::string::npos)
        << ResultHtml();

    Search({{"KeywordsValue", "fur, whiskers"}});
    EXPECT_NE(ResultText().find("Found 0 galleries with 0 files"), std::string::npos)
        << ResultText();
}

// The plug-in installed in a folder whose name its addresses escape, with its data folder in
// one too: its pages open and route as anywhere else.
class OddFolderPagesTest : public SearchPagesTest,
                           public ::testing::WithParamInterface<const char*> {
protected:
    OddFolderPagesTest()
        : SearchPagesTest(GetParam()),
          data_("XDG_DATA_HOME", scratch_.File(std::string(GetParam()) + "/data")) {}

    test_support::ScopedEnvC data_;
};

TEST_P(OddFolderPagesTest, TheSearchResultsOptionsAndViewPagesOpen) {
    Search({{"KeywordsValue", "WHISK"}});
    EXPECT_NE(ResultText().find("Found 1 gallery with 3 files"), std::string::npos) << ResultText();

    // A result's link, relative to the results page, leads to the gallery's description.
    platform::HtmlElementC* result = ResultLink();
    ASSERT_NE(result, nullptr) << ResultHtml();
    Page()->Click(*result);
    const std::string description = index_test::DescriptionPath(place_, "Cats");
    ASSERT_TRUE(PumpUntil([&] { return UrlToPath(Location().c_str()) == description; }))
        << Location();

    // The view pages in the data folder.
    Command("Download.NextGallery")->DoExecute();
    const std::string dataFolder =
        scratch_.File(std::string(GetParam()) + "/data/Tervik/Fetchmere");
    ASSERT_TRUE(PumpUntil([&] {
        return IsSameUrl(dataFolder.c_str(), "view.htm", Location().c_str()) &&
               IsComplete(Browser());
    })) << Location();
    browser_test::PumpPending();
    EXPECT_FALSE(Page()->GetHtmlDocument()->GetTitle().empty());

    Command("Download.Options")->DoExecute();
    ASSERT_TRUE(PumpUntil([&] { return IsComplete(Browser()); }));
    EXPECT_TRUE(IsHtmlResource(plugin_.c_str(), "options.htm", Location().c_str())) << Location();
    EXPECT_NE(Element("OkButton"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Folders, OddFolderPagesTest,
                         ::testing::ValuesIn(test_support::kOddFolderNames));

// The plug-in in a folder with a blank in its name, its results page opened by an address that
// spells the blank as it is: a result's link, under that address, opens the gallery's
// description.
class BlankFolderPagesTest : public SearchPagesTest {
protected:
    BlankFolderPagesTest() : SearchPagesTest("My Plugins") {}
};

TEST_F(BlankFolderPagesTest, AResultLinkUnderAnUnescapedAddressOpensTheGallery) {
    Search({{"NameValue", "Cats"}});
    const std::string results = "res://" + plugin_ + "/found.htm";
    ASSERT_NE(results.find(' '), std::string::npos) << results;
    Browser()->Navigate2(results, 0, {});
    ASSERT_TRUE(PumpUntil([&] { return Location() == results && IsComplete(Browser()); }))
        << Location();
    browser_test::PumpPending();
    const std::string description = index_test::DescriptionPath(place_, "Cats");
    ASSERT_NO_FATAL_FAILURE(OpenFirstResult(description));
}

// The galleries in a folder whose name their addresses escape: a result's link opens the
// gallery's description, and the gallery's view pages open.
class OddLocationPagesTest : public SearchPagesTest,
                             public ::testing::WithParamInterface<const char*> {
protected:
    OddLocationPagesTest()
        : SearchPagesTest("plugins", std::string(GetParam()) + "/location"),
          data_("XDG_DATA_HOME", scratch_.File("data")) {}

    test_support::ScopedEnvC data_;
};

TEST_P(OddLocationPagesTest, AResultLinkOpensTheGalleryAndItsViewPagesOpen) {
    Search({{"NameValue", "Cats"}});
    const std::string description = index_test::DescriptionPath(place_, "Cats");
    ASSERT_NO_FATAL_FAILURE(OpenFirstResult(description));
    EXPECT_EQ(Location(), platform::MakeFileAddress(description));

    Command("Download.NextGallery")->DoExecute();
    ASSERT_TRUE(PumpUntil([&] {
        return IsSameUrl(scratch_.File("data/Tervik/Fetchmere").c_str(), "view.htm",
                         Location().c_str()) &&
               IsComplete(Browser());
    })) << Location();
    browser_test::PumpPending();
    EXPECT_FALSE(Page()->GetHtmlDocument()->GetTitle().empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, OddLocationPagesTest,
                         ::testing::ValuesIn(test_support::kOddFolderNames));

}  // namespace

namespace {

// The gallery combo box follows galleries changed in another browser window of the process: its
// drop-down rescans only when a gallery changed since the last look.
class GalleryListRefreshTest : public PluginWindowTest {
protected:
    void SetUp() override {
        PluginWindowTest::SetUp();
        index_test::MakeGallery(&place_, {"Cats", {}, {}, {}, {"a.jpg"}});
        LoadPlugin();
    }
    void DropDownGalleries() { Command("Download.SelectGallery")->DoDropDown(); }
};

TEST_F(GalleryListRefreshTest, TheDropDownRescansAfterAnotherWindowChangedAGallery) {
    EXPECT_EQ(window_->GalleryItems(), std::vector<std::string>{"Gallery: Cats"});

    // A folder made behind the plug-in's back: no gallery changed as far as it knows.
    index_test::MakeGallery(&place_, {"Dogs", {}, {}, {}, {"d.jpg"}});
    DropDownGalleries();
    EXPECT_EQ(window_->GalleryItems(), std::vector<std::string>{"Gallery: Cats"});

    // Another window of the process edits a gallery.
    BrowserWindowC other(plugins_.Folder());
    other.LoadPlugin();
    other.Command("Download.NextGallery")->DoExecute();
    agent_.script.ExpectDialog(
        controller::DlgEditGalleryC::kTemplateId, [](platform::WindowHandle dialog) {
            dialog_input::Retype(dialog, controller::DlgEditGalleryC::kCategory, "Pets");
            dialog_input::Click(dialog, platform::IDOK);
        });
    other.Command("Download.EditGallery")->DoExecute();
    ASSERT_EQ(agent_.script.Pending(), 0u);

    DropDownGalleries();
    EXPECT_EQ(window_->GalleryItems(),
              (std::vector<std::string>{"Gallery: Cats", "Gallery: Dogs"}));

    // Right after that look, nothing has changed again.
    index_test::MakeGallery(&place_, {"Eels", {}, {}, {}, {"e.jpg"}});
    DropDownGalleries();
    EXPECT_EQ(window_->GalleryItems(),
              (std::vector<std::string>{"Gallery: Cats", "Gallery: Dogs"}));
}

}  // namespace

namespace {

TEST_F(GalleryListRefreshTest, SaveDescriptionFileSavesTheGalleryChosenInTheComboBox) {
    // Nothing shown: nothing to save, and nothing is asked.
    Command("Download.SaveDescriptionFile")->DoExecute();

    Command("Download.SelectGallery")->DoApply("Gallery: Cats");
    EXPECT_EQ(Command("Download.SelectGallery")->GetItemList()->selected, 0)
        << "the shown gallery is selected";
    const std::string path = scratch_.File("saved.xml");
    agent_.script.ExpectDialog(platform::kFileDialogTemplateId, [&](platform::WindowHandle dialog) {
        EXPECT_EQ(platform::GetDlgItemText(dialog, platform::kFileDialogNameEdit), "Cats.xml");
        platform::SetDlgItemText(dialog, platform::kFileDialogNameEdit, path);
        platform::PressKey(platform::GetDlgItem(dialog, platform::kFileDialogNameEdit),
                           platform::VK_RETURN);
    });
    Command("Download.SaveDescriptionFile")->DoExecute();
    EXPECT_NE(test_support::ReadFile(path).find("a.jpg"), std::string::npos);
}

}  // namespace
