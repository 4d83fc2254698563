// What a page may ask of the browser: the page that asked for a navigation is known while its
// BeforeNavigate2 fires, a page from the web reaches no local address, and the objects that the
// system gives page script stay the system's.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/module.h"
#include "platform/browser/http_page_loader.h"
#include "platform/browser/page_loader.h"
#include "platform/browser/page_request.h"
#include "platform/browser/page_window.h"
#include "platform/html/html_document.h"
#include "platform/xml/xml_address_loader.h"
#include "tests/platform/browser/page_script_fixture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/wait_until.h"

namespace platform {
namespace {

using browser_test::PumpUntil;
using test_support::HttpTestResponseC;

using browser_test::DescribeRoute;
using browser_test::kPageRoutes;
using browser_test::MakeRoutePage;
using Route = browser_test::PageRoute;

// Serves web pages from a local HTTP server as well as from the scratch folder. For each
// BeforeNavigate2 it records the address asked for together with the page that asked, so tests can
// tell which page started a navigation.
class PageOriginTest : public browser_test::PageScriptTest {
protected:
    void SetUp() override {
        PageScriptTest::SetUp();
        // Fails the test at once if the local server cannot start, since the web pages of these
        // tests come from it.
        ASSERT_TRUE(server.Start());
        // Installs the HTTP page loader with the shared wait limit as its timeout. TearDown
        // removes it again for http and https, along with the XML address loaders.
        InstallHttpPageLoader(kTimeoutMs);
        // Every BeforeNavigate2 is noted with the page that asked; the test's targets are
        // cancelled, so that the asking page stays.
        sink->onEvent = [this](DISPID id, DispParamsC& params) {
            std::string address;
            // Only BeforeNavigate2 events whose second argument holds a string address are noted;
            // all other events pass through untouched.
            if (id != DISPID_BEFORENAVIGATE2 || !params.args[1].GetString(&address)) {
                return;
            }
            // GetRequestingPage is read inside the event because outside BeforeNavigate2 it gives
            // an empty string, as the first test checks.
            seen.push_back({address, GetRequestingPage()});
            // Setting the cancel flag stops the navigation, so the page that asked stays loaded
            // for the later checks.
            if (address == cancelled) {
                *params.args[6].GetBoolRef() = true;
            }
        };
    }
    // The loaders are cleared first, and the server is stopped only after the base TearDown has
    // quit the browser and pumped what was pending.
    void TearDown() override {
        for (const char* scheme : {"http", "https"}) {
            SetPageLoader(scheme, {});
            SetXmlAddressLoader(scheme, {});
        }
        PageScriptTest::TearDown();
        server.Stop();
    }

    // Shows the page of the route and, for a link, clicks it.
    void Run(Route route, const std::string& address) {
        Load(address);
        // For every route but the link, loading the page is all Run does.
        if (route == Route::kLink) {
            Shown()->Click(*Element("go"));
        }
    }
    // The page that asked for the navigation to `address`; none when it did not start.
    std::optional<std::string> RequesterOf(const std::string& address) const {
        // Gives the requester of the first noted navigation to the address. An empty string means
        // the navigation started with no asking page, while nullopt means none was noted.
        for (const auto& [to, requester] : seen) {
            if (to == address) {
                return requester;
            }
        }
        return std::nullopt;
    }

    static constexpr uint32_t kTimeoutMs = test_support::kWaitLimitMs;

    test_support::HttpTestServerC server;
    // Pairs of address and asking page, in the order BeforeNavigate2 fired; each loop pass clears
    // it.
    std::vector<std::pair<std::string, std::string>> seen;
    // The one address whose navigation the sink cancels; empty by default.
    std::string cancelled;
};

// For each route, route.htm asks for the target itself. Only for the inner frame route does
// inner.htm ask instead, through its script route, so the expected requester is inner.htm just in
// that case.
TEST_F(PageOriginTest, BeforeNavigate2NamesThePageThatAsked) {
    const std::string target = Page("target.htm", "<html><body>target</body></html>");
    cancelled = target;
    for (const Route route : kPageRoutes) {
        SCOPED_TRACE(DescribeRoute(route));
        seen.clear();
        const std::string inner = Page("inner.htm", MakeRoutePage(Route::kScript, target));
        const std::string page = Page("route.htm", MakeRoutePage(route, target, {}, inner));
        Run(route, page);
        // Pumping lets the navigation fire; because the target is cancelled, the route page stays
        // shown.
        ASSERT_TRUE(PumpUntil([&] { return RequesterOf(target).has_value(); }));
        EXPECT_EQ(*RequesterOf(target), route == Route::kInnerFrame ? inner : page);
        // The test's own navigation (Navigate2) is asked for by no page.
        EXPECT_EQ(RequesterOf(page), "");
    }
    EXPECT_EQ(GetRequestingPage(), "") << "outside BeforeNavigate2";
}

TEST_F(PageOriginTest, AWebPageReachesNoLocalAddressByAnyRoute) {
    ASSERT_NE(LoadLibrary(FM_TEST_PAGE_LIBRARY), nullptr);
    const std::string file = Page("target.htm", "<html><body>target</body></html>");
    const std::string resource =
        "res://" + std::string(FM_TEST_PAGE_LIBRARY) + "/resource_page.htm";
    // Each local target, a scratch file and a page of the test library, is tried by every route
    // from a page served over HTTP.
    for (const std::string& target : {file, resource}) {
        for (const Route route : kPageRoutes) {
            SCOPED_TRACE(target + " by " + DescribeRoute(route));
            seen.clear();
            log.clear();
            // Both responses are set anew on each pass because the pages embed the current target
            // and route.
            server.SetResponse("/inner.htm",
                               HttpTestResponseC::Ok(MakeRoutePage(Route::kScript, target)));
            server.SetResponse("/route.htm", HttpTestResponseC::Ok(MakeRoutePage(
                                                 route, target, {}, server.GetUrl("/inner.htm"))));
            const std::string page = server.GetUrl("/route.htm");
            Run(route, page);
            // With the inner frame route the request comes from inner.htm, so the refusal names
            // that page.
            const std::string asking =
                route == Route::kInnerFrame ? server.GetUrl("/inner.htm") : page;
            ASSERT_TRUE(PumpUntil([&] { return Logged("Refused for " + asking); }));
            // After the refusal is logged, pending work is pumped so that a navigation that still
            // started would appear in seen before the check.
            browser_test::PumpPending();
            EXPECT_FALSE(RequesterOf(target).has_value()) << "no navigation started";
            EXPECT_EQ(Location(), page);
        }
    }
    // The same addresses stay open to a local page and to the user.
    const std::string local = Page("route.htm", MakeRoutePage(Route::kScript, resource));
    // The navigation is cancelled so the local page stays and its role as requester can be
    // checked.
    cancelled = resource;
    Load(local);
    ASSERT_TRUE(PumpUntil([&] { return RequesterOf(resource).has_value(); }));
    EXPECT_EQ(*RequesterOf(resource), local);
    cancelled.clear();
    // With cancelled emptied, the user's own navigation to the file goes through and the browser
    // shows it.
    EXPECT_EQ(Load(file)->GetAddress(), file);
}

TEST_F(PageOriginTest, AWebPageLoadsNoLocalScriptOrStyleSheet) {
    const std::string script = scratch.Write("lib.js", "document.title = 'local script';");
    const std::string sheet = scratch.Write(
        "sheet.xsl",
        "<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
        "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template match=\"/\">"
        "<html><head><title>local sheet</title></head></html></xsl:template></xsl:stylesheet>");
    const std::string html =
        "<html><head><script src=\"file://" + script + "\"></script></head><body></body></html>";
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"file://" + sheet +
        "\"?>\n<data/>\n";
    server.SetResponse("/page.htm", HttpTestResponseC::Ok(html));
    server.SetResponse("/data.xml", HttpTestResponseC::Ok(xml, "text/xml"));

    // An empty title shows that lib.js never ran, since the page itself sets no title.
    EXPECT_EQ(Load(server.GetUrl("/page.htm"))->GetHtmlDocument()->GetTitle(), "");
    EXPECT_TRUE(Logged("Refused for " + server.GetUrl("/page.htm")))
        << ::testing::PrintToString(log);
    // Only the absence of the sheet's title is required; the title of the XML shown without its
    // sheet is left open.
    EXPECT_NE(Load(server.GetUrl("/data.xml"))->GetHtmlDocument()->GetTitle(), "local sheet");
    EXPECT_TRUE(Logged("Refused for " + server.GetUrl("/data.xml")));

    // A local page loads both.
    EXPECT_EQ(Load(Page("page.htm", html))->GetHtmlDocument()->GetTitle(), "local script");
    EXPECT_EQ(Load("file://" + scratch.Write("data.xml", xml))->GetHtmlDocument()->GetTitle(),
              "local sheet");
}

// Strict-mode page script tries four ways to change the property the system put on the window.
// Both assignments complete without throwing, while delete and defineProperty throw; in every case
// the system's object stays and a log line names the property.
TEST_F(PageOriginTest, PageScriptNeitherReplacesNorDeletesTheSystemsProperty) {
    // The property is put at NavigateComplete2, before the page's inline script runs.
    sink->onEvent = [this](DISPID id, DispParamsC&) {
        if (id == DISPID_NAVIGATECOMPLETE2) {
            PutProperty("fetchmere", VariantC::Dispatch(ComPtrC<DispatchI>(called.Get())));
        }
    };
    Load(Page("replace.htm", R"P(<html><head><script>
"use strict";
var outcomes = [];
function Try(name, f) { try { f(); outcomes.push(name + " done"); } catch (e) { outcomes.push(name + " refused"); } }
Try("assign", function () { fetchmere = function () {}; });
Try("member", function () { window.fetchmere = null; });
Try("delete", function () { delete window.fetchmere; });
Try("define", function () { Object.defineProperty(window, "fetchmere", {value: 1}); });
document.title = outcomes.join(",");
fetchmere("download:still");
</script></head><body></body></html>)P"));
    EXPECT_EQ(Shown()->GetHtmlDocument()->GetTitle(),
              "assign done,member done,delete refused,define refused");
    // Exactly one call is recorded: the one made after the four attempts, which still reaches the
    // system's object.
    ASSERT_EQ(called->calls.size(), 1u) << "the page still calls the system's object";
    EXPECT_EQ(called->calls[0], std::vector<VariantC>{VariantC::String("download:still")});
    const ComPtrC<PageWindowC> window = Shown()->GetWindow();
    DISPID id = DISPID_UNKNOWN;
    // Reading the property back through the window's dispatch interface checks, by pointer, that
    // the window still holds the very object that was put there.
    ASSERT_EQ(window->GetDispID("fetchmere", 0, &id), S_OK);
    VariantC value;
    DispParamsC none;
    ASSERT_EQ(window->Invoke(id, DISPATCH_PROPERTYGET, &none, &value), S_OK);
    EXPECT_EQ(value.GetDispatch().Get(), static_cast<DispatchI*>(called.Get()));
    EXPECT_TRUE(Logged("page script may not replace the property fetchmere"));
}

}  // namespace
}  // namespace platform
