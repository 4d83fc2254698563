// The plug-in's downloads in a browser window: a page downloaded from a loopback site through
// the Download Settings dialog, the limit of running downloads, stopping this window's
// download, description files shown in the browser that start their recorded download again,
// the keyboard shortcuts of the gallery view and the slideshow timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "controller/dlg_download_settings.h"
#include "controller/dlg_edit_gallery.h"
#include "controller/dlg_go_to_gallery.h"
#include "controller/download_options.h"
#include "controller/option_registry.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"
#include "engine/util/protected_mode.h"
#include "engine/util/registry_values.h"
#include "galleries/format/style_sheet_address.h"
#include "galleries/gallery/gallery.h"
#include "host/band_context.h"
#include "host/command_api.h"
#include "host/command_observer.h"
#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/browser/context_menu_extension.h"
#include "platform/browser/http_page_loader.h"
#include "platform/browser/page_loader.h"
#include "platform/browser/travel_log.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_document.h"
#include "platform/registry/registry.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/focus.h"
#include "platform/ui/rebar.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "tests/controller/dialog_input.h"
#include "tests/controller/plugin_browser.h"
#include "tests/controller/plugin_browser_fixture.h"
#include "tests/engine/http_crawl_fixture.h"
#include "tests/host/test_toolbar.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/platform/browser/save_to_gallery_entry.h"

using controller::kProductKey;
using controller::WriteOptionText;
using engine::CrawlOptionsC;
using engine::FindDocumentElement;
using engine::PageObjectC;
using engine::RegReadDword;
using engine::RegWriteDword;
using galleries::GalleryC;
using galleries::kNoToolbarPageAddress;
using host::BandContextC;
using host::CommandI;
using host::CommandObserverI;
using host::IsHtmlResource;

namespace {

namespace fs = std::filesystem;
using browser_test::PumpUntil;
using controller::DlgDownloadSettingsC;
using platform::ComPtrC;
using platform::kWithControl;
using platform::kWithShift;
using test_support::HttpTestResponseC;

const std::vector<std::string> kCommandIds = {
    "Download.Play",         "Download.MessageWindow", "Download.NextGallery",
    "Download.PreviousFile", "Download.NextFile",      "Download.ShowInformationPane"};

// Notes the threads on which a command tells its controls of a change.
class ThreadRecorderC final : public CommandObserverI {
public:
    void OnSensitiveChanged() override { Note(); }
    void OnBitmapChanged() override { Note(); }
    void OnToolTipChanged() override { Note(); }
    void OnTextChanged() override { Note(); }
    void OnSelectionChanged() override { Note(); }
    void OnStateChanged() override { Note(); }

    std::set<uint32_t> threads;

private:
    void Note() { threads.insert(platform::GetCurrentThreadId()); }
};

// Another browser window of the process, with the plug-in in its own toolbar.
class OtherWindowC {
public:
    explicit OtherWindowC(const std::string& pluginFolder)
        : browser_(platform::WebBrowserC::Create()) {
        windows_.layoutIds = kCommandIds;
        context_ = std::make_unique<BandContextC>(&windows_, pluginFolder);
        loaded_ = plugin_test::BuildToolBand(context_.get(), browser_.Get()) != nullptr;
    }
    ~OtherWindowC() {
        context_->Unload();
        browser_->Quit();
    }
    OtherWindowC(const OtherWindowC&) = delete;
    OtherWindowC& operator=(const OtherWindowC&) = delete;

    bool IsLoaded() const { return loaded_; }
    platform::WebBrowserC* GetBrowser() const { return browser_.Get(); }
    CommandI* Bound(const std::string& id) const { return plugin_test::BoundCommand(windows_, id); }

private:
    ComPtrC<platform::WebBrowserC> browser_;
    host_test::TestToolBarWindowsC windows_;
    std::unique_ptr<BandContextC> context_;
    bool loaded_ = false;
};

class DownloadControllerTest : public plugin_test::PluginBrowserTest {
protected:
    DownloadControllerTest() : PluginBrowserTest(kCommandIds) {}

    void SetUp() override {
        platform::InstallHttpPageLoader();
        platform::SetUiAgent(&agent_);
        server_ = engine::http_crawl_fixture::StartServer("127.0.0.1");
        ASSERT_TRUE(server_);
        fs::create_directories(location_);
        for (const auto& [name, value] :
             std::vector<std::pair<const char*, const char*>>{{"GalleryLocation", ""},
                                                              {"MinPictureSize", "0"},
                                                              {"MinPictureWidth", "0"},
                                                              {"MinPictureHeight", "0"},
                                                              {"SelectGallery", "0"},
                                                              {"ConfirmDelete", "0"},
                                                              {"DownSlide", "0"},
                                                              {"SlideInterval", "1000"}}) {
            ASSERT_TRUE(WriteOptionText(kProductKey, name, *value ? value : location_));
        }
        // Pictures that stall wait for the test, never for the requests' receive time-out.
        ASSERT_TRUE(WriteOptionText(kProductKey, "ReceiveTimeout",
                                    std::to_string(test_support::kWaitLimitMs / 1000)));
        PluginBrowserTest::SetUp();
    }

    void TearDown() override {
        server_->ReleaseStalled();
        if (helper_ != nullptr) {
            platform::DestroyWindow(helper_);
        }
        PluginBrowserTest::TearDown();
        platform::SetUiAgent(nullptr);
        for (const char* scheme : {"http", "https"}) {
            platform::SetPageLoader(scheme, {});
        }
        EXPECT_EQ(agent_.Pending(), 0u) << "a dialog that was expected did not open";
        EXPECT_TRUE(problems_.empty()) << problems_;
    }

    // A page that links two pictures; `stalled` keeps the pictures' bodies waiting.
    std::string ServeSite(bool stalled = false) {
        const std::vector<std::string> names = {"a.jpg", "b.jpg"};
        return ServePictures(
            "site", names,
            stalled ? std::set<std::string>(names.begin(), names.end()) : std::set<std::string>());
    }

    void SetOption(const char* name, const char* value) {
        ASSERT_TRUE(WriteOptionText(kProductKey, name, value));
    }

    std::string PlayText() const { return Bound("Download.Play")->GetText().Str(); }

    // Loads the plug-in and shows the first gallery's first file in the view, as Next Gallery
    // does.
    void ShowFirstGallery() {
        ASSERT_NO_FATAL_FAILURE(LoadPlugin());
        Bound("Download.NextGallery")->DoExecute();
        Settle();
    }

    // A key pressed in the page window, as the user presses it there; whether the window took
    // it.
    bool PressInPage(uint32_t key, uint32_t modifiers = 0) {
        const bool taken = platform::PressKey(PageWindow(), key, modifiers);
        Settle();
        return taken;
    }

    // Loads the plug-in and the site with its pictures stalled, and starts the site's download
    // with Play; returns once `requests` requests of the download have reached the server.
    void StartStalledDownload(size_t requests) {
        ASSERT_NO_FATAL_FAILURE(LoadPlugin());
        Load(ServeSite(true));
        ExpectSettings(true);
        Bound("Download.Play")->DoExecute();
        ASSERT_TRUE(server_->WaitForRequests(requests, test_support::kWaitLimitMs));
    }

    // The Download Settings dialog, answered with Download or Cancel.
    void ExpectSettings(bool download) {
        agent_.ExpectDialog(
            DlgDownloadSettingsC::kTemplateId, [download](platform::WindowHandle dialog) {
                dialog_input::Click(dialog, download ? platform::IDOK : platform::IDCANCEL);
            });
    }

    // The files of the gallery location, by their names, once `count` of them are there.
    std::vector<std::string> StoredPictures(size_t count) {
        std::vector<std::string> names;
        PumpUntil([&] {
            names.clear();
            for (const auto& entry : fs::recursive_directory_iterator(location_)) {
                if (entry.path().extension() == ".jpg") {
                    names.push_back(entry.path().parent_path().filename().string() + "/" +
                                    entry.path().filename().string());
                }
            }
            return names.size() >= count;
        });
        std::sort(names.begin(), names.end());
        return names;
    }

    // A description of a recorded download of `startPage` into the gallery "Cats", as a gallery
    // saves it but without its style sheet, which lies on the maker's site.
    std::string RecordedDownload(const std::string& startPage) {
        const std::string source = scratch_.File("source");
        fs::create_directories(source);
        GalleryC gallery(nullptr);
        EXPECT_TRUE(gallery.CreateFolder(source, "Cats"));
        CrawlOptionsC options;
        options.maxDepth = 2;
        options.enabledTypes.SetFromString("jpg");
        gallery.AddDownload(startPage.c_str(), &options);
        const std::string path = source + "/cats-download.xml";
        EXPECT_TRUE(gallery.SaveDownloadDescription(path));
        std::ifstream in(path);
        std::string text;
        for (std::string line; std::getline(in, line);) {
            if (line.find("xml-stylesheet") == std::string::npos) {
                text += line + "\n";
            }
        }
        return text;
    }

    std::string WriteDescription(const std::string& text) {
        const std::string path = scratch_.File("shown/cats.xml");
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
        return "file://" + path;
    }

    // What the description's style sheet does in a browser: it leads to the maker's page.
    void FollowStyleSheet() {
        ASSERT_EQ(browser_->Navigate2(kNoToolbarPageAddress, 0, {}), platform::S_OK);
        Settle();
    }

    std::vector<std::string> TravelAddresses() const {
        platform::TravelLogC* log = nullptr;
        std::vector<std::string> addresses;
        if (platform::Succeeded(browser_->GetTravelLog(&log)) && log != nullptr) {
            for (const platform::TravelEntryC& entry : log->GetEntries()) {
                addresses.push_back(entry.address);
            }
        }
        return addresses;
    }

    // The browser's context-menu entry "Save To Gallery", the host's page, as registered.
    static void RegisterSaveToGallery() {
        browser_test::WriteSaveToGalleryEntry(std::string("res://") + FM_HOSTREL +
                                              "/DownloadToGallery.htm");
    }

    // Runs `action` when this thread next handles its messages (as a wait that pumps does).
    void PostAction(std::function<void()> action) {
        if (helper_ == nullptr) {
            platform::WindowParamsC params;
            params.className = "Static";
            helper_ = platform::CreateWindow(params);
            platform::SetWindowProc(helper_,
                                    [this](platform::WindowHandle window, uint32_t message,
                                           uintptr_t wParam, intptr_t lParam) -> intptr_t {
                                        if (message != platform::WM_APP) {
                                            return platform::DefWindowProc(window, message, wParam,
                                                                           lParam);
                                        }
                                        std::vector<std::function<void()>> actions;
                                        actions.swap(actions_);
                                        for (const auto& run : actions) {
                                            run();
                                        }
                                        return 0;
                                    });
        }
        actions_.push_back(std::move(action));
        ASSERT_TRUE(platform::PostMessage(helper_, platform::WM_APP, 0, 0));
    }

    // A page of `folder` that links the pictures `names`; `stalled` pictures keep their bodies
    // waiting.
    std::string ServePictures(const std::string& folder, const std::vector<std::string>& names,
                              const std::set<std::string>& stalled = {}) {
        std::string links;
        for (const std::string& name : names) {
            HttpTestResponseC picture =
                HttpTestResponseC::Ok(engine::http_crawl_fixture::Jpeg(120, 90), "image/jpeg");
            if (stalled.contains(name)) {
                picture.fault = HttpTestResponseC::Fault::kStalledBody;
            }
            server_->SetResponse("/" + folder + "/" + name, picture);
            links += "<a id=\"" + name + "\" href=\"" + name + "\">" + name + "</a>";
        }
        server_->SetResponse("/" + folder + "/index.html",
                             HttpTestResponseC::Ok("<html><body>" + links + "</body></html>"));
        return server_->GetUrl("/" + folder + "/index.html");
    }

    // The host's "Save To Gallery" page hands the link of the shown page to the plug-in.
    void SaveLinkToGallery(const std::string& id) {
        const PageObjectC<platform::HtmlElementC> link =
            FindDocumentElement(browser_.Get(), id.c_str(), 0);
        ASSERT_TRUE(link);
        ASSERT_EQ(platform::RunContextMenuExtension(*browser_, *link,
                                                    platform::ReadContextMenuExtensions().front()),
                  platform::S_OK);
    }

    // The Download Manager window's text of downloaded files; none while the window is not open.
    static platform::WindowHandle DownloadedText() {
        constexpr uint32_t kDownloadedText = 5143;
        for (const platform::WindowHandle window : platform::GetChildWindows(nullptr)) {
            if (const platform::WindowHandle text = platform::GetDlgItem(window, kDownloadedText)) {
                return text;
            }
        }
        return nullptr;
    }

    // The Download Manager window's count of downloaded files, once the window is open.
    static std::string DownloadedStatistic() {
        const platform::WindowHandle text = DownloadedText();
        return text != nullptr ? platform::GetWindowText(text) : std::string();
    }

    // The URL cache in a scratch folder of its own, and no proxy.
    engine::http_crawl_fixture::CrawlEnvC env_;
    std::unique_ptr<test_support::HttpTestServerC> server_;
    std::string problems_;
    platform::WindowHandle helper_ = nullptr;
    std::vector<std::function<void()>> actions_;
    platform::ScriptedUiAgentC agent_{[this](const std::string& problem) { problems_ += problem; }};
};

TEST_F(DownloadControllerTest, PlayDownloadsThePageIntoAGalleryAndHearsItsEndOnTheWindowsThread) {
    SetOption("DownSlide", "1");
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "ResetStats", 1));
    LoadPlugin();
    Load(ServeSite());
    ThreadRecorderC recorder;
    Bound("Download.Play")->AttachObserver(&recorder);

    ExpectSettings(true);
    Bound("Download.Play")->DoExecute();
    EXPECT_EQ(PlayText(), "Stop Download");
    // The window's download runs with the slideshow: when it ends, the slideshow goes on.
    EXPECT_TRUE(PumpUntil([&] { return PlayText() == "Stop Slideshow"; })) << PlayText();
    Bound("Download.Play")->DetachObserver(&recorder);

    EXPECT_EQ(StoredPictures(2).size(), 2u);
    EXPECT_EQ(recorder.threads, std::set<uint32_t>{platform::GetCurrentThreadId()})
        << "the job's end reached the toolbar from another thread";
    // The dialog's boxes were left as they were shown and are written back.
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "ResetStats"), 1u);
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "OpenDownloadManager"), 0u);
}

TEST_F(DownloadControllerTest, ACancelledDialogStartsNothing) {
    LoadPlugin();
    Load(ServeSite());
    ExpectSettings(false);
    Bound("Download.Play")->DoExecute();
    browser_test::PumpPending();
    EXPECT_EQ(PlayText(), "Download");
    EXPECT_TRUE(server_->GetRequests().size() == 1u) << "only the page itself was fetched";
}

TEST_F(DownloadControllerTest, ANinthDownloadStartsButNoTenth) {
    LoadPlugin();
    Load(ServeSite(true));
    CommandI* play = Bound("Download.Play");
    for (int started = 0; started < 9; ++started) {
        SCOPED_TRACE(started);
        // The button is off from eight on; a keyboard or script start is held back only by the
        // limit itself.
        EXPECT_EQ(play->IsSensitive(), started < 8);
        ExpectSettings(true);
        play->Execute();
        EXPECT_EQ(agent_.Pending(), 0u);
    }
    // Nine run: the tenth is refused before anything is shown.
    play->Execute();
    EXPECT_EQ(agent_.Pending(), 0u);
    EXPECT_TRUE(problems_.empty()) << problems_;
    EXPECT_FALSE(play->IsSensitive());
}

TEST_F(DownloadControllerTest, StoppingEndsWhenAQuitIsAskedAndKeepsTheQuitForTheThreadsLoop) {
    SetOption("DownSlide", "1");
    StartStalledDownload(2);
    ASSERT_EQ(PlayText(), "Stop Download");

    // While the download is being stopped, something the window handles asks the thread to
    // quit.
    PostAction([] { platform::PostQuitMessage(3); });
    Bound("Download.Play")->DoExecute();
    EXPECT_EQ(PlayText(), "Download") << "the window no longer counts the download as its own";

    // The quit request is still there for the thread's own loop.
    bool quit = false;
    platform::MessageC message;
    while (!quit && platform::PeekMessage(&message, true)) {
        if (message.message == platform::WM_QUIT) {
            quit = true;
            EXPECT_EQ(message.wParam, 3u);
        } else {
            platform::DispatchMessage(message);
        }
    }
    EXPECT_TRUE(quit);
}

TEST_F(DownloadControllerTest, PlayStopsTheWindowsDownloadAndReturnsOnceItHasEnded) {
    SetOption("DownSlide", "1");
    StartStalledDownload(2);
    ASSERT_EQ(PlayText(), "Stop Download");

    // The stalled pictures come while the stop waits: the crawl's end wakes it.
    PostAction([this] { server_->ReleaseStalled(); });
    Bound("Download.Play")->DoExecute();
    EXPECT_EQ(PlayText(), "Download");
    // Nothing runs any more: a new download may start.
    EXPECT_TRUE(Bound("Download.Play")->IsSensitive());
}

TEST_F(DownloadControllerTest, QuitStopsTheWindowsDownloadWhenTheSlideshowFollowsIt) {
    SetOption("DownSlide", "1");
    StartStalledDownload(2);
    bool released = false;
    PostAction([&] {
        released = true;
        server_->ReleaseStalled();
    });
    context_->Unload();
    context_.reset();
    // The window waited for its download, handling its messages meanwhile.
    EXPECT_TRUE(released);
}

TEST_F(DownloadControllerTest, ALocalDescriptionStartsItsRecordedDownloadAtTheStartPage) {
    LoadPlugin();
    const std::string start = ServeSite();
    const std::string description = WriteDescription(RecordedDownload(start));
    Load(description);
    FollowStyleSheet();
    EXPECT_EQ(Location(), start);
    // No dialog: the file is the user's own. The recorded options and gallery are used.
    EXPECT_EQ(StoredPictures(2), (std::vector<std::string>{"Cats/a.jpg", "Cats/b.jpg"}));
    // Back does not return to the description, which would start it again.
    const std::vector<std::string> travel = TravelAddresses();
    EXPECT_EQ(std::count(travel.begin(), travel.end(), description), 0) << travel.size();
}

TEST_F(DownloadControllerTest, ADescriptionFromTheWebStartsOnlyAfterTheSettingsDialog) {
    SetOption("DownSlide", "1");  // a download of this window shows on the Play button
    for (const bool download : {false, true}) {
        SCOPED_TRACE(download);
        LoadPlugin();
        const std::string start = ServeSite();
        server_->SetResponse("/shared/cats.xml",
                             HttpTestResponseC::Ok(RecordedDownload(start), "text/xml"));
        Load(server_->GetUrl("/shared/cats.xml"));
        ExpectSettings(download);
        FollowStyleSheet();
        EXPECT_EQ(Location(), start);
        EXPECT_EQ(agent_.Pending(), 0u) << "the dialog came first";
        if (download) {
            EXPECT_EQ(StoredPictures(2), (std::vector<std::string>{"Cats/a.jpg", "Cats/b.jpg"}));
        } else {
            EXPECT_EQ(PlayText(), "Download");
        }
        context_->Unload();
        context_.reset();
    }
}

// A web page's address may spell its scheme in capitals: its description is as much from the web,
// and the dialog comes first all the same.
TEST_F(DownloadControllerTest, ADescriptionFromTheWebAsksFirstWhateverTheCaseOfItsScheme) {
    SetOption("DownSlide", "1");  // a download of this window shows on the Play button
    LoadPlugin();
    const std::string start = ServeSite();
    server_->SetResponse("/shared/cats.xml",
                         HttpTestResponseC::Ok(RecordedDownload(start), "text/xml"));
    const std::string address = server_->GetUrl("/shared/cats.xml");
    ASSERT_EQ(address.rfind("http://", 0), 0u);
    Load("HTTP://" + address.substr(7));
    ExpectSettings(false);
    FollowStyleSheet();
    EXPECT_EQ(agent_.Pending(), 0u) << "the dialog came";
    browser_test::PumpPending();
    EXPECT_EQ(PlayText(), "Download") << "nothing started";
}

TEST_F(DownloadControllerTest, OnlyTheRecordedStartPageStartsTheDownload) {
    SetOption("DownSlide", "1");  // a download of this window shows on the Play button
    LoadPlugin();
    ServeSite();
    server_->SetResponse("/site/start.html", HttpTestResponseC::Ok("<html><body></body></html>"));
    Load(WriteDescription(RecordedDownload(server_->GetUrl("/site/start.html"))));
    // The description sends the browser to its start page, but the user goes elsewhere first.
    const std::string elsewhere = server_->GetUrl("/site/index.html");
    ASSERT_EQ(browser_->Navigate2(kNoToolbarPageAddress, 0, {}), platform::S_OK);
    PostAction([&] { browser_->Navigate2(elsewhere, 0, {}); });
    Settle();
    EXPECT_EQ(Location(), elsewhere);
    browser_test::PumpPending();
    EXPECT_EQ(PlayText(), "Download") << "nothing started";
    for (const auto& request : server_->GetRequests()) {
        EXPECT_EQ(request.path.find(".jpg"), std::string::npos) << request.path;
    }
}

TEST_F(DownloadControllerTest, AStartPageThatIsNoWebPageIsNotVisited) {
    SetOption("DownSlide", "1");
    // The maker's page, as any web page, loads here from a page of the test.
    platform::SetPageLoader("http", [](const std::string&, platform::PageContentC* content) {
        content->bytes = "<html><body><p>maker</p></body></html>";
        return true;
    });
    LoadPlugin();
    const std::string local = "file://" + scratch_.Write("local.htm", "<html></html>");
    Load(WriteDescription(RecordedDownload(local)));
    FollowStyleSheet();
    EXPECT_EQ(Location(), kNoToolbarPageAddress);
    EXPECT_EQ(PlayText(), "Download");
}

TEST_F(DownloadControllerTest, KeysInTheViewPageReachTheGalleryActions) {
    MakeGallery("Cats", {"a.jpg", "b.jpg", "c.jpg"});
    MakeGallery("Dogs", {"d.jpg", "e.jpg"});
    ShowFirstGallery();
    ASSERT_EQ(ShownFile(), "a.jpg");

    const struct {
        uint32_t key;
        uint32_t modifiers;
        const char* shown;
        const char* play;
    } presses[] = {
        {platform::VK_RIGHT, 0, "b.jpg", "Start Slideshow"},
        {platform::VK_LEFT, 0, "a.jpg", "Start Slideshow"},
        {platform::VK_RIGHT, kWithControl, "d.jpg", "Start Slideshow"},
        {platform::VK_LEFT, kWithControl, "a.jpg", "Start Slideshow"},
        {platform::VK_RIGHT, kWithControl | kWithShift, "d.jpg", "Start Slideshow"},
        {platform::VK_LEFT, kWithControl | kWithShift, "a.jpg", "Start Slideshow"},
        {platform::VK_RIGHT, kWithShift, "a.jpg", "Start Slideshow"},  // no shortcut
        {platform::VK_RETURN, 0, "a.jpg", "Stop Slideshow"},
        {platform::VK_RETURN, 0, "a.jpg", "Start Slideshow"},
        {platform::VK_DELETE, 0, "b.jpg", "Start Slideshow"},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(std::to_string(press.key) + "+" + std::to_string(press.modifiers));
        ASSERT_TRUE(PressInPage(press.key, press.modifiers));
        EXPECT_EQ(ShownFile(), press.shown);
        EXPECT_EQ(PlayText(), press.play);
    }
    EXPECT_FALSE(fs::exists(location_ + "/Cats/a.jpg")) << "Delete deleted the shown file";

    // Ctrl+Shift+I is the information pane's toggle.
    EXPECT_EQ(Bound("Download.ShowInformationPane")->GetState(), 0);
    PressInPage('I', kWithControl | kWithShift);
    EXPECT_EQ(Bound("Download.ShowInformationPane")->GetState(), 1);
}

TEST_F(DownloadControllerTest, KeysElsewhereOrWithAltAreNotTheViewsShortcuts) {
    MakeGallery("Cats", {"a.jpg", "b.jpg"});
    ShowFirstGallery();
    ASSERT_EQ(ShownFile(), "a.jpg");

    // The toolbar's own window has the keyboard.
    platform::PressKey(windows_.LastToolBar()->GetWnd(), platform::VK_RIGHT);
    Settle();
    EXPECT_EQ(ShownFile(), "a.jpg");
    // Alt+Right is the browser's Forward.
    platform::SetFocus(PageWindow());
    platform::PostMessage(PageWindow(), platform::WM_SYSKEYDOWN, platform::VK_RIGHT, 1 << 29);
    Settle();
    EXPECT_EQ(ShownFile(), "a.jpg");
    // Without the Keyboard option there is no hook.
    context_->Unload();
    context_.reset();
    SetOption("Keyboard", "0");
    ShowFirstGallery();
    PressInPage(platform::VK_RIGHT);
    EXPECT_EQ(ShownFile(), "a.jpg");
}

TEST_F(DownloadControllerTest, TheSlideshowStepsOnItsTimerAndStartsAgainFromTheLastFile) {
    SetOption("SlideInterval", "0.01");
    MakeGallery("Cats", {"a.jpg", "b.jpg", "c.jpg"});
    ShowFirstGallery();
    for (int press = 0; press < 2; ++press) {
        Bound("Download.NextFile")->DoExecute();
        Settle();
    }
    ASSERT_EQ(ShownFile(), "c.jpg");
    EXPECT_EQ(Bound("Download.MessageWindow")->GetText().Str(), "3/3");

    Bound("Download.Play")->DoExecute();
    EXPECT_EQ(PlayText(), "Stop Slideshow");
    // From the last file the show starts again at the first; without SlideRestart it stops
    // after the last.
    std::vector<std::string> shown;
    EXPECT_TRUE(PumpUntil([&] {
        const std::string file = ShownFile();
        if (!file.empty() && (shown.empty() || shown.back() != file)) {
            shown.push_back(file);
        }
        return PlayText() == "Start Slideshow";
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"c.jpg", "a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(Bound("Download.MessageWindow")->GetText().Str(), "3/3");
}

// Shows a command's text in an edit window, as the toolbar's message window does.
class TextMirrorC final : public CommandObserverI {
public:
    TextMirrorC(CommandI* command, platform::WindowHandle edit) : command_(command), edit_(edit) {}
    void OnSensitiveChanged() override {}
    void OnBitmapChanged() override {}
    void OnToolTipChanged() override {}
    void OnTextChanged() override { platform::SetWindowText(edit_, command_->GetText().Str()); }
    void OnSelectionChanged() override {}
    void OnStateChanged() override {}

private:
    CommandI* command_;
    platform::WindowHandle edit_;
};

TEST_F(DownloadControllerTest, TheFirstNavigationMovesTheToolbarsBandToARowOfItsOwnOnce) {
    // The browser's rebar holds another band, then the toolbar's, whose message window is an
    // edit that shows the MessageWindow command's text.
    const platform::WindowHandle rebar = browser_->GetRebarWindow();
    ASSERT_NE(rebar, nullptr);
    std::vector<platform::WindowHandle> edits;
    for (const char* text : {"address", ""}) {
        platform::WindowParamsC holder;
        holder.className = "Static";
        holder.style = platform::WS_CHILD;
        holder.parent = rebar;
        const platform::WindowHandle child = platform::CreateWindow(holder);
        platform::WindowParamsC edit;
        edit.className = "Edit";
        edit.text = text;
        edit.style = platform::WS_CHILD;
        edit.parent = child;
        edits.push_back(platform::CreateWindow(edit));
        platform::RebarBandInfoC band;
        band.mask = platform::RBBIM_CHILD | platform::RBBIM_STYLE;
        band.child = child;
        ASSERT_NE(platform::SendMessage(rebar, platform::RB_INSERTBAND, static_cast<uintptr_t>(-1),
                                        reinterpret_cast<intptr_t>(&band)),
                  0);
    }
    LoadPlugin();
    TextMirrorC mirror(Bound("Download.MessageWindow"), edits.back());
    Bound("Download.MessageWindow")->AttachObserver(&mirror);
    const auto styles = [&] {
        std::vector<bool> breaks;
        for (int index = 0; index < 2; ++index) {
            platform::RebarBandInfoC band;
            band.mask = platform::RBBIM_STYLE;
            platform::SendMessage(rebar, platform::RB_GETBANDINFO, index,
                                  reinterpret_cast<intptr_t>(&band));
            breaks.push_back((band.style & platform::RBBS_BREAK) != 0);
        }
        return breaks;
    };

    Load(ServeSite());
    EXPECT_EQ(styles(), (std::vector<bool>{false, true}));
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "ToolbarMoved"), 1u);
    EXPECT_EQ(platform::GetWindowText(edits.back()), "") << "the sentinel is gone";

    // Never again for this user, also not in a new window's toolbar.
    platform::RebarBandInfoC plain;
    plain.mask = platform::RBBIM_STYLE;
    platform::SendMessage(rebar, platform::RB_SETBANDINFO, 1, reinterpret_cast<intptr_t>(&plain));
    Bound("Download.MessageWindow")->DetachObserver(&mirror);
    context_->Unload();
    context_.reset();
    LoadPlugin();
    Bound("Download.MessageWindow")->AttachObserver(&mirror);
    Load(ServeSite());
    EXPECT_EQ(styles(), (std::vector<bool>{false, false}));
    Bound("Download.MessageWindow")->DetachObserver(&mirror);
}

TEST_F(DownloadControllerTest, CtrlEnterShowsTheGalleryChosenInGoToGallery) {
    MakeGallery("Cats", {"a.jpg"});
    MakeGallery("Dogs", {"d.jpg", "e.jpg"});
    ShowFirstGallery();
    ASSERT_EQ(ShownFile(), "a.jpg");
    agent_.ExpectDialog(
        controller::DlgGoToGalleryC::kTemplateId, [](platform::WindowHandle dialog) {
            platform::ComboBoxC list(
                dialog_input::Item(dialog, controller::DlgGoToGalleryC::kGalleryCombo));
            list.SetCurSel(list.FindStringExact(-1, "Dogs"));
            dialog_input::Click(dialog, platform::IDOK);
        });
    PressInPage(platform::VK_RETURN, kWithControl);
    EXPECT_EQ(ShownFile(), "d.jpg");
    EXPECT_EQ(PlayText(), "Start Slideshow") << "Ctrl+Enter is not Play";
}

TEST_F(DownloadControllerTest, ALinkSavedToTheGalleryIsFetchedByItselfIntoTheWindowsSlideshow) {
    SetOption("DownSlide", "1");
    // The settings' limits would refuse the picture: a single link is fetched whatever they say.
    SetOption("MinPictureWidth", "1000");
    SetOption("MaxLinkDist", "0");
    RegisterSaveToGallery();
    LoadPlugin();
    Load(ServeSite());
    const PageObjectC<platform::HtmlElementC> link =
        FindDocumentElement(browser_.Get(), "a.jpg", 0);
    ASSERT_TRUE(link);
    ASSERT_EQ(platform::RunContextMenuExtension(*browser_, *link,
                                                platform::ReadContextMenuExtensions().front()),
              platform::S_OK);
    EXPECT_EQ(PlayText(), "Stop Download");
    // The window's slideshow follows the download and goes on when it has ended.
    EXPECT_TRUE(PumpUntil([&] { return PlayText() == "Stop Slideshow"; })) << PlayText();
    const std::vector<std::string> stored = StoredPictures(1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored.front().ends_with("/a.jpg")) << stored.front();
}

TEST_F(DownloadControllerTest, AGallerysOwnDescriptionOpensTheGalleryInTheView) {
    MakeGallery("Cats", {"a.jpg", "b.jpg"});
    LoadPlugin();
    const std::string description = "file://" + location_ + "/Cats/Cats.xml";
    Load(description);
    FollowStyleSheet();
    EXPECT_EQ(ShownFile(), "a.jpg");
    EXPECT_EQ(PlayText(), "Start Slideshow");
    EXPECT_TRUE(Bound("Download.NextFile")->IsSensitive());
    const std::vector<std::string> travel = TravelAddresses();
    EXPECT_EQ(std::count(travel.begin(), travel.end(), description), 0) << travel.size();
}

TEST_F(DownloadControllerTest, ADescriptionThatLedNowhereLeavesTheNextPageAlone) {
    MakeGallery("Cats", {"a.jpg"});
    SetOption("DownSlide", "1");
    LoadPlugin();
    for (const std::string& description :
         {"file://" + location_ + "/Cats/Cats.xml",
          WriteDescription(RecordedDownload(server_->GetUrl("/site/index.html")))}) {
        SCOPED_TRACE(description);
        Load(description);
        // The style sheet could not lead the browser on; the user goes to a page.
        const std::string page = ServeSite();
        Load(page);
        EXPECT_EQ(Location(), page);
        EXPECT_EQ(PlayText(), "Download") << "nothing started, no view shown";
    }
}

TEST_F(DownloadControllerTest, AFileListIsFetchedAtOnce) {
    SetOption("DownSlide", "1");
    LoadPlugin();
    ServeSite();
    std::string files;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        files += std::string("<file name=\"") + name +
                 "\">\r\n<type>image/jpeg</type>\r\n<address>" +
                 server_->GetUrl(std::string("/site/") + name) + "</address>\r\n</file>\r\n";
    }
    const std::string description = WriteDescription(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\"Cats\" "
        "type=\"filelist\">\r\n"
        "<download>\r\n" +
        files + "</download>\r\n</gallery>\r\n");
    Load(description);
    FollowStyleSheet();
    EXPECT_EQ(Location(), description) << "the maker's page is not visited";
    // Two small files may be in before this is read: the slideshow then runs on alone.
    const std::string play = PlayText();
    EXPECT_TRUE(play == "Stop Download" || play == "Stop Slideshow") << play;
    EXPECT_EQ(StoredPictures(2), (std::vector<std::string>{"Cats/a.jpg", "Cats/b.jpg"}));
}

TEST_F(DownloadControllerTest, ResetStatsResetsTheStatisticsAtEveryStartFromThePageNeverForALink) {
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "OpenDownloadManager", 1));
    RegisterSaveToGallery();
    LoadPlugin();
    const auto expectDownloaded = [this](const std::string& shown) {
        EXPECT_TRUE(PumpUntil([&] { return DownloadedStatistic() == shown; }))
            << DownloadedStatistic() << " instead of " << shown;
    };
    // Without "ResetStats" the statistics add up: three files from the first page.
    Load(ServePictures("one", {"a.jpg", "b.jpg", "c.jpg"}));
    ExpectSettings(true);
    Bound("Download.Play")->DoExecute();
    expectDownloaded("3 files downloaded successfully.");

    // With it, a start from the page without the dialog (a recorded download repeated) counts
    // from nothing: two of its files come, the third keeps the download waiting.
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "ResetStats", 1));
    const std::string two = ServePictures("two", {"x.jpg", "y.jpg", "z.jpg"}, {"z.jpg"});
    Load(WriteDescription(RecordedDownload(two)));
    FollowStyleSheet();
    ASSERT_EQ(Location(), two);
    expectDownloaded("2 files downloaded successfully.");

    // A single link adds to them.
    SaveLinkToGallery("x.jpg");
    expectDownloaded("3 files downloaded successfully.");

    // A start through the dialog counts from nothing again.
    Load(ServePictures("three", {"p.jpg", "q.jpg"}));
    ExpectSettings(true);
    Bound("Download.Play")->DoExecute();
    expectDownloaded("2 files downloaded successfully.");
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "ResetStats"), 1u);
}

TEST_F(DownloadControllerTest, QuitLeavesTheDownloadsRunningWhenTheSlideshowDoesNotFollowThem) {
    // Another browser window of the process keeps the download manager in use.
    const OtherWindowC other(plugins_.Folder());
    ASSERT_TRUE(other.IsLoaded());

    // The page, the robots file and a picture.
    StartStalledDownload(3);
    // The pictures are held back until after the window has quit: Quit does not wait.
    context_->Unload();
    context_.reset();
    ASSERT_TRUE(StoredPictures(0).empty());

    // The download goes on and writes its gallery.
    ServeSite();
    server_->ReleaseStalled();
    EXPECT_EQ(StoredPictures(2).size(), 2u);
    // Its description lists both files.
    EXPECT_TRUE(PumpUntil([&] {
        for (const auto& entry : fs::recursive_directory_iterator(location_)) {
            if (entry.path().extension() == ".xml") {
                std::ifstream in(entry.path());
                const std::string text((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
                return text.find("a.jpg") != std::string::npos &&
                       text.find("b.jpg") != std::string::npos;
            }
        }
        return false;
    })) << "the gallery's description file";
}

TEST_F(DownloadControllerTest, CtrlShiftKeysGoToTheEndsAndPressTheViewsCommands) {
    MakeGallery("Cats", {"a.jpg"});
    MakeGallery("Dogs", {"d.jpg"});
    MakeGallery("Eels", {"e.jpg"});
    ShowFirstGallery();
    ASSERT_EQ(ShownFile(), "a.jpg");

    // The last and the first gallery, past the one between.
    ASSERT_TRUE(PressInPage(platform::VK_RIGHT, kWithControl | kWithShift));
    EXPECT_EQ(ShownFile(), "e.jpg");
    ASSERT_TRUE(PressInPage(platform::VK_LEFT, kWithControl | kWithShift));
    EXPECT_EQ(ShownFile(), "a.jpg");

    // Fit To Window, stored for the next window; the view stays.
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "FitToWindow"), 0u);
    ASSERT_TRUE(PressInPage('F', kWithControl | kWithShift));
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "FitToWindow"), 1u);
    EXPECT_EQ(ShownFile(), "a.jpg");
    // Ctrl+F without Shift is no shortcut.
    ASSERT_TRUE(PressInPage('F', kWithControl));
    EXPECT_EQ(RegReadDword(platform::HKEY_CURRENT_USER, kProductKey, "FitToWindow"), 1u);

    // Edit Gallery opens its dialog over the shown file's gallery.
    std::string edited;
    agent_.ExpectDialog(
        controller::DlgEditGalleryC::kTemplateId, [&edited](platform::WindowHandle dialog) {
            edited = platform::GetDlgItemText(dialog, controller::DlgEditGalleryC::kGalleryName);
            dialog_input::Click(dialog, platform::IDCANCEL);
        });
    ASSERT_TRUE(PressInPage('E', kWithControl | kWithShift));
    EXPECT_EQ(agent_.Pending(), 0u);
    EXPECT_EQ(edited, "Cats");

    // Search leaves the view for the search page.
    ASSERT_TRUE(PressInPage('S', kWithControl | kWithShift));
    EXPECT_TRUE(IsHtmlResource(plugin_.c_str(), "search.htm", Location().c_str())) << Location();
}

TEST_F(DownloadControllerTest, DeleteWithCtrlOrWithShiftDeletesTheShownGallery) {
    MakeGallery("Cats", {"a.jpg"});
    MakeGallery("Dogs", {"d.jpg"});
    MakeGallery("Eels", {"e.jpg"});
    ShowFirstGallery();
    ASSERT_EQ(ShownFile(), "a.jpg");
    const struct {
        uint32_t modifiers;
        const char* gone;  // none: every gallery stays
    } presses[] = {
        {kWithControl | kWithShift, nullptr},  // no shortcut
        {kWithControl, "Cats"},
        {kWithShift, "Dogs"},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.modifiers);
        const std::string shown = ShownFile();
        ASSERT_TRUE(PressInPage(platform::VK_DELETE, press.modifiers));
        if (press.gone == nullptr) {
            EXPECT_EQ(ShownFile(), shown);
        } else {
            EXPECT_FALSE(fs::exists(location_ + "/" + press.gone)) << press.gone;
        }
    }
    EXPECT_TRUE(fs::exists(location_ + "/Eels/e.jpg"));
}

TEST_F(DownloadControllerTest,
       PlayOpensTheDownloadManagerWhenAskedEvenAfterACancelWhileDownloading) {
    LoadPlugin();
    Load(ServeSite(true));
    CommandI* play = Bound("Download.Play");
    // Idle: a cancelled dialog starts nothing and opens nothing.
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "OpenDownloadManager", 1));
    ExpectSettings(false);
    play->DoExecute();
    ASSERT_EQ(agent_.Pending(), 0u);
    // A download of its own runs in the window, without the Download Manager.
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "OpenDownloadManager", 0));
    ExpectSettings(true);
    play->DoExecute();
    ASSERT_TRUE(server_->WaitForRequests(2, test_support::kWaitLimitMs));
    browser_test::PumpPending();
    EXPECT_EQ(DownloadedText(), nullptr);

    // Play offers another download; asked to, it opens the Download Manager whatever the answer.
    ASSERT_EQ(PlayText(), "Download");
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "OpenDownloadManager", 1));
    ExpectSettings(false);
    play->DoExecute();
    EXPECT_EQ(agent_.Pending(), 0u);
    EXPECT_TRUE(PumpUntil([] { return DownloadedText() != nullptr; }));
}

TEST_F(DownloadControllerTest,
       ALinkWhileTheWindowDownloadsStartsOnlyWhenTheSlideshowDoesNotFollow) {
    RegisterSaveToGallery();
    for (const bool downSlide : {true, false}) {
        SCOPED_TRACE(downSlide);
        SetOption("DownSlide", downSlide ? "1" : "0");
        // With it, a link's download asks for its gallery as it starts: a refused one asks
        // nothing.
        SetOption("SelectGallery", downSlide ? "1" : "0");
        const std::string folder = downSlide ? "on" : "off";
        const auto requestsOf = [&](const std::string& name) {
            size_t count = 0;
            for (const auto& request : server_->GetRequests()) {
                count += request.path == "/" + folder + "/" + name ? 1 : 0;
            }
            return count;
        };
        LoadPlugin();
        // The page's download keeps waiting for its picture.
        Load(ServePictures(folder, {"s.jpg"}, {"s.jpg"}));
        ExpectSettings(true);
        Bound("Download.Play")->DoExecute();
        ASSERT_TRUE(PumpUntil([&] { return requestsOf("s.jpg") == 1; }));

        // Meanwhile the page's link leads to a picture that the page's download does not know.
        const std::string linked = "/" + folder + "/m.jpg";
        server_->SetResponse(
            linked, HttpTestResponseC::Ok(engine::http_crawl_fixture::Jpeg(120, 90), "image/jpeg"));
        const PageObjectC<platform::HtmlElementC> link =
            FindDocumentElement(browser_.Get(), "s.jpg", 0);
        ASSERT_TRUE(link);
        link->SetAttribute("href", server_->GetUrl(linked));
        SaveLinkToGallery("s.jpg");
        browser_test::PumpPending();
        if (downSlide) {
            EXPECT_EQ(PlayText(), "Stop Download");
            // The window's one download is running: the link is refused. The window counts as
            // downloading until its last job has ended.
            server_->ReleaseStalled();
            EXPECT_TRUE(PumpUntil([&] { return PlayText() != "Stop Download"; })) << PlayText();
            EXPECT_EQ(requestsOf("m.jpg"), 0u);
        } else {
            // A second job fetches the link.
            EXPECT_EQ(StoredPictures(1), std::vector<std::string>{"off-index/m.jpg"});
            EXPECT_EQ(requestsOf("m.jpg"), 1u);
            server_->ReleaseStalled();
        }
        context_->Unload();
        context_.reset();
        if (downSlide) {
            // The window's download has ended: its gallery goes before the next round.
            fs::remove_all(location_);
            fs::create_directories(location_);
        }
    }
}

TEST_F(DownloadControllerTest, OnlyADescriptionWithALowerCaseExtensionAndARecordIsTakenOver) {
    SetOption("DownSlide", "1");  // a download of this window shows on the Play button
    // The maker's page, as any web page, loads here from a page of the test.
    platform::SetPageLoader("http", [](const std::string&, platform::PageContentC* content) {
        content->bytes = "<html><body><p>maker</p></body></html>";
        return true;
    });
    LoadPlugin();
    const std::string upperCase = scratch_.File("shown/CATS.XML");
    fs::create_directories(fs::path(upperCase).parent_path());
    std::ofstream(upperCase) << RecordedDownload("http://127.0.0.1:1/start.html");
    const std::string withoutRecord = WriteDescription(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\"Cats\" "
        "type=\"download\">\r\n</gallery>\r\n");
    for (const std::string& description : {"file://" + upperCase, withoutRecord}) {
        SCOPED_TRACE(description);
        Load(description);
        FollowStyleSheet();
        // The browser goes on to the maker's page, and nothing starts.
        EXPECT_EQ(Location(), kNoToolbarPageAddress);
        EXPECT_EQ(PlayText(), "Download");
    }
}

TEST_F(DownloadControllerTest, EightDownloadsTurnPlayOffInIdleWindowsButNotInASlideshow) {
    SetOption("SlideInterval", "1000");
    MakeGallery("Cats", {"a.jpg", "b.jpg"});
    const OtherWindowC other(plugins_.Folder());
    ASSERT_TRUE(other.IsLoaded());
    CommandI* otherPlay = other.Bound("Download.Play");
    other.Bound("Download.NextGallery")->DoExecute();
    otherPlay->DoExecute();
    ASSERT_EQ(otherPlay->GetText().Str(), "Stop Slideshow");

    LoadPlugin();
    Load(ServeSite(true));
    for (int started = 0; started < 8; ++started) {
        ExpectSettings(true);
        Bound("Download.Play")->Execute();
    }
    ASSERT_EQ(agent_.Pending(), 0u);
    EXPECT_FALSE(Bound("Download.Play")->IsSensitive()) << "this window, downloading";

    // The other window's commands are brought up to date: its slideshow can still be stopped.
    other.Bound("Download.ShowInformationPane")->DoExecute();
    EXPECT_EQ(otherPlay->GetText().Str(), "Stop Slideshow");
    EXPECT_TRUE(otherPlay->IsSensitive());
    // Once it has left the view it is idle: nothing more can start there.
    ASSERT_TRUE(
        plugin_test::Navigate(other.GetBrowser(), browser_test::FixtureAddress("plain.htm")));
    EXPECT_EQ(otherPlay->GetText().Str(), "Download");
    EXPECT_FALSE(otherPlay->IsSensitive());
}

}  // namespace
