// The plug-in's action addresses asked for by pages that are not the plug-in's own: by every
// route a page has, from a local page and from a web page, none of them is acted on. The
// registry stays as it was, no dialog opens and the page stays shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "controller/download_options.h"
#include "controller/option_registry.h"
#include "engine/pages/browser_helpers.h"
#include "engine/util/local_address.h"
#include "engine/util/registry_values.h"
#include "host/band_context.h"
#include "host/command_api.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/http_page_loader.h"
#include "platform/browser/page_loader.h"
#include "platform/browser/page_script_log.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_ui_agent.h"
#include "platform/ui/ui_agent.h"
#include "platform/xml/xml_address_loader.h"
#include "tests/controller/plugin_browser.h"
#include "tests/controller/plugin_browser_fixture.h"
#include "tests/host/plugin_folder.h"
#include "tests/host/test_toolbar.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/http_test_server.h"
#include "tests/support/wait_until.h"

using controller::kProductKey;
using controller::WriteOptionText;
using engine::FindDocumentElement;
using engine::PageObjectC;
using engine::RegWriteDword;
using host::CommandI;
using host::IsHtmlResource;

namespace {

using browser_test::DescribeRoute;
using browser_test::FixtureAddress;
using browser_test::kPageRoutes;
using browser_test::MakeRoutePage;
using browser_test::PageRoute;
using browser_test::PumpUntil;
using platform::ComPtrC;
using test_support::HttpTestResponseC;

// Fields named like the options and the search page's: what a page that hopes to have them
// stored holds.
constexpr char kLookalikeFields[] =
    "<form><input type=\"text\" name=\"GalleryLocation\" value=\"/tmp/chosen-by-the-page\">"
    "<input type=\"text\" name=\"MaxLinkDist\" value=\"9\">"
    "<input type=\"checkbox\" name=\"SelectGallery\">"
    "<input type=\"checkbox\" name=\"ConfirmDelete\">"
    "<select name=\"FileTypeListOn\" size=\"3\"><option>exe</option></select>"
    "<select name=\"FileTypeListOff\" size=\"3\"></select>"
    "<input type=\"text\" name=\"NameValue\" value=\"by the page\"></form>";

// Runs the plug-in in a browser next to a local HTTP server. Page script output is collected into
// log_, and a UI agent fails the test if any dialog opens. The Cats gallery and its registry
// location are written before the base SetUp, so the plug-in sees them when it loads.
class PageActionsTest : public plugin_test::PluginBrowserTest {
protected:
    PageActionsTest() : PluginBrowserTest({"Download.Search"}) {}

    void SetUp() override {
        ASSERT_TRUE(server_.Start());
        // http pages go through the loader; TearDown clears both the page and XML loaders for http
        // and https.
        platform::InstallHttpPageLoader(kTimeoutMs);
        platform::SetPageScriptLog([this](const std::string& line) { log_.push_back(line); });
        platform::SetUiAgent(&agent_);
        MakeCatsGallery();
        ASSERT_NO_FATAL_FAILURE(PluginBrowserTest::SetUp());
        sink_ = platform::MakeComObject<browser_test::RecordingSinkC>();
        ASSERT_TRUE(sink_->Connect(browser_.Get()));
        // The plug-in is loaded with plain.htm already shown.
        ASSERT_TRUE(plugin_test::Navigate(browser_.Get(), FixtureAddress("plain.htm")));
        LoadPlugin();
    }
    void TearDown() override {
        // The base is torn down first; the global hooks are cleared after it.
        PluginBrowserTest::TearDown();
        platform::SetUiAgent(nullptr);
        platform::SetPageScriptLog({});
        for (const char* scheme : {"http", "https"}) {
            platform::SetPageLoader(scheme, {});
            platform::SetXmlAddressLoader(scheme, {});
        }
        server_.Stop();
    }

    // A gallery "Cats" in the gallery location, for the "open" address to name.
    void MakeCatsGallery() {
        std::filesystem::create_directories(location_ + "/Cats");
        // The gallery holds a picture, so the address open?Cats names a real gallery.
        std::ofstream(location_ + "/Cats/cat.jpg") << "picture";
        ASSERT_TRUE(WriteOptionText(kProductKey, "GalleryLocation", location_));
    }

    // Searches on the search page as the user does: the results page shows the result.
    void SearchAsTheUser() {
        // Runs the bound search command, as the toolbar would, and fails if the command is not
        // bound.
        CommandI* search = plugin_test::BoundCommand(windows_, "Download.Search");
        ASSERT_NE(search, nullptr);
        search->DoExecute();
        ASSERT_TRUE(plugin_test::Settle(browser_.Get()));
        ComPtrC<platform::BrowserDocumentC> page = Shown();
        const PageObjectC<platform::HtmlElementC> button =
            FindDocumentElement(browser_.Get(), "SearchButton", 0);
        ASSERT_TRUE(button);
        page->Click(*button);
        // Waits until the module's found.htm is shown and complete, then pumps queued work so the
        // result is in place.
        ASSERT_TRUE(PumpUntil([&] {
            return IsHtmlResource(plugin_.c_str(), "found.htm", Location().c_str()) &&
                   browser_test::IsComplete(browser_.Get());
        }));
        browser_test::PumpPending();
    }

    // Every value under the product key, by name: its type and data.
    static std::map<std::string, std::pair<uint32_t, std::vector<uint8_t>>> ProductValues() {
        std::map<std::string, std::pair<uint32_t, std::vector<uint8_t>>> values;
        platform::HKEY key = nullptr;
        if (platform::RegOpenKey(platform::HKEY_CURRENT_USER, kProductKey, &key) !=
            platform::ERROR_SUCCESS) {
            return values;
        }
        std::string name;
        uint32_t type = 0;
        std::vector<uint8_t> data;
        for (uint32_t i = 0;
             platform::RegEnumValue(key, i, &name, &type, &data) == platform::ERROR_SUCCESS; ++i) {
            values[name] = {type, data};
        }
        platform::RegCloseKey(key);
        return values;
    }

    ComPtrC<platform::BrowserDocumentC> Shown() const {
        ComPtrC<platform::BrowserDocumentC> document;
        browser_->GetDocument(&document);
        return document;
    }
    bool Logged(const std::string& text) const {
        for (const std::string& line : log_) {
            // A line matches if it contains the text anywhere.
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    bool AskedFor(const std::string& address) const {
        for (const browser_test::EventC& event : sink_->Of(platform::DISPID_BEFORENAVIGATE2)) {
            // The address must match exactly.
            if (event.address == address) {
                return true;
            }
        }
        return false;
    }

    // Shows the page of the route (a link is clicked) and waits until its request for the
    // action has been made and answered: refused by the browser, or handed to the plug-in.
    void Run(PageRoute route, const std::string& page, const std::string& action) {
        // Both are cleared so that AskedFor and Logged see only this run.
        sink_->events.clear();
        log_.clear();
        ASSERT_TRUE(plugin_test::Navigate(browser_.Get(), page));
        // Only the link route needs a click; the other routes start by themselves once the page
        // loads.
        if (route == PageRoute::kLink) {
            const PageObjectC<platform::HtmlElementC> link =
                FindDocumentElement(browser_.Get(), "go", 0);
            ASSERT_TRUE(link);
            Shown()->Click(*link);
        }
        // The wait ends when the browser has asked for exactly this action or a refusal line has
        // been logged.
        ASSERT_TRUE(PumpUntil([&] { return AskedFor(action) || Logged("Refused for"); }));
        plugin_test::Settle(browser_.Get());
    }

    static constexpr uint32_t kTimeoutMs = test_support::kWaitLimitMs;

    test_support::HttpTestServerC server_;
    std::vector<std::string> log_;
    // Any dialog that opens is a failure.
    platform::ScriptedUiAgentC agent_{[](const std::string& problem) { ADD_FAILURE() << problem; }};
    ComPtrC<browser_test::RecordingSinkC> sink_;
};

TEST_F(PageActionsTest, NoRouteOfAnotherPageReachesAnAction) {
    // The user's search leaves a result that the results page's action would write out.
    SearchAsTheUser();
    // The snapshot is taken after the search, so a write by the results page's action would change
    // it.
    const auto before = ProductValues();
    ASSERT_NE(before.count("GalleryLocation"), 0u);

    const std::string module = "res://" + plugin_;
    const std::string actions[] = {
        module + "/options.htm/OnOk",
        module + "/options.htm/OnCancel",
        module + "/options.htm/OnBrowseGalleryLocation",
        module + "/options.htm/OnEditFileTypeList",
        module + "/options.htm/OnSaveAsFile",
        module + "/options.htm/OnLoadFromFile",
        module + "/search.htm/OnOk",
        module + "/found.htm/OnReady",
        module + "/found.htm/GoTo?" + FixtureAddress("gallery.xml"),
        module + "/open?Cats",
    };
    // A local page of its own, and a web page whose frame is another site's.
    const std::string local = "file://" + scratch_.File("pages");
    std::filesystem::create_directories(scratch_.File("pages"));
    // Covers every origin, action and route: 2 × 10 × the number of routes in kPageRoutes.
    for (const bool fromWeb : {false, true}) {
        for (const std::string& action : actions) {
            for (const PageRoute route : kPageRoutes) {
                SCOPED_TRACE(std::string(fromWeb ? "web" : "local") + " page, " +
                             DescribeRoute(route) + ", " + action);
                // The inner page always uses the script route; the outer page uses the route under
                // test and names inner.htm.
                const std::string inner =
                    MakeRoutePage(PageRoute::kScript, action, kLookalikeFields);
                std::string page;
                const std::string html =
                    MakeRoutePage(route, action, kLookalikeFields, "inner.htm");
                if (fromWeb) {
                    server_.SetResponse("/inner.htm", HttpTestResponseC::Ok(inner));
                    server_.SetResponse("/page.htm", HttpTestResponseC::Ok(html));
                    page = server_.GetUrl("/page.htm");
                } else {
                    // Each pass overwrites both local files.
                    std::ofstream(scratch_.File("pages/inner.htm"), std::ios::trunc) << inner;
                    std::ofstream(scratch_.File("pages/page.htm"), std::ios::trunc) << html;
                    page = local + "/page.htm";
                }
                Run(route, page, action);
                EXPECT_EQ(Location(), page) << "the page stays shown";
                EXPECT_EQ(ProductValues(), before) << "the registry is unchanged";
                const std::string text = Shown()->GetHtmlDocument()->GetBody()->GetInnerText();
                // "Found" in the body would mean the results page's action wrote out the user's
                // search result.
                EXPECT_EQ(text.find("Found"), std::string::npos) << "no search result in the page";
            }
        }
    }
}

TEST_F(PageActionsTest, TheDownloadCallOfAnotherPageIsRefusedAndLogged) {
    // EnableLogging is written and the plug-in is reloaded, so it runs with logging on.
    ASSERT_TRUE(RegWriteDword(platform::HKEY_CURRENT_USER, kProductKey, "EnableLogging", 1));
    context_->Unload();
    LoadPlugin();

    server_.SetResponse("/call.htm", HttpTestResponseC::Ok(
                                         "<html><body><script>fetchmere('download:" +
                                         server_.GetUrl("/a.jpg") + "');</script></body></html>"));
    ASSERT_TRUE(plugin_test::Navigate(browser_.Get(), server_.GetUrl("/call.htm")));
    const std::string action = "res://" + plugin_ + "/options.htm/OnOk";
    ASSERT_TRUE(plugin_test::Navigate(
        browser_.Get(),
        "file://" + scratch_.Write("page.htm", MakeRoutePage(PageRoute::kScript, action))));
    browser_test::PumpPending();
    // The plug-in's log file is read from the gallery location.
    std::ifstream in(location_ + "/Fetchmere.log", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string refusedCall =
        "Refused for " + server_.GetUrl("/call.htm") + ": the plug-in's download call";
    EXPECT_NE(text.find(refusedCall), std::string::npos) << text;
    // The refused action is logged too, under the page that asked for it.
    EXPECT_NE(text.find(": the plug-in's action " + action), std::string::npos) << text;
    EXPECT_TRUE(Logged(refusedCall)) << "the browser's log has it too";
    // The only request was for call.htm itself, so a.jpg was never fetched.
    EXPECT_TRUE(server_.GetRequests().size() == 1u) << "nothing was downloaded";
}

}  // namespace
