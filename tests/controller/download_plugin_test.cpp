// The plug-in library as the toolbar host loads it: through the host's context in a browser
// window, with its commands bound by id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "controller/download_options.h"
#include "controller/option_registry.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"
#include "engine/util/protected_mode.h"
#include "engine/util/registry_values.h"
#include "host/band_context.h"
#include "host/command_api.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/page_loader.h"
#include "platform/browser/page_window.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_document.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/list_view.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window.h"
#include "tests/controller/plugin_browser.h"
#include "tests/controller/plugin_browser_fixture.h"
#include "tests/host/plugin_folder.h"
#include "tests/host/test_toolbar.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/http_test_server.h"

using controller::kProductKey;
using controller::ReadOptionText;
using controller::WriteOptionText;
using engine::FindDocumentElement;
using engine::GetWriteableDataFolder;
using engine::PageObjectC;
using engine::RegReadDword;
using engine::RegWriteDword;
using host::BandContextC;
using host::CommandI;
using host::IsHtmlResource;

namespace {

using browser_test::FixtureAddress;
using browser_test::IsComplete;
using browser_test::PumpUntil;
using platform::ComPtrC;

// The ids the host's layout binds, in this order. EveryCommandIsBoundAndUpdatedAtStart compares
// bound[i] with the i-th id, so the order here must match the binding order.
const std::vector<std::string> kCommandIds = {"Download.ToolBandCreated",
                                              "Download.Options",
                                              "Download.Home",
                                              "Download.About",
                                              "Download.Help",
                                              "Download.CreateLinks",
                                              "Download.Search",
                                              "Download.PreviousGallery",
                                              "Download.NextGallery",
                                              "Download.DeleteGallery",
                                              "Download.OpenGallery",
                                              "Download.PreviousFile",
                                              "Download.NextFile",
                                              "Download.DeleteFile",
                                              "Download.SelectGallery",
                                              "Download.Play",
                                              "Download.MessageWindow",
                                              "Download.FitPictureToWindow",
                                              "Download.EditGallery",
                                              "Download.ChangeSecurityLevel",
                                              "Download.ShowInformationPane",
                                              "Download.OpenStatusDialog",
                                              "Download.SaveDescriptionFile"};

// Has the agent answer for the life of the object.
class UiAgentScopeC {
public:
    explicit UiAgentScopeC(platform::UiAgentI* agent) { platform::SetUiAgent(agent); }
    ~UiAgentScopeC() { platform::SetUiAgent(nullptr); }
    // Copying is deleted so that only one object clears the agent when it is destroyed.
    UiAgentScopeC(const UiAgentScopeC&) = delete;
    UiAgentScopeC& operator=(const UiAgentScopeC&) = delete;
};

// Every test starts with plain.htm loaded and the plug-in not yet loaded. Tests call LoadPlugin
// themselves, so a test can write stored options before the plug-in reads them.
class DownloadPluginTest : public plugin_test::PluginBrowserTest {
protected:
    DownloadPluginTest() : PluginBrowserTest(kCommandIds) {}

    void SetUp() override {
        // Stops SetUp after a fatal failure in the base setup, so no page is loaded then.
        ASSERT_NO_FATAL_FAILURE(PluginBrowserTest::SetUp());
        Load(FixtureAddress("plain.htm"));
    }

    // Loads the plug-in the way the band does: the plug-in is the one library it loads.
    void LoadPlugin() {
        ASSERT_NO_FATAL_FAILURE(PluginBrowserTest::LoadPlugin());
        // The band must list exactly this one library and no other plug-in path.
        ASSERT_EQ(context_->GetPluginPaths(), std::vector<std::string>{plugin_});
    }

    // The page, once it has loaded.
    ComPtrC<platform::BrowserDocumentC> Load(const std::string& address) {
        PluginBrowserTest::Load(address);
        return Document(browser_.Get());
    }

    // Static, so that frame browsers can be asked as well as the fixture's own browser.
    static ComPtrC<platform::BrowserDocumentC> Document(platform::WebBrowserI* browser) {
        ComPtrC<platform::BrowserDocumentC> document;
        browser->GetDocument(&document);
        return document;
    }

    // The "fetchmere" property of a page's window: none when the window has no such name.
    static std::optional<platform::VariantC> Property(
        const ComPtrC<platform::BrowserDocumentC>& document) {
        // Looking the name up on the window tells whether the property exists at all. Only then is
        // it read, with a property get and no arguments. A value that exists with no dispatch
        // pointer is how the tests see a controller that has quit.
        platform::DISPID id = platform::DISPID_UNKNOWN;
        if (platform::Failed(document->GetWindow()->GetIDsOfNames("fetchmere", &id))) {
            return std::nullopt;
        }
        platform::DispParamsC none;
        platform::VariantC value;
        document->GetWindow()->Invoke(id, platform::DISPATCH_PROPERTYGET, &none, &value);
        return value;
    }

    // The page and the pages of its frames.
    static std::vector<ComPtrC<platform::BrowserDocumentC>> Pages(
        const ComPtrC<platform::BrowserDocumentC>& top) {
        // The top page comes first, then the document of each frame browser the top page lists.
        // Frames inside frames are not visited.
        std::vector<ComPtrC<platform::BrowserDocumentC>> pages = {top};
        for (const auto& frame : top->GetFrameBrowsers()) {
            pages.push_back(Document(frame.Get()));
        }
        return pages;
    }
};

TEST_F(DownloadPluginTest, EveryCommandIsBoundAndUpdatedAtStart) {
    LoadPlugin();
    // Only the binding is checked here: one bound command per id, and none of them null.
    ASSERT_EQ(windows_.bound.size(), kCommandIds.size());
    for (size_t i = 0; i < kCommandIds.size(); ++i) {
        EXPECT_NE(windows_.bound[i], nullptr) << kCommandIds[i];
    }
    // Nothing shown of a gallery and no gallery on disk: no gallery or file commands.
    for (const char* id :
         {"Download.PreviousGallery", "Download.NextGallery", "Download.DeleteGallery",
          "Download.OpenGallery", "Download.PreviousFile", "Download.NextFile",
          "Download.DeleteFile", "Download.EditGallery", "Download.SaveDescriptionFile"}) {
        EXPECT_FALSE(Bound(id)->IsSensitive()) << id;
    }
    // These stay available with no gallery shown or stored.
    for (const char* id :
         {"Download.Options", "Download.About", "Download.Play", "Download.ChangeSecurityLevel",
          "Download.SelectGallery", "Download.Search", "Download.ShowInformationPane",
          "Download.FitPictureToWindow", "Download.OpenStatusDialog"}) {
        EXPECT_TRUE(Bound(id)->IsSensitive()) << id;
    }
    // Play reads Download on an ordinary page. On a view page of the data folder it reads Start
    // Slideshow instead, as a later test shows.
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Download");
    EXPECT_EQ(Bound("Download.ShowInformationPane")->GetText(), "Show Information Pane");
    EXPECT_EQ(Bound("Download.FitPictureToWindow")->GetState(), 0);
}

TEST_F(DownloadPluginTest, TheTogglesAreStoredAndReadBackByTheNextWindow) {
    LoadPlugin();
    // Each press flips the toggle's state and writes it to the product key at once. Two presses of
    // FitPictureToWindow leave 0 both in the state and in the registry.
    Bound("Download.ShowInformationPane")->DoExecute();
    EXPECT_EQ(Bound("Download.ShowInformationPane")->GetState(), 1);
    EXPECT_EQ(Bound("Download.ShowInformationPane")->GetText(), "Hide Information Pane");
    Bound("Download.FitPictureToWindow")->DoExecute();
    Bound("Download.FitPictureToWindow")->DoExecute();
    EXPECT_EQ(Bound("Download.FitPictureToWindow")->GetState(), 0);
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "ShowInfo"), 1u);
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "FitToWindow"), 0u);

    // Unloading and clearing the bound list make the second LoadPlugin bind fresh commands, which
    // can show state 1 only by reading the stored value.
    context_->Unload();
    windows_.bound.clear();
    LoadPlugin();
    EXPECT_EQ(Bound("Download.ShowInformationPane")->GetState(), 1);
    EXPECT_EQ(Bound("Download.ShowInformationPane")->GetText(), "Hide Information Pane");
    EXPECT_EQ(Bound("Download.FitPictureToWindow")->GetState(), 0);
}

TEST_F(DownloadPluginTest, TheSecurityLevelCyclesThroughThePresets) {
    LoadPlugin();
    CommandI* security = Bound("Download.ChangeSecurityLevel");
    // Bitmaps of the presets high, medium, low.
    const std::map<int, int> next = {{220, 219}, {219, 221}, {221, 220}, {218, 221}};
    // A new user has no zone settings: the high preset, whose next is medium.
    const int first = security->GetBitmapId();
    ASSERT_EQ(first, 220);
    int bitmap = first;
    // Four presses from 220 expect 219, 221, 220 and 219 in turn. Each is looked up from the
    // bitmap shown before the press, so the cycle wraps round once.
    for (int press = 0; press < 4; ++press) {
        security->DoExecute();
        EXPECT_EQ(security->GetBitmapId(), next.at(bitmap)) << "press " << press;
        bitmap = security->GetBitmapId();
    }
}

TEST_F(DownloadPluginTest, ThePropertyIsOnEveryPageAndFrameAndGoesAtQuit) {
    LoadPlugin();
    // framed.htm gives three pages, the top and its two frames, and each must carry the property
    // with a dispatch object.
    const ComPtrC<platform::BrowserDocumentC> top = Load(FixtureAddress("framed.htm"));
    ASSERT_TRUE(top);
    const auto pages = Pages(top);
    ASSERT_EQ(pages.size(), 3u);
    for (const auto& page : pages) {
        const auto value = Property(page);
        ASSERT_TRUE(value.has_value()) << page->GetAddress();
        EXPECT_TRUE(value->GetDispatch()) << page->GetAddress();
    }

    // After Unload and reset, the documents still answer for the name, but its value must hold no
    // dispatch, so no page is left holding the controller's sink.
    context_->Unload();
    context_.reset();
    for (const auto& page : pages) {
        const auto value = Property(page);
        ASSERT_TRUE(value.has_value()) << page->GetAddress();
        EXPECT_FALSE(value->GetDispatch()) << page->GetAddress() << " keeps the sink";
    }
}

TEST_F(DownloadPluginTest, PageScriptCallsTheProperty) {
    // The address of the download that the page asks for never ends: a download started for it
    // would still run when the calls are done.
    test_support::HttpTestServerC server;
    test_support::HttpTestResponseC stalled = test_support::HttpTestResponseC::Ok("<html>");
    stalled.fault = test_support::HttpTestResponseC::Fault::kStalledBody;
    server.SetResponse("/x", stalled);
    ASSERT_TRUE(server.Start());
    // A download would first ask for its gallery: whatever asks is reported and backed out of.
    platform::ScriptedUiAgentC agent([](const std::string& problem) { ADD_FAILURE() << problem; });
    const UiAgentScopeC answering(&agent);
    LoadPlugin();
    ComPtrC<platform::BrowserDocumentC> page =
        Load(std::string("file://") + FM_FIXTURES_DIR + "/controller/calls.htm");
    ASSERT_TRUE(page);
    // Calls that are ignored, and a download that a web page may not start: each returns
    // nothing to the script.
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const PageObjectC<platform::HtmlElementC> link =
            FindDocumentElement(browser_.Get(), "call", i);
        ASSERT_TRUE(link);
        if (i == 4) {
            link->SetAttribute(
                "href", "javascript:Show(fetchmere('download:" + server.GetUrl("/x") + "'))");
        }
        // The title is cleared before each click, so a title left by the previous link cannot pass
        // the check.
        page->GetHtmlDocument()->SetTitle("");
        page->Click(*link);
        browser_test::PumpPending();
        EXPECT_EQ(page->GetHtmlDocument()->GetTitle(), "function:undefined");
    }
    // Play still reading Download means no download was started by any of the calls.
    EXPECT_EQ(Bound("Download.Play")->GetText().Str(), "Download") << "a download was started";
    // The message runs only when the check fails, that is when a request exists, so front() has an
    // element to read.
    EXPECT_TRUE(server.GetRequests().empty()) << server.GetRequests().front().path;
}

// The band lets go of its site before the browser quits: the controller quits while its Play
// control is still on the toolbar, and the library stays loaded until the band goes.
TEST_F(DownloadPluginTest, TheControllerQuitsBeforeItsToolbarGoes) {
    LoadPlugin();
    const ComPtrC<platform::BrowserDocumentC> page = Document(browser_.Get());
    // Before the release the page reaches a live controller, and the toolbar holds the one Play
    // control that the release must remove.
    ASSERT_TRUE(Property(page).has_value() && Property(page)->GetDispatch());
    host_test::TestToolBarC* toolbar = windows_.LastToolBar();
    ASSERT_EQ(toolbar->container.controls.size(), 1u) << "the Play control";

    // ReleaseToolBar empties the toolbar's controls once and quits the controller, yet the plug-in
    // path stays listed. Only Unload unloads the library.
    context_->ReleaseToolBar();
    EXPECT_EQ(toolbar->container.removeAllCalls, 1);
    EXPECT_FALSE(Property(page)->GetDispatch()) << "the controller quit";
    EXPECT_EQ(context_->GetPluginPaths(), std::vector<std::string>{plugin_});

    context_->Unload();
    EXPECT_FALSE(host_test::PluginFolderC::IsLoaded(plugin_));
}

TEST_F(DownloadPluginTest, OptionsCommandOpensThePluginsOptionsPage) {
    LoadPlugin();
    // Navigates the browser to options.htm among the plug-in's resources. The test pumps until the
    // load is complete before it reads the location.
    Bound("Download.Options")->DoExecute();
    EXPECT_TRUE(PumpUntil([&] { return IsComplete(browser_.Get()); }));
    EXPECT_TRUE(IsHtmlResource(plugin_.c_str(), "options.htm", Location().c_str())) << Location();
}

TEST_F(DownloadPluginTest, ResultPageActionsAreCancelledAndGoToNeedsTheResultsPage) {
    LoadPlugin();
    const std::string before = Location();
    // Both addresses are actions on found.htm among the plug-in's resources: OnReady, and GoTo
    // with a gallery address. Navigate2 itself returns S_OK, but the location afterwards must
    // still be the page from before, so each navigation is cancelled.
    for (const std::string& action :
         {"res://" + plugin_ + "/found.htm/OnReady",
          "res://" + plugin_ + "/found.htm/GoTo?" + FixtureAddress("gallery.xml")}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(browser_->Navigate2(action, 0, {}), platform::S_OK);
        browser_test::PumpPending();
        EXPECT_EQ(Location(), before);
    }
}

TEST_F(DownloadPluginTest, ABrowserWithoutEventsGetsNoController) {
    // A new context is made without LoadPlugin, and its band is given no browser. The band is
    // still created, but no plug-in is listed or loaded.
    context_ = std::make_unique<BandContextC>(&windows_, plugins_.Folder());
    ASSERT_NE(context_->CreateToolBand(nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(context_->GetPluginPaths().empty());
    EXPECT_FALSE(host_test::PluginFolderC::IsLoaded(plugin_));
}

}  // namespace

namespace {

// The options page as the plug-in opens and routes it; its folder chooser is the real one.
class DownloadPluginOptionsTest : public DownloadPluginTest {
protected:
    // The agent is installed after the base SetUp. The scratch pictures folder gets one subfolder,
    // chosen, for the folder chooser to pick.
    void SetUp() override {
        DownloadPluginTest::SetUp();
        platform::SetUiAgent(&agent_);
        std::filesystem::create_directories(scratch_.File("pictures/chosen"));
    }
    void TearDown() override {
        // Every dialog a test expected must have been shown before the agent is removed.
        EXPECT_EQ(agent_.Pending(), 0u);
        platform::SetUiAgent(nullptr);
        DownloadPluginTest::TearDown();
    }

    platform::HtmlElementC& Element(const std::string& name) {
        platform::HtmlElementC* element = FindDocumentElement(browser_.Get(), name, 0).Get();
        // A missing element is recorded as a failure that names it.
        EXPECT_NE(element, nullptr) << name;
        return *element;
    }
    // Clicks, waits until any navigation has finished and then runs pending work, so the next step
    // sees the page's reaction.
    void ClickAndSettle(const std::string& name) {
        Document(browser_.Get())->Click(Element(name));
        ASSERT_TRUE(PumpUntil([&] { return IsComplete(browser_.Get()); }));
        browser_test::PumpPending();
    }
    static std::string Stored(const std::string& name) {
        std::string text;
        EXPECT_TRUE(ReadOptionText(kProductKey, name, &text)) << name;
        return text;
    }

    platform::ScriptedUiAgentC agent_{[](const std::string& problem) { ADD_FAILURE() << problem; }};
};

TEST_F(DownloadPluginOptionsTest, TwoOptionsChangedOnThePageAreSavedToTheRegistry) {
    // The stored location is pictures/old, so the chooser opens in pictures, where chosen is the
    // only folder.
    ASSERT_TRUE(WriteOptionText(kProductKey, "GalleryLocation", scratch_.File("pictures/old")));
    LoadPlugin();
    const std::string before = Location();
    Bound("Download.Options")->DoExecute();
    ASSERT_TRUE(PumpUntil([&] { return IsComplete(browser_.Get()); }));
    ASSERT_TRUE(IsHtmlResource(plugin_.c_str(), "options.htm", Location().c_str()));

    // Browse opens the folder chooser in the gallery location's parent; a folder is picked.
    agent_.ExpectDialog(platform::kFileDialogTemplateId, [](platform::WindowHandle dialog) {
        EXPECT_EQ(platform::GetWindowText(dialog), "Choose folder");
        const platform::WindowHandle list =
            platform::GetDlgItem(platform::GetDlgItem(dialog, platform::kFileDialogFolderView),
                                 platform::kFileDialogListView);
        platform::ClickWindow(list, 4, 2);  // "chosen", the one folder
        platform::PumpPendingMessages();
        platform::ClickWindow(platform::GetDlgItem(dialog, platform::IDOK), 2, 2);
    });
    ClickAndSettle("BrowseGalleryLocation");
    // The slide interval is typed as text into the page's field, then OK sends both changes to be
    // stored.
    ASSERT_TRUE(Document(browser_.Get())->ChangeValue(Element("SlideInterval"), "4.5"));
    ClickAndSettle("OkButton");

    // The interval is stored as text with six decimals, so 4.5 becomes 4.500000. OK then returns
    // to the page that was shown before Options.
    EXPECT_EQ(Stored("SlideInterval"), "4.500000");
    EXPECT_EQ(Stored("GalleryLocation"), scratch_.File("pictures/chosen"));
    EXPECT_EQ(Location(), before) << "OK goes back to the page before";
}

}  // namespace

namespace {

TEST_F(DownloadPluginTest, AViewPageOfTheDataFolderOffersTheSlideshowUntilThePageIsLeft) {
    // main.htm is written into the product's folder under the writeable data folder. Loaded from
    // there, it counts as a view page: Play offers the slideshow until the browser leaves it for
    // plain.htm.
    const std::string data = GetWriteableDataFolder() + "/Tervik/Fetchmere";
    LoadPlugin();
    std::ofstream(data + "/main.htm") << "<html><body><p>view</p></body></html>";
    Load("file://" + data + "/main.htm");
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Start Slideshow");
    EXPECT_TRUE(Bound("Download.Play")->IsSensitive());
    EXPECT_FALSE(Bound("Download.PreviousGallery")->IsSensitive())
        << "no store galleries to step through from a view page";

    Load(FixtureAddress("plain.htm"));
    EXPECT_EQ(Bound("Download.Play")->GetText(), "Download");
}

}  // namespace

namespace {

TEST_F(DownloadPluginTest, APageThatKeptTheSinkOutlivesTheController) {
    LoadPlugin();
    ComPtrC<platform::BrowserDocumentC> page =
        Load(std::string("file://") + FM_FIXTURES_DIR + "/controller/keeps.htm");
    ASSERT_TRUE(page);
    // The keep link makes the page hold on to the sink, so the sink outlives the controller once
    // the context is unloaded and reset.
    page->Click(*FindDocumentElement(browser_.Get(), "keep", 0));
    browser_test::PumpPending();

    context_->Unload();
    context_.reset();
    // The sink no longer reaches the controller that is gone.
    page->Click(*FindDocumentElement(browser_.Get(), "call", 0));
    browser_test::PumpPending();
    // A call through the kept sink must give undefined, and must not reach the controller that is
    // gone.
    EXPECT_EQ(page->GetHtmlDocument()->GetTitle(), "undefined");
    page = nullptr;
    Load(FixtureAddress("plain.htm"));  // the page and its reference go
}

}  // namespace

namespace {

// With logging off, loading the plug-in creates no log in the gallery location. With EnableLogging
// set to 1 under the product key, the next load creates it there.
TEST_F(DownloadPluginTest, TheLogIsOpenedInTheGalleryLocationWhenLoggingIsOn) {
    const std::string location = scratch_.File("galleries");
    std::filesystem::create_directories(location);
    ASSERT_TRUE(WriteOptionText(kProductKey, "GalleryLocation", location));
    LoadPlugin();
    EXPECT_FALSE(std::filesystem::exists(location + "/Fetchmere.log"));
    context_->Unload();

    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "EnableLogging", 1));
    LoadPlugin();
    EXPECT_TRUE(std::filesystem::exists(location + "/Fetchmere.log"));
}

// The first window opens the log, and the test then appends one line to it. Building and unloading
// a second band must leave the file holding exactly that line, so the second window neither
// reopened it nor wrote to it.
TEST_F(DownloadPluginTest, ASecondWindowKeepsTheLogThatTheFirstOpened) {
    const std::string location = scratch_.File("galleries");
    std::filesystem::create_directories(location);
    ASSERT_TRUE(WriteOptionText(kProductKey, "GalleryLocation", location));
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "EnableLogging", 1));
    LoadPlugin();
    const std::string log = location + "/Fetchmere.log";
    ASSERT_TRUE(std::filesystem::exists(log));
    const std::string written = "a line of the first window\n";
    std::ofstream(log, std::ios::app) << written;

    // A second browser window of the process with its own toolbar.
    ComPtrC<platform::WebBrowserC> second = platform::WebBrowserC::Create();
    ASSERT_TRUE(second);
    // The second browser gets its own toolbar windows with the same layout ids, and a context on
    // the same plug-in folder.
    host_test::TestToolBarWindowsC secondWindows;
    secondWindows.layoutIds = kCommandIds;
    BandContextC secondContext(&secondWindows, plugins_.Folder());
    // The band must be built for the second browser. It is unloaded and its browser quit before
    // the log is read, so anything the second window wrote would already be in the file.
    EXPECT_NE(plugin_test::BuildToolBand(&secondContext, second.Get()), nullptr);
    secondContext.Unload();
    second->Quit();

    std::ifstream in(log, std::ios::binary);
    // Reads the whole file as bytes, so line ends are compared as written.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, written) << "the log was opened again";
}

// Loads the pages of a scheme from the test for as long as it lives; nothing leaves the machine.
class SchemeLoaderC {
public:
    // The loader lambda captures this, which is why copying is deleted: a copy would leave the
    // lambda writing to the original's asked list.
    explicit SchemeLoaderC(std::string scheme) : scheme_(std::move(scheme)) {
        platform::SetPageLoader(
            scheme_, [this](const std::string& address, platform::PageContentC* content) {
                asked.push_back(address);
                content->bytes = "<html><body>the product's site</body></html>";
                return true;
            });
    }
    // Setting an empty function removes the loader when the object is destroyed.
    ~SchemeLoaderC() { platform::SetPageLoader(scheme_, {}); }
    SchemeLoaderC(const SchemeLoaderC&) = delete;
    SchemeLoaderC& operator=(const SchemeLoaderC&) = delete;

    std::vector<std::string> asked;

private:
    std::string scheme_;
};

TEST_F(DownloadPluginTest, HomeAndHelpOpenTheProductsSiteInTheWindow) {
    SchemeLoaderC site("https");
    LoadPlugin();
    const struct {
        const char* command;
        const char* page;
    } cases[] = {
        {"Download.Home", "https://www.fetchmere.example/"},
        {"Download.Help", "https://www.fetchmere.example/help/contents.htm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case reloads plain.htm and clears asked first, so the location and the single
        // recorded request come from the command alone.
        Load(FixtureAddress("plain.htm"));
        site.asked.clear();
        ASSERT_TRUE(Bound(c.command)->IsSensitive());
        Bound(c.command)->DoExecute();
        EXPECT_TRUE(PumpUntil([&] { return IsComplete(browser_.Get()); }));
        EXPECT_EQ(Location(), c.page);
        EXPECT_EQ(site.asked, std::vector<std::string>{c.page});
    }
}

}  // namespace

namespace {

TEST_F(DownloadPluginTest, AGalleryOnDiskEnablesTheGalleryStepsButNoFileCommand) {
    const std::string location = scratch_.File("galleries");
    std::filesystem::create_directories(location + "/Cats");
    std::ofstream(location + "/Cats/cat.jpg") << "picture";
    // Cats.xml describes one downloaded file in the Cats folder, which makes Cats a gallery in the
    // stored location.
    std::ofstream(location + "/Cats/Cats.xml")
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
           "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\"Cats\" "
           "type=\"gallery\">\r\n"
           "<download startpage=\"http://h/\">\r\n<file name=\"cat.jpg\">\r\n"
           "<type>image/jpeg</type>\r\n<address>http://h/cat.jpg</address>\r\n"
           "</file>\r\n</download>\r\n</gallery>\r\n";
    ASSERT_TRUE(WriteOptionText(kProductKey, "GalleryLocation", location));
    LoadPlugin();
    // With a gallery on disk but none shown, the gallery steps are enabled, while the file
    // commands and open and delete gallery stay disabled.
    EXPECT_TRUE(Bound("Download.PreviousGallery")->IsSensitive());
    EXPECT_TRUE(Bound("Download.NextGallery")->IsSensitive());
    for (const char* id : {"Download.PreviousFile", "Download.NextFile", "Download.DeleteFile",
                           "Download.OpenGallery", "Download.DeleteGallery"}) {
        EXPECT_FALSE(Bound(id)->IsSensitive()) << id;
    }
}

}  // namespace
