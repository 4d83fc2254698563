/*
 * Drives the browser band IEHookC through its COM interfaces against a real test browser, stub
 * sites and the recording toolbar windows, and checks what each call leaves behind. The fixture
 * points the user and machine settings folders at a scratch folder, so every test starts with
 * empty settings. It also creates a browser whose window serves as the frame. A band gets its
 * browser, frame and toolbar only through SetSite with a TestSiteC, and loses them through
 * SetSite(nullptr). Plug-in lifetimes are read from the log the test plug-in writes, where each
 * instance appears as "create", "created", "quit", optionally "button removed", then "delete".
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "host/dlg_customize.h"
#include "host/ie_hook.h"
#include "host/ie_hook_ids.h"
#include "host/layout_document.h"
#include "host/server_exports.h"
#include "platform/base/key_state.h"
#include "platform/browser/browser_services.h"
#include "platform/browser/web_browser.h"
#include "platform/com/class_factory.h"
#include "platform/com/connection_point.h"
#include "platform/com/service_provider.h"
#include "platform/registry/scoped_key.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "tests/host/plugin_folder.h"
#include "tests/host/test_toolbar.h"

namespace host {

namespace {

using host_test::PluginFolderC;
using host_test::TestToolBarWindowsC;
using Lines = std::vector<std::string>;

// A browser without connection points: every operation fails.
class PlainBrowserC final : public platform::ComObjectC<platform::WebBrowserI> {
public:
    platform::HRESULT Navigate2(const std::string&, uint32_t, const std::string&) override {
        return platform::E_FAIL;
    }
    platform::HRESULT GoBack() override { return platform::E_FAIL; }
    platform::HRESULT GoForward() override { return platform::E_FAIL; }
    platform::HRESULT GetReadyState(platform::ReadyState*) override { return platform::E_FAIL; }
    platform::HRESULT GetLocationURL(std::string*) override { return platform::E_FAIL; }
    platform::HRESULT GetLocationName(std::string*) override { return platform::E_FAIL; }
    platform::HRESULT GetDocument(platform::ComPtrC<platform::BrowserDocumentC>*) override {
        return platform::E_FAIL;
    }
    platform::HRESULT GetTravelLog(platform::TravelLogC**) override { return platform::E_FAIL; }
    platform::HRESULT GetWindow(platform::WindowHandle*) override { return platform::E_FAIL; }
    platform::HRESULT SetClientSize(int32_t, int32_t) override { return platform::E_FAIL; }
    platform::HRESULT GetClientSize(int32_t*, int32_t*) override { return platform::E_FAIL; }
    platform::HRESULT SetVisible(bool) override { return platform::E_FAIL; }
    platform::HRESULT GetVisible(bool*) override { return platform::E_FAIL; }
    platform::HRESULT ShowBrowserBar(const std::string&, bool) override { return platform::E_FAIL; }
    platform::HRESULT Quit() override { return platform::E_FAIL; }
    platform::HRESULT GetIDsOfNames(const std::string&, platform::DISPID*) override {
        return platform::DISP_E_UNKNOWNNAME;
    }
    // Invoke accepts any call and does nothing; the stub offers only the browser interface, so a
    // band sited on it finds no event connection point.
    platform::HRESULT Invoke(platform::DISPID, uint16_t, platform::DispParamsC*,
                             platform::VariantC*) override {
        return platform::S_OK;
    }
};

// The browser's side of a band: its window (the rebar) and the browser as a service. Its
// answer for the focus interface can be made to fail.
class TestSiteC final
    : public platform::ComObjectC<platform::OleWindowI, platform::ServiceProviderI,
                                  platform::InputObjectSiteI> {
public:
    // Either argument may be null: a null window or a null browser makes a site the band must
    // refuse.
    TestSiteC(platform::WindowHandle window, platform::WebBrowserI* browser)
        : window_(window), browser_(browser) {}

    // Only the input-object-site query can be made to fail; it then clears the out pointer and
    // returns the chosen answer, and every other interface goes to the base class.
    platform::HRESULT QueryInterface(const platform::IID& iid, void** object) override {
        if (iid == platform::InputObjectSiteI::kIid && inputSiteAnswer != platform::S_OK) {
            *object = nullptr;
            return inputSiteAnswer;
        }
        return ComObjectC::QueryInterface(iid, object);
    }
    // A windowless site still writes the null handle but reports E_FAIL.
    platform::HRESULT GetWindow(platform::WindowHandle* window) override {
        *window = window_;
        return window_ != nullptr ? platform::S_OK : platform::E_FAIL;
    }
    platform::HRESULT ContextSensitiveHelp(bool) override { return platform::E_NOTIMPL; }
    // Only the web-browser-app service is answered, by passing the requested interface on to the
    // browser's own QueryInterface, so the band gets whichever browser interface it asks for.
    platform::HRESULT QueryService(const platform::GuidC& service, const platform::IID& iid,
                                   void** object) override {
        if (service != platform::SID_SWebBrowserApp || !browser_) {
            *object = nullptr;
            return platform::E_NOINTERFACE;
        }
        return browser_->QueryInterface(iid, object);
    }
    // Focus changes are accepted and ignored.
    platform::HRESULT OnFocusChangeIS(platform::UnknownI*, bool) override { return platform::S_OK; }

    // The cast goes through OleWindowI to pick one of the three UnknownI bases, since converting
    // straight to UnknownI would be ambiguous.
    platform::UnknownI* AsUnknown() { return static_cast<platform::OleWindowI*>(this); }

    // S_OK lets the input-object-site query reach the base class; any other value is returned for
    // that query instead.
    platform::HRESULT inputSiteAnswer = platform::S_OK;

private:
    platform::WindowHandle window_;
    // Held as a ComPtrC, so the site keeps a reference on the browser for as long as it lives.
    platform::ComPtrC<platform::WebBrowserI> browser_;
};

class IEHookTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so scratch_ exists before the two settings folders
    // are taken from it. The browser's window becomes frame_, the parent every site hands to the
    // band.
    IEHookTest()
        : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
          machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")),
          browser_(platform::WebBrowserC::Create()) {
        browser_->GetWindow(&frame_);
    }

    // Quitting the browser closes its window and fires its quit event to any band still connected.
    ~IEHookTest() override {
        if (browser_) {
            browser_->Quit();
        }
    }

    // All bands share the fixture's recording toolbar windows, whose LastToolBar is the toolbar
    // built most recently, and the plug-in folder.
    platform::ComPtrC<IEHookC> MakeBand() {
        return platform::MakeComObject<IEHookC>(&windows_, plugins_.Folder());
    }

    platform::ComPtrC<TestSiteC> MakeSite() {
        // A site for the fixture's browser and frame; a new one is made for each SetSite.
        return platform::MakeComObject<TestSiteC>(frame_, browser_.Get());
    }

    static std::string FirstRun() {
        platform::ScopedKeyC key;
        std::vector<uint8_t> data;
        uint32_t type = 0;
        if (platform::RegOpenKey(platform::HKEY_CURRENT_USER, BandContextC::kSettingsKey,
                                 key.Out()) != platform::ERROR_SUCCESS ||
            platform::RegQueryValue(key.Get(), "FirstRun", &type, &data) !=
                platform::ERROR_SUCCESS) {
            return "<none>";
        }
        // Drops the stored data's last byte, the string's terminator, so the stored "No" compares
        // equal to "No".
        return std::string(data.begin(), data.end() - 1);
    }

    // How many of the browser's event connections reach the band.
    static size_t BandConnections(platform::WebBrowserC* browser, IEHookC* band) {
        platform::ComPtrC<platform::ConnectionPointI> point;
        std::vector<platform::ConnectionDataC> connections;
        EXPECT_EQ(browser->FindConnectionPoint(platform::WebBrowserEventsI::kIid, &point),
                  platform::S_OK);
        EXPECT_EQ(point->EnumConnections(&connections), platform::S_OK);
        const auto self = platform::ComPtrC<IEHookC>(band).As<platform::UnknownI>();
        return static_cast<size_t>(
            std::count_if(connections.begin(), connections.end(),
                          [&](const platform::ConnectionDataC& connection) {
                              return connection.sink.As<platform::UnknownI>().Get() == self.Get();
                          }));
    }

    // Delivers the navigate-complete event straight through the band's Invoke, with an empty
    // parameter block, as the browser's event sink call would.
    static void NavigateComplete(IEHookC* band) {
        platform::DispParamsC params;
        EXPECT_EQ(band->Invoke(platform::DISPID_NAVIGATECOMPLETE2, platform::DISPATCH_METHOD,
                               &params, nullptr),
                  platform::S_OK);
    }

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
    PluginFolderC plugins_;
    TestToolBarWindowsC windows_;
    platform::ComPtrC<platform::WebBrowserC> browser_;
    platform::WindowHandle frame_ = nullptr;
};

TEST_F(IEHookTest, ASiteGivesTheBandItsBrowserFrameAndToolbar) {
    // The copied test plug-in is loaded for the band's toolbar when the band gets its site.
    const std::string plugin = plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    const auto band = MakeBand();
    // SetSite takes the browser from the site's service and the frame from its window, then builds
    // the toolbar inside the frame.
    ASSERT_EQ(band->SetSite(MakeSite()->AsUnknown()), platform::S_OK);

    EXPECT_EQ(band->GetContext().GetBrowser(), browser_.Get());
    EXPECT_EQ(band->GetContext().GetFrame(), frame_);
    platform::WindowHandle window = nullptr;
    EXPECT_EQ(band->GetWindow(&window), platform::S_OK);
    ASSERT_NE(window, nullptr);
    // The band's window is the new toolbar, placed in a "reflection" window whose parent is the
    // frame.
    EXPECT_EQ(window, windows_.LastToolBar()->GetWnd());
    EXPECT_EQ(platform::GetWindowText(platform::GetParent(window)), "reflection");
    EXPECT_EQ(platform::GetParent(platform::GetParent(window)), frame_);

    // The band reports focus only after UI activation.
    EXPECT_EQ(band->HasFocusIO(), platform::S_FALSE);
    platform::MessageC click;
    EXPECT_EQ(band->UIActivateIO(true, &click), platform::S_OK);
    EXPECT_EQ(band->HasFocusIO(), platform::S_OK);

    EXPECT_EQ(band->ShowDW(false), platform::S_OK);
    EXPECT_FALSE(platform::IsWindowVisible(window));

    // The browser's quit reaches the band through its events.
    browser_->Quit();
    // The quit event alone makes the plug-in quit and be deleted, and its library is unloaded,
    // while the band still has its site.
    EXPECT_EQ(plugins_.Log(), (Lines{"create", "created", "quit", "delete"}));
    EXPECT_FALSE(PluginFolderC::IsLoaded(plugin));

    // Losing the site destroys the toolbar window, but the context still points at the old
    // browser.
    EXPECT_EQ(band->SetSite(nullptr), platform::S_OK);
    EXPECT_FALSE(platform::IsWindow(window));
    EXPECT_EQ(band->GetContext().GetBrowser(), browser_.Get()) << "the context keeps its browser";
}

TEST_F(IEHookTest, TheFirstNavigationShowsTheBandOncePerUser) {
    const auto band = MakeBand();
    ASSERT_EQ(band->SetSite(MakeSite()->AsUnknown()), platform::S_OK);
    host_test::TestToolBarC* toolbar = windows_.LastToolBar();

    // The first navigation shows this band (by its class id text) on the toolbar and records "No"
    // as FirstRun.
    NavigateComplete(band.Get());
    EXPECT_EQ(toolbar->shownBands, Lines{kIEHookClassIdText});
    EXPECT_EQ(FirstRun(), "No");

    // With the settings key gone, the same band's next navigation still shows nothing more: its
    // toolbar keeps a single showing.
    ASSERT_EQ(platform::RegDeleteTree(platform::HKEY_CURRENT_USER, BandContextC::kSettingsKey),
              platform::ERROR_SUCCESS);
    NavigateComplete(band.Get());
    EXPECT_EQ(toolbar->shownBands.size(), 1u);

    // A second band has its own toolbar, and that toolbar records exactly one showing.
    const auto second = MakeBand();
    ASSERT_EQ(second->SetSite(MakeSite()->AsUnknown()), platform::S_OK);
    NavigateComplete(second.Get());
    EXPECT_EQ(windows_.LastToolBar()->shownBands.size(), 1u);
    second->SetSite(nullptr);
    band->SetSite(nullptr);
}

TEST_F(IEHookTest, ABandWithoutAToolbarShowsNothingAndKeepsTheFirstRun) {
    // The toolbar windows refuse to build, so the band goes without a toolbar while SetSite still
    // succeeds.
    windows_.buildSucceeds = false;
    const auto band = MakeBand();
    ASSERT_EQ(band->SetSite(MakeSite()->AsUnknown()), platform::S_OK);
    // Preset to a non-null handle, so the check proves GetWindow writes null.
    platform::WindowHandle window = reinterpret_cast<platform::WindowHandle>(1);
    band->GetWindow(&window);
    EXPECT_EQ(window, nullptr);

    // A navigation without a toolbar shows nothing and leaves FirstRun unwritten, so a later band
    // with a toolbar still gets its first showing.
    NavigateComplete(band.Get());
    EXPECT_EQ(FirstRun(), "<none>");
    EXPECT_EQ(band->HasFocusIO(), platform::S_FALSE);
    EXPECT_EQ(band->ShowDW(true), platform::S_OK);
    // A null parameter block is refused, unlike the empty block that NavigateComplete passes.
    EXPECT_EQ(band->Invoke(platform::DISPID_NAVIGATECOMPLETE2, 0, nullptr, nullptr),
              platform::E_INVALIDARG);
    band->SetSite(nullptr);
}

TEST_F(IEHookTest, SitesThatCannotServeFailWithoutAToolbar) {
    const auto band = MakeBand();
    // A site without a window, or without a browser, fails with E_FAIL before any toolbar is
    // built; clearing the site afterwards still succeeds.
    const auto windowless = platform::MakeComObject<TestSiteC>(nullptr, browser_.Get());
    EXPECT_EQ(band->SetSite(windowless->AsUnknown()), platform::E_FAIL);

    const auto browserless = platform::MakeComObject<TestSiteC>(frame_, nullptr);
    EXPECT_EQ(band->SetSite(browserless->AsUnknown()), platform::E_FAIL);
    EXPECT_EQ(windows_.LastToolBar(), nullptr);
    EXPECT_EQ(band->SetSite(nullptr), platform::S_OK);
}

TEST_F(IEHookTest, FailuresInSetSiteAreResultsAndTheSiteCanBeTakenAwayAfterThem) {
    const auto band = MakeBand();
    const auto failing = MakeSite();
    // SetSite turns the failing focus-interface query into its result rather than an exception.
    failing->inputSiteAnswer = platform::E_FAIL;
    platform::HRESULT result = platform::S_OK;
    EXPECT_NO_THROW(result = band->SetSite(failing->AsUnknown()));
    EXPECT_EQ(result, platform::E_FAIL);
    EXPECT_EQ(band->SetSite(nullptr), platform::S_OK);

    // The browser is recorded before its events are connected: SetSite returns E_POINTER, yet the
    // context already holds the plain browser, and no toolbar was built.
    const auto plain = platform::MakeComObject<PlainBrowserC>();
    const auto noEvents = platform::MakeComObject<TestSiteC>(frame_, plain.Get());
    EXPECT_EQ(band->SetSite(noEvents->AsUnknown()), platform::E_POINTER);
    EXPECT_EQ(band->GetContext().GetBrowser(), plain.Get());
    EXPECT_EQ(band->SetSite(nullptr), platform::S_OK);
    EXPECT_EQ(windows_.LastToolBar(), nullptr);
}

TEST_F(IEHookTest, ABandReleasedWithoutTheBrowsersQuitUnloadsItsPlugins) {
    const std::string plugin = plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    {
        auto band = MakeBand();
        ASSERT_EQ(band->SetSite(MakeSite()->AsUnknown()), platform::S_OK);
        // Losing the site makes the plug-in quit but leaves it loaded; the toolbar's container is
        // emptied once.
        ASSERT_EQ(band->SetSite(nullptr), platform::S_OK);
        EXPECT_EQ(plugins_.Log(), (Lines{"create", "created", "quit"}));
        EXPECT_TRUE(PluginFolderC::IsLoaded(plugin));
        EXPECT_EQ(windows_.LastToolBar()->container.removeAllCalls, 1);
    }
    // Releasing the last reference to the band deletes the plug-in instance and unloads its
    // library.
    EXPECT_EQ(plugins_.Log(), (Lines{"create", "created", "quit", "delete"}));
    EXPECT_FALSE(PluginFolderC::IsLoaded(plugin));
}

// A site given while the band has one: the first site's windows go and its browser's events
// no longer reach the band; the plug-ins quit with the toolbar they were given (still seeing
// their controls) and are made again for the new toolbar, never twice at a time.
TEST_F(IEHookTest, ASecondSiteTakesThePlaceOfTheFirstWhole) {
    // The variable makes the test plug-in add a button, so each plug-in instance shows up as one
    // control in its toolbar's container.
    const test_support::ScopedEnvC addButton("FM_TEST_PLUGIN_ADD_BUTTON", "1");
    const std::string plugin = plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    // A second real browser with its own frame, to take the place of the fixture's.
    const auto other = platform::WebBrowserC::Create();
    ASSERT_TRUE(other);
    platform::WindowHandle otherFrame = nullptr;
    other->GetWindow(&otherFrame);
    auto band = MakeBand();

    ASSERT_EQ(band->SetSite(MakeSite()->AsUnknown()), platform::S_OK);
    host_test::TestToolBarC* first = windows_.LastToolBar();
    ASSERT_NE(first, nullptr);
    const platform::WindowHandle firstWindow = first->GetWnd();
    // The first toolbar and its reflection parent are kept, to check that both windows are
    // destroyed by the change of site.
    const platform::WindowHandle firstReflection = platform::GetParent(firstWindow);
    EXPECT_EQ(first->container.controls.size(), 1u) << "the plug-in's button";
    // Before the change, the band is connected once to the first browser's events.
    EXPECT_EQ(BandConnections(browser_.Get(), band.Get()), 1u);

    const auto otherSite = platform::MakeComObject<TestSiteC>(otherFrame, other.Get());
    ASSERT_EQ(band->SetSite(otherSite->AsUnknown()), platform::S_OK);
    host_test::TestToolBarC* second = windows_.LastToolBar();
    ASSERT_NE(second, first);
    EXPECT_FALSE(platform::IsWindow(firstWindow));
    EXPECT_FALSE(platform::IsWindow(firstReflection));
    EXPECT_EQ(first->container.removeAllCalls, 1);
    EXPECT_EQ(BandConnections(browser_.Get(), band.Get()), 0u);
    EXPECT_EQ(BandConnections(other.Get(), band.Get()), 1u);
    EXPECT_EQ(band->GetContext().GetBrowser(), other.Get());
    platform::WindowHandle window = nullptr;
    band->GetWindow(&window);
    EXPECT_EQ(window, second->GetWnd());
    EXPECT_EQ(platform::GetParent(platform::GetParent(window)), otherFrame);
    // The old instance quits, removes its button and is deleted before the new one is created, so
    // only one instance lives at a time.
    EXPECT_EQ(plugins_.Log(), (Lines{"create", "created", "quit", "button removed", "delete",
                                     "create", "created"}));
    // The plug-in's path is listed once, not once per site.
    EXPECT_EQ(band->GetContext().GetPluginPaths(), Lines{plugin});
    EXPECT_EQ(second->container.controls.size(), 1u) << "the plug-in's button, made again";

    ASSERT_EQ(band->SetSite(nullptr), platform::S_OK);
    EXPECT_FALSE(platform::IsWindow(window));
    EXPECT_EQ(BandConnections(other.Get(), band.Get()), 0u);
    // 7 entries plus "quit" and "button removed" make 9: the instance still exists.
    EXPECT_EQ(plugins_.Log().size(), 9u);
    EXPECT_EQ(plugins_.Log().back(), "button removed");
    EXPECT_TRUE(PluginFolderC::IsLoaded(plugin)) << "letting go of the site unloads nothing";

    // Releasing the band deletes the instance and unloads the library.
    band.Reset();
    EXPECT_EQ(plugins_.Log().back(), "delete") << "the band went";
    EXPECT_FALSE(PluginFolderC::IsLoaded(plugin));
    // The fixture quits only its own browser, so the extra one is closed here.
    other->Quit();
}

// Plug-ins that quit with their toolbar when the band lost its site cannot serve the toolbar
// of a later site: they go before it is made, and the browser's quit unloads the new ones.
TEST_F(IEHookTest, PluginsOfAToolbarThatWentAreMadeAgainForTheNextSite) {
    const test_support::ScopedEnvC addButton("FM_TEST_PLUGIN_ADD_BUTTON", "1");
    const std::string plugin = plugins_.Add(FM_TEST_PLUGIN, "plugin.so");
    const auto band = MakeBand();
    ASSERT_EQ(band->SetSite(MakeSite()->AsUnknown()), platform::S_OK);
    ASSERT_EQ(band->SetSite(nullptr), platform::S_OK);
    // The instance that served the lost toolbar has quit and removed its button, but it still
    // exists.
    EXPECT_EQ(plugins_.Log(), (Lines{"create", "created", "quit", "button removed"}));

    // The new site deletes that instance before creating one for the new toolbar.
    ASSERT_EQ(band->SetSite(MakeSite()->AsUnknown()), platform::S_OK);
    EXPECT_EQ(plugins_.Log(), (Lines{"create", "created", "quit", "button removed", "delete",
                                     "create", "created"}));
    EXPECT_EQ(windows_.LastToolBar()->container.controls.size(), 1u);
    EXPECT_EQ(BandConnections(browser_.Get(), band.Get()), 1u);

    browser_->Quit();
    // 7 entries plus "quit", "button removed" and "delete" make 10.
    EXPECT_EQ(plugins_.Log().size(), 10u);
    EXPECT_EQ(plugins_.Log().back(), "delete");
    EXPECT_FALSE(PluginFolderC::IsLoaded(plugin));
    EXPECT_EQ(band->SetSite(nullptr), platform::S_OK);
}

// The host's commands serve the band's toolbar of the moment: Customize, confirmed after the
// band took another site, is owned by the frame the band has now and applies to its toolbar,
// never to one that went with an earlier site.
TEST_F(IEHookTest, CustomizeServesTheToolbarOfTheCurrentSite) {
    // A stored layout with a menu and one button is saved under the user's settings key, so
    // Customize has a layout to load and apply.
    const platform::XmlDocumentC stored = CreateLayoutDocument();
    ASSERT_TRUE(stored.LoadXml(
        "<toolband xmlns=\"urn:tervik:toolband\"><menu/><button caption=\"One\"/></toolband>"));
    ASSERT_TRUE(SaveStoredLayout(stored, platform::HKEY_CURRENT_USER, BandContextC::kSettingsKey,
                                 BandContextC::kStoredLayoutValue));
    std::vector<std::string> problems;
    // Every problem the scripted agent reports is collected; the test ends by expecting none.
    platform::ScriptedUiAgentC agent(
        [&](const std::string& problem) { problems.push_back(problem); });
    // Installing the agent routes each dialog to the handler registered for its template.
    platform::SetUiAgent(&agent);
    const auto other = platform::WebBrowserC::Create();
    ASSERT_TRUE(other);
    platform::WindowHandle otherFrame = nullptr;
    other->GetWindow(&otherFrame);
    const auto band = MakeBand();

    // A second site straight after the first; then no site, and a site again.
    const struct {
        bool noSiteFirst;  // the band's site is taken away before the step's is given
        // Browser and frame of the site given in this step.
        platform::WebBrowserI* browser;
        platform::WindowHandle frame;
    } steps[] = {
        {false, browser_.Get(), frame_},
        {false, other.Get(), otherFrame},
        {true, browser_.Get(), frame_},
    };
    // Each step gives its site, runs the layout command, and checks the dialog owner and the
    // toolbar the layout was applied to.
    for (const auto& step : steps) {
        if (step.noSiteFirst) {
            ASSERT_EQ(band->SetSite(nullptr), platform::S_OK);
        }
        const auto site = platform::MakeComObject<TestSiteC>(step.frame, step.browser);
        ASSERT_EQ(band->SetSite(site->AsUnknown()), platform::S_OK);
        host_test::TestToolBarC* toolbar = windows_.LastToolBar();
        platform::WindowHandle owner = nullptr;
        // The handler records the dialog's owner and confirms it with OK.
        agent.ExpectDialog(DlgCustomizeC::kTemplateId, [&owner](platform::WindowHandle dialog) {
            owner = platform::GetWindowOwner(dialog);
            platform::ClickWindow(platform::GetDlgItem(dialog, platform::IDOK));
        });
        // Cleared so that only this step's application is counted.
        windows_.appliedTo.clear();
        band->GetContext().GetCommand("ToolBand.ToolbarLayout")->DoExecute();
        // No pending expectation means the Customize dialog was shown and handled.
        EXPECT_EQ(agent.Pending(), 0u);
        EXPECT_EQ(owner, band->GetContext().GetFrame());
        // Applied exactly once, to the toolbar built for this step's site.
        EXPECT_EQ(windows_.appliedTo, std::vector<ToolBarI*>{toolbar});
    }
    EXPECT_EQ(band->SetSite(nullptr), platform::S_OK);
    // The local agent is uninstalled before it is destroyed.
    platform::SetUiAgent(nullptr);
    EXPECT_TRUE(problems.empty());
    other->Quit();
}

TEST_F(IEHookTest, GetBandInfoFillsWhatTheMaskAsksFor) {
    const auto band = MakeBand();
    platform::DeskBandInfoC info;
    // The band needs no site for this; with 0x7F asked, it answers 0x3F, clearing the bit of 0x40
    // it does not fill.
    info.mask = 0x7F;
    info.title = "old";
    ASSERT_EQ(band->GetBandInfo(0, 0, &info), platform::S_OK);
    EXPECT_EQ(info.minSize, (platform::BandSizeC{80, 22}));
    EXPECT_EQ(info.maxSize, (platform::BandSizeC{-1, 22}));
    EXPECT_EQ(info.integral, (platform::BandSizeC{1, 1}));
    EXPECT_EQ(info.actual, (platform::BandSizeC{80, 22}));
    // The title is cleared, not left as "old".
    EXPECT_EQ(info.title, "");
    EXPECT_EQ(info.modeFlags, platform::DBIMF_USECHEVRON);
    EXPECT_EQ(info.mask, 0x3Fu);

    platform::DeskBandInfoC partial;
    partial.mask = platform::DBIM_ACTUAL;
    band->GetBandInfo(0, 0, &partial);
    // Only the requested field is filled; the others keep their defaults.
    EXPECT_EQ(partial.minSize, (platform::BandSizeC{0, 0}));
    EXPECT_EQ(partial.actual, (platform::BandSizeC{80, 22}));
    EXPECT_EQ(band->GetBandInfo(0, 0, nullptr), platform::E_INVALIDARG);
}

TEST_F(IEHookTest, EditingKeysGoToTheToolbarOthersToTheBrowser) {
    const auto band = MakeBand();
    const struct {
        uint32_t message;
        uintptr_t key;
        platform::HRESULT expected;
    } cases[] = {
        {platform::WM_KEYDOWN, 0x0D, platform::S_OK},     // Enter
        {platform::WM_KEYUP, 0x08, platform::S_OK},       // Backspace
        {platform::WM_KEYDOWN, 0x2E, platform::S_OK},     // Delete
        {platform::WM_KEYDOWN, 0x25, platform::S_OK},     // Left
        {platform::WM_KEYDOWN, 'C', platform::S_FALSE},   // plain C
        {platform::WM_KEYDOWN, 0x09, platform::S_FALSE},  // Tab
        {platform::WM_CHAR, 'a', platform::S_OK},         // no key message: dispatched
    };
    // S_OK means the band took the key for its toolbar; S_FALSE leaves it to the browser.
    for (const auto& c : cases) {
        platform::MessageC message;
        message.message = c.message;
        message.wParam = c.key;
        EXPECT_EQ(band->TranslateAcceleratorIO(&message), c.expected) << c.key;
    }

    // Copy, paste and cut go to the edit fields while Ctrl is held down.
    platform::UpdateKeyState(platform::WM_KEYDOWN, platform::VK_CONTROL);
    const struct {
        uint32_t message;
        uintptr_t key;
        platform::HRESULT expected;
    } withControl[] = {
        {platform::WM_KEYDOWN, 'C', platform::S_OK},
        {platform::WM_KEYDOWN, 'V', platform::S_OK},
        {platform::WM_KEYUP, 'X', platform::S_OK},
        {platform::WM_KEYDOWN, 'A', platform::S_FALSE},
    };
    // With Ctrl held, C, V and X (on key down or key up) are taken, while Ctrl+A still goes to the
    // browser.
    for (const auto& c : withControl) {
        platform::MessageC message;
        message.message = c.message;
        message.wParam = c.key;
        EXPECT_EQ(band->TranslateAcceleratorIO(&message), c.expected) << "Ctrl " << c.key;
    }
    // Releasing Ctrl restores the key state; plain V then goes to the browser again.
    platform::UpdateKeyState(platform::WM_KEYUP, platform::VK_CONTROL);
    platform::MessageC plainV;
    plainV.message = platform::WM_KEYDOWN;
    plainV.wParam = 'V';
    EXPECT_EQ(band->TranslateAcceleratorIO(&plainV), platform::S_FALSE);
}

TEST_F(IEHookTest, TheBandAnswersItsInterfacesAsOneObject) {
    const auto band = MakeBand();
    const auto unknown = band.As<platform::UnknownI>();
    // Every interface, asked in turn for UnknownI, must give the band's one UnknownI pointer, the
    // COM identity rule.
    for (const platform::IID& iid :
         {platform::ObjectWithSiteI::kIid, platform::InputObjectI::kIid, platform::DeskBandI::kIid,
          platform::OleWindowI::kIid, platform::DockingWindowI::kIid, IEHookI::kIid,
          platform::DispatchI::kIid, platform::WebBrowserEventsI::kIid}) {
        void* object = nullptr;
        ASSERT_EQ(band->QueryInterface(iid, &object), platform::S_OK) << platform::FormatGuid(iid);
        // Attach takes over the reference that QueryInterface added, so each pass releases it.
        const auto asUnknown =
            platform::ComPtrC<platform::UnknownI>::Attach(static_cast<platform::UnknownI*>(object))
                .As<platform::UnknownI>();
        EXPECT_EQ(asUnknown.Get(), unknown.Get());
    }
}

TEST_F(IEHookTest, TheClassObjectMakesBandsAndKeepsTheLibraryWhileTheyLive) {
    void* object = nullptr;
    // Only the band's class id is served; the type library's id is refused.
    EXPECT_EQ(DllGetClassObject(kHostTypeLibraryId, platform::ClassFactoryI::kIid, &object),
              platform::CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(DllGetClassObject(kIEHookClassId, platform::ClassFactoryI::kIid, &object),
              platform::S_OK);
    const auto factory = platform::ComPtrC<platform::ClassFactoryI>::Attach(
        static_cast<platform::ClassFactoryI*>(object));
    // Holding the class object alone does not keep the library loaded.
    EXPECT_EQ(DllCanUnloadNow(), platform::S_OK);

    // Passing an outer object asks for aggregation, which the factory refuses.
    EXPECT_EQ(factory->CreateInstance(factory.Get(), platform::ObjectWithSiteI::kIid, &object),
              platform::CLASS_E_NOAGGREGATION);
    ASSERT_EQ(factory->CreateInstance(nullptr, platform::ObjectWithSiteI::kIid, &object),
              platform::S_OK);
    auto band = platform::ComPtrC<platform::ObjectWithSiteI>::Attach(
        static_cast<platform::ObjectWithSiteI*>(object));
    // A live band keeps the library loaded until it is released.
    EXPECT_EQ(DllCanUnloadNow(), platform::S_FALSE);
    band.Reset();
    EXPECT_EQ(DllCanUnloadNow(), platform::S_OK);

    // LockServer counts like a live object, and the matching unlock gives the count back.
    factory->LockServer(true);
    EXPECT_EQ(DllCanUnloadNow(), platform::S_FALSE);
    factory->LockServer(false);
    EXPECT_EQ(DllCanUnloadNow(), platform::S_OK);
}

}  // namespace

}  // namespace host
