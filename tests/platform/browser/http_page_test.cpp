/*
 * Tests the HTTP page loader end to end against a local test server. It covers pages and XML
 * documents fetched through a browser, what lands in the URL cache, and how size, time and node
 * bounds stop a fetch or a transformation. The fixture starts the server, installs the loader with
 * a time-out and creates a browser. Teardown quits the browser, clears the script log and XML
 * bounds, removes the http and https loaders and stops the server, so each test starts from the
 * same state. A failed top-level page is reported through the browser's load failure text, while
 * frames, style sheets and the XML service report through the page script log.
 */
#include "platform/browser/http_page_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/messages.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/page_load_failure.h"
#include "platform/browser/page_loader.h"
#include "platform/browser/page_script_log.h"
#include "platform/browser/user_agent.h"
#include "platform/browser/xml_page_style.h"
#include "platform/html/html_element.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/http_tls_context.h"
#include "platform/inet/url_cache.h"
#include "platform/xml/xml_address_loader.h"
#include "platform/xml/xml_node.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/http_test_server.h"
#include "tests/support/refused_port.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_certificates.h"
#include "tests/support/wait_until.h"

namespace platform {
namespace {

using test_support::HttpTestResponseC;

constexpr char kPage[] =
    "<html><head><title>Served page</title></head><body><p>From the server</p></body></html>";
constexpr char kXml[] = "<?xml version=\"1.0\"?><data><item>served</item></data>";

class HttpPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        // Tests that need other bounds or time-outs call InstallHttpPageLoader again, and later
        // fetches keep to the settings of that later call.
        InstallHttpPageLoader(kTimeoutMs);
        browser = WebBrowserC::Create();
        ASSERT_TRUE(browser);
    }
    void TearDown() override {
        browser->Quit();
        SetPageScriptLog({});
        SetXmlPageBounds({});
        for (const char* scheme : {"http", "https"}) {
            SetPageLoader(scheme, {});
            SetXmlAddressLoader(scheme, {});
        }
        server.ReleaseStalled();
        server.Stop();
    }

    // Navigates to the server path and pumps messages until the browser is complete. The checks
    // are non-fatal EXPECTs, so a failed load still returns a document pointer, possibly null, and
    // callers test it.
    ComPtrC<BrowserDocumentC> Show(const std::string& path) {
        EXPECT_EQ(browser->Navigate2(server.GetUrl(path), 0, {}), S_OK);
        EXPECT_TRUE(
            browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
        ComPtrC<BrowserDocumentC> document;
        browser->GetDocument(&document);
        return document;
    }

    // The body of the cache entry of the path's address; empty when there is none.
    std::string FindCached(const std::string& path) {
        UrlCacheEntryC entry;
        // A fresh cache object on the default folder is made on every lookup, after the fixture
        // has set XDG_CACHE_HOME.
        if (!UrlCacheC(UrlCacheC::GetDefaultFolder()).Lookup(server.GetUrl(path), &entry)) {
            return {};
        }
        return entry.body;
    }

    // Only a broken fetch waits for it.
    static constexpr uint32_t kTimeoutMs = test_support::kWaitLimitMs;
    // For the pages whose server never answers: the time-out is the expected end.
    static constexpr uint32_t kSilenceTimeoutMs = 300;

    test_support::ScratchDirC cache;
    // Declared after the scratch folder so that the folder exists before the variable names it,
    // and before the server and browser so that both are created while it is set. Members are
    // destroyed in reverse order, so the variable is restored before the folder goes.
    test_support::ScopedEnvC cacheHome{"XDG_CACHE_HOME", cache.Path().string()};
    test_support::HttpTestServerC server;
    ComPtrC<WebBrowserC> browser;
};

TEST_F(HttpPageTest, PageComesFromTheServerAndIsCached) {
    server.SetResponse("/dir/page.htm", HttpTestResponseC::Ok(kPage));
    const ComPtrC<BrowserDocumentC> document = Show("/dir/page.htm");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetAddress(), server.GetUrl("/dir/page.htm"));
    EXPECT_EQ(document->GetHtmlDocument()->GetTitle(), "Served page");
    // The cache holds exactly the body that was served.
    EXPECT_EQ(FindCached("/dir/page.htm"), kPage);

    // Exactly one request shows the page was fetched once, and it carried the browser's user agent
    // text.
    const std::vector<test_support::HttpTestRequestC> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].FindHeader("User-Agent"), GetBrowserUserAgentText());
}

TEST_F(HttpPageTest, XmlDocumentComesFromTheServerAndIsCached) {
    server.SetResponse("/data.xml", HttpTestResponseC::Ok(kXml, "text/xml"));
    const ComPtrC<BrowserDocumentC> document = Show("/data.xml");
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->GetXmlDocument());
    EXPECT_EQ(document->GetXmlDocument().SelectSingleNode("/data/item").GetText(), "served");
    EXPECT_EQ(FindCached("/data.xml"), kXml);
}

TEST_F(HttpPageTest, ErrorPageIsShownButGivesNoDocumentAndNoCacheEntry) {
    HttpTestResponseC missing = HttpTestResponseC::Ok(kPage);
    missing.status = 404;
    server.SetResponse("/missing.xml", missing);
    // The same 404 response, which still has a body, is served for both an HTML and an XML path.
    server.SetResponse("/missing.htm", missing);

    // The 404's body is still shown as the page, but nothing is cached, and the XML service's Load
    // reports failure.
    EXPECT_EQ(Show("/missing.htm")->GetHtmlDocument()->GetTitle(), "Served page");
    EXPECT_EQ(FindCached("/missing.htm"), "");
    EXPECT_FALSE(XmlDocumentC::Create().Load(server.GetUrl("/missing.xml")));
}

// A document of the count's elements in one root: as many nodes and one more.
std::string ManyElements(int count) {
    std::string xml = "<?xml version=\"1.0\"?><r>";
    // For example, a count of 3 gives <r><e/><e/><e/></r>: three e elements plus the root.
    for (int i = 0; i < count; ++i) {
        xml += "<e/>";
    }
    return xml + "</r>";
}

TEST_F(HttpPageTest, AnXmlPageFromTheWebKeepsToItsNodeBounds) {
    std::vector<std::string> log;
    SetPageScriptLog([&log](const std::string& line) { log.push_back(line); });
    // Both bounds are 1000; ManyElements(1000) makes 1001 nodes, one past the document bound.
    SetXmlPageBounds({.maxDocumentNodes = 1000, .maxTransformNodes = 1000});
    server.SetResponse("/many.xml", HttpTestResponseC::Ok(ManyElements(1000), "text/xml"));
    server.SetResponse(
        "/grow.xml", HttpTestResponseC::Ok("<?xml version=\"1.0\"?>"
                                           "<?xml-stylesheet type=\"text/xsl\" href=\"grow.xsl\"?>"
                                           "<r>sprout</r>",
                                           "text/xml"));
    // A sheet that would make 2^40 elements.
    server.SetResponse(
        "/grow.xsl",
        HttpTestResponseC::Ok(
            "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
            "<xsl:template match='/'><html><body><xsl:call-template name='t'>"
            "<xsl:with-param name='n' select='40'/></xsl:call-template></body></html>"
            "</xsl:template><xsl:template name='t'><xsl:param name='n'/>"
            "<xsl:if test='$n &gt; 0'><p><xsl:call-template name='t'><xsl:with-param name='n' "
            "select='$n - 1'/></xsl:call-template><xsl:call-template name='t'>"
            "<xsl:with-param name='n' select='$n - 1'/></xsl:call-template></p></xsl:if>"
            "</xsl:template></xsl:stylesheet>",
            "text/xml"));

    // The over-bound document is refused whole: there is no XML document and the body is empty.
    const ComPtrC<BrowserDocumentC> many = Show("/many.xml");
    ASSERT_TRUE(many);
    EXPECT_FALSE(many->GetXmlDocument());
    EXPECT_EQ(many->GetHtmlDocument()->GetBody()->GetInnerText(), "");
    // The failure tells it, once: the page log has no line for it.
    EXPECT_EQ(browser->GetLoadFailure(), "the XML document has more than 1000 nodes");
    EXPECT_TRUE(log.empty());

    log.clear();
    // This document is small; only its transformation passes the bound, so the page falls back to
    // showing its source, which holds "sprout", and one log line tells why.
    const ComPtrC<BrowserDocumentC> grown = Show("/grow.xml");
    ASSERT_TRUE(grown);
    ASSERT_TRUE(grown->GetXmlDocument());
    EXPECT_NE(grown->GetHtmlDocument()->GetBody()->GetInnerText().find("sprout"),
              std::string::npos);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Page error in " + server.GetUrl("/grow.xml") +
                       ": the page is shown as its source: its style sheet was stopped: the "
                       "transformation made more than 1000 nodes"}));

    // A local file has no such bound.
    log.clear();
    const std::string local = cache.Write("many.xml", ManyElements(5000));
    ASSERT_EQ(browser->Navigate2("file://" + local, 0, {}), S_OK);
    ASSERT_TRUE(browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
    ComPtrC<BrowserDocumentC> shown;
    browser->GetDocument(&shown);
    ASSERT_TRUE(shown && shown->GetXmlDocument());
    EXPECT_EQ(shown->GetXmlDocument().SelectNodes("/r/e").size(), 5000u);
    EXPECT_TRUE(log.empty());
}

// An XML page from the web whose style sheet names `sheet`.
HttpTestResponseC StyledPage(const std::string& sheet) {
    return HttpTestResponseC::Ok(
        "<?xml version=\"1.0\"?><?xml-stylesheet type=\"text/xsl\" href=\"" + sheet +
            "\"?><r>sprout</r>",
        "text/xml");
}

// A style sheet of the given templates.
HttpTestResponseC StyleSheet(const std::string& templates) {
    return HttpTestResponseC::Ok(
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>" +
            templates + "</xsl:stylesheet>",
        "text/xml");
}

TEST_F(HttpPageTest, AnXmlPageFromTheWebKeepsToItsTransformationsTimeAndMemory) {
    std::vector<std::string> log;
    SetPageScriptLog([&log](const std::string& line) { log.push_back(line); });
    server.SetResponse("/loop.xml", StyledPage("loop.xsl"));
    // 2^40 calls that make no node.
    server.SetResponse(
        "/loop.xsl",
        StyleSheet("<xsl:template match='/'><html><body><xsl:call-template name='t'>"
                   "<xsl:with-param name='n' select='40'/></xsl:call-template></body></html>"
                   "</xsl:template><xsl:template name='t'><xsl:param name='n'/>"
                   "<xsl:if test='$n &gt; 0'><xsl:call-template name='t'><xsl:with-param "
                   "name='n' select='$n - 1'/></xsl:call-template><xsl:call-template name='t'>"
                   "<xsl:with-param name='n' select='$n - 1'/></xsl:call-template></xsl:if>"
                   "</xsl:template>"));
    server.SetResponse("/double.xml", StyledPage("double.xsl"));
    // A string doubled 40 times in one text node.
    server.SetResponse(
        "/double.xsl",
        StyleSheet("<xsl:template match='/'><html><body><xsl:call-template name='d'>"
                   "<xsl:with-param name='s' select='\"ab\"'/><xsl:with-param name='n' "
                   "select='40'/></xsl:call-template></body></html></xsl:template>"
                   "<xsl:template name='d'><xsl:param name='s'/><xsl:param name='n'/>"
                   "<xsl:value-of select='$s'/><xsl:if test='$n &gt; 0'>"
                   "<xsl:call-template name='d'><xsl:with-param name='s' "
                   "select='concat($s, $s)'/><xsl:with-param name='n' select='$n - 1'/>"
                   "</xsl:call-template></xsl:if></xsl:template>"));

    // Each case sets only the bounds it tests; the designated initialisers leave the other fields
    // at their defaults.
    struct BoundedPageC {
        std::string path;
        XmlPageBoundsC bounds;
        std::string stop;
    };
    const std::vector<BoundedPageC> pages = {
        {"/loop.xml", {.maxTransformMs = 50}, "the transformation ran longer than 50 ms"},
        {"/double.xml",
         {.maxTransformBytes = 1 << 20, .maxTransformMs = 0},
         "the transformation took more than 1048576 bytes of memory"}};
    // Bounds are set before each Show, so each page is transformed under its own case's bounds.
    // Each case must fall back to the source view with exactly one log line.
    for (const auto& [path, bounds, stop] : pages) {
        SCOPED_TRACE(path);
        SetXmlPageBounds(bounds);
        log.clear();
        const ComPtrC<BrowserDocumentC> shown = Show(path);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(shown->GetXmlDocument());
        EXPECT_NE(shown->GetHtmlDocument()->GetBody()->GetInnerText().find("sprout"),
                  std::string::npos);
        EXPECT_EQ(log, (std::vector<std::string>{"Page error in " + server.GetUrl(path) +
                                                 ": the page is shown as its source: its style "
                                                 "sheet was stopped: " +
                                                 stop}));
    }
}

TEST_F(HttpPageTest, APageRefusedForItsSizeLeavesNoCacheEntry) {
    std::vector<std::string> log;
    SetPageScriptLog([&log](const std::string& line) { log.push_back(line); });
    // 64 << 10 is 65536 bytes, and the load time bound is the long wait limit, so only size can
    // stop these fetches.
    InstallHttpPageLoader(kTimeoutMs,
                          {.maxBodyBytes = 64 << 10, .maxLoadMs = test_support::kWaitLimitMs});
    // A body of exactly the bound is accepted and cached whole.
    server.SetResponse("/whole.htm", HttpTestResponseC::Ok(std::string(64 << 10, 'w')));
    // The server sends each large body whole at once, with its length or up to its close.
    server.SetResponse("/large.htm", HttpTestResponseC::Ok(std::string((64 << 10) + 1, 'l')));
    // One byte over, sent with no Content-Length, so the body runs until the server closes the
    // connection.
    HttpTestResponseC closing = HttpTestResponseC::Ok(std::string((64 << 10) + 1, 'c'));
    closing.sendContentLength = false;
    server.SetResponse("/closing.htm", closing);
    // The XML body is the 65536 x's plus the <r> and </r> tags, seven bytes over the bound.
    server.SetResponse("/large.xml", HttpTestResponseC::Ok(
                                         "<r>" + std::string(64 << 10, 'x') + "</r>", "text/xml"));

    Show("/whole.htm");
    EXPECT_EQ(FindCached("/whole.htm"), std::string(64 << 10, 'w'));
    // Both over-size pages still give a document, but neither leaves a cache entry.
    for (const char* path : {"/large.htm", "/closing.htm"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(Show(path));
        EXPECT_TRUE(FindCached(path).empty());
    }
    EXPECT_FALSE(XmlDocumentC::Create().Load(server.GetUrl("/large.xml")));
    EXPECT_TRUE(FindCached("/large.xml").empty());
    // The pages shown tell their failure; the XML service tells its stop in the log.
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(HttpPageTest, SilentServerGivesAnEmptyPageAfterTheTimeOut) {
    HttpTestResponseC stalled = HttpTestResponseC::Ok(kPage);
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server.SetResponse("/stalled.htm", stalled);
    // Installed over the fixture's loader, so this fetch ends after 300 ms rather than after the
    // long wait limit.
    InstallHttpPageLoader(kSilenceTimeoutMs);
    const ComPtrC<BrowserDocumentC> document = Show("/stalled.htm");
    ASSERT_TRUE(document);
    // With a body that never comes, the page is empty, with no title and no text.
    EXPECT_EQ(document->GetHtmlDocument()->GetTitle(), "");
    EXPECT_EQ(document->GetHtmlDocument()->GetBody()->GetInnerText(), "");
    EXPECT_EQ(FindCached("/stalled.htm"), "");
}

TEST_F(HttpPageTest, ABodyPastItsSizeOrItsTimeEndsTheFetchWithAMessage) {
    std::vector<std::string> log;
    SetPageScriptLog([&log](const std::string& line) { log.push_back(line); });
    InstallHttpPageLoader(kTimeoutMs,
                          {.maxBodyBytes = 64 << 10, .maxLoadMs = test_support::kWaitLimitMs});
    server.SetResponse("/whole.htm", HttpTestResponseC::Ok(std::string(64 << 10, 'w')));
    // 65537 bytes with no Content-Length, so the size is only learned while the body is read.
    HttpTestResponseC large = HttpTestResponseC::Ok(std::string((64 << 10) + 1, 'l'));
    large.sendContentLength = false;
    server.SetResponse("/large.htm", large);
    // A body that never ends, in pieces that come quicker than the server's time-out.
    HttpTestResponseC endless = HttpTestResponseC::Ok(std::string(8 << 20, 'e'));
    // 8 << 20 bytes in 1000-byte pieces 5 ms apart is about 8389 pieces, roughly 42 s of sending,
    // far past the 200 ms load bound used below.
    endless.fault = HttpTestResponseC::Fault::kSlowBody;
    endless.pieceBytes = 1000;
    endless.pauseMs = 5;
    server.SetResponse("/endless.htm", endless);

    // A body of the size allowed is shown whole.
    EXPECT_EQ(Show("/whole.htm")->GetHtmlDocument()->GetBody()->GetInnerText().size(), 64u << 10);
    EXPECT_TRUE(log.empty());

    const ComPtrC<BrowserDocumentC> largeDocument = Show("/large.htm");
    EXPECT_EQ(largeDocument->GetHtmlDocument()->GetBody()->GetInnerText(), "");
    // The person who asked for the page is told the bound, not a fault of the server, and
    // only once: the page log has no line of its own for it.
    EXPECT_EQ(browser->GetLoadFailure(), "the page is larger than the limit of 64 KiB");
    EXPECT_TRUE(log.empty());
    // A frame's failure is told nobody: the log tells its stop.
    server.SetResponse("/framed.htm",
                       HttpTestResponseC::Ok("<html><frameset><frame "
                                             "src=\"large.htm\"></frameset></html>"));
    // The frame's source is the over-size page. Its stop is logged under the frame's own address,
    // while the top page's load failure stays empty.
    Show("/framed.htm");
    EXPECT_EQ(browser->GetLoadFailure(), "");
    EXPECT_EQ(log, (std::vector<std::string>{"Page error in " + server.GetUrl("/large.htm") +
                                             ": the page was stopped: its body is larger than "
                                             "65536 bytes"}));

    log.clear();
    // The size bound is raised to 64 MiB so that only the 200 ms load bound can end the endless
    // body.
    InstallHttpPageLoader(kTimeoutMs, {.maxBodyBytes = 64 << 20, .maxLoadMs = 200});
    EXPECT_EQ(Show("/endless.htm")->GetHtmlDocument()->GetBody()->GetInnerText(), "");
    EXPECT_EQ(browser->GetLoadFailure(), "the page took longer than the limit of 200 ms to load");
    EXPECT_TRUE(log.empty());

    // The XML service keeps to the same bounds.
    log.clear();
    // The XML service reads the same slow body under the loader just installed and logs its time
    // stop as one line.
    EXPECT_FALSE(XmlDocumentC::Create().Load(server.GetUrl("/endless.htm")));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("it took longer than 200 ms to load"), std::string::npos);
}

TEST(PageLoadFailureTest, BoundsAndFailedRequestsAreToldInWords) {
    // 64 << 20 bytes is worded as 64 MiB, while 1000 stays in bytes. Below, 120000 ms becomes 120
    // s.
    EXPECT_EQ(DescribePageTooLarge(size_t{64} << 20),
              "the page is larger than the limit of 64 MiB");
    EXPECT_EQ(DescribePageTooLarge(1000), "the page is larger than the limit of 1000 bytes");
    EXPECT_EQ(DescribePageTooSlow(120000), "the page took longer than the limit of 120 s to load");
    // Known HTTP statuses get their reason phrase and an unknown one only its number. The loader's
    // own codes get words, and any other code, such as kHttpPending or 1, falls back to "with
    // error" and its number.
    const struct {
        uint32_t code;
        const char* words;
    } requests[] = {
        {404, "HTTP 404 Not Found"},
        {503, "HTTP 503 Service Unavailable"},
        {499, "HTTP 499"},
        {kHttpTimeout, "timed out"},
        {kHttpCannotConnect, "could not connect"},
        {kHttpNameNotResolved, "on no such host"},
        {kHttpConnectionAborted, "cut off before the end"},
        {kHttpConnectionReset, "as the server closed the connection"},
        {kHttpInvalidServerResponse, "not answered in HTTP"},
        {kHttpInvalidCa, "with a certificate from no trusted authority"},
        {kHttpPending, "with error 997"},
        {1, "with error 1"},
    };
    for (const auto& request : requests) {
        EXPECT_EQ(DescribeRequestFailure(request.code), request.words) << request.code;
    }
}

TEST_F(HttpPageTest, QuitRequestEndsAFetchThatWaits) {
    // With no time-out the stalled body is never given up by the loader. The posted quit message
    // makes GetMessage return false; after the loop, wParam holds the quit code 5 and the browser
    // is complete.
    InstallHttpPageLoader(kHttpNoTimeout);
    HttpTestResponseC stalled = HttpTestResponseC::Ok(kPage);
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server.SetResponse("/stalled.htm", stalled);
    ASSERT_EQ(browser->Navigate2(server.GetUrl("/stalled.htm"), 0, {}), S_OK);
    PostQuitMessage(5);
    MessageC message;
    while (GetMessage(&message)) {
        DispatchMessage(message);
    }
    EXPECT_EQ(message.wParam, 5u);
    EXPECT_TRUE(browser_test::IsComplete(browser.Get()));
}

TEST_F(HttpPageTest, RedirectedPageShowsAtTheAddressItEndedAt) {
    // A 301 moves /img to /img/. The navigation asks for /img#top, and a fragment is never part of
    // an HTTP request.
    server.SetResponse("/img", HttpTestResponseC::Redirect(301, "/img/"));
    server.SetResponse("/img/",
                       HttpTestResponseC::Ok("<html><body><a href=\"a.jpg\">a</a></body></html>"));
    ASSERT_EQ(browser->Navigate2(server.GetUrl("/img#top"), 0, {}), S_OK);
    ASSERT_TRUE(browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
    ComPtrC<BrowserDocumentC> document;
    browser->GetDocument(&document);
    ASSERT_TRUE(document);
    // The fragment asked for stays; links resolve against the folder the server moved to.
    EXPECT_EQ(document->GetAddress(), server.GetUrl("/img/#top"));
    std::string location;
    browser->GetLocationURL(&location);
    EXPECT_EQ(location, server.GetUrl("/img/#top"));
    EXPECT_EQ(document->GetHtmlDocument()->GetBaseAddress(), server.GetUrl("/img/#top"));
    EXPECT_EQ(browser->GetLoadFailure(), "");
}

TEST_F(HttpPageTest, PageThatDoesNotLoadSaysWhy) {
    HttpTestResponseC cut = HttpTestResponseC::Ok(std::string(4000, 'x'));
    cut.fault = HttpTestResponseC::Fault::kDropMidBody;
    cut.pieceBytes = 100;
    server.SetResponse("/cut.htm", cut);
    server.SetResponse("/missing.htm", HttpTestResponseC::Status(404));
    HttpTestResponseC reset = HttpTestResponseC::Ok(kPage);
    reset.fault = HttpTestResponseC::Fault::kResetAtOnce;
    server.SetResponse("/reset.htm", reset);
    HttpTestResponseC stalled = HttpTestResponseC::Ok(kPage);
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server.SetResponse("/stalled.htm", stalled);
    server.SetResponse("/page.htm", HttpTestResponseC::Ok(kPage));
    // A port on which connections are refused, giving the could-not-connect case.
    const test_support::RefusedPortC closed;
    ASSERT_NE(closed.Port(), 0);
    const std::string closedUrl = closed.GetUrl("/page.htm");
    const std::string authority = server.GetUrl("").substr(7);
    const std::string closedAuthority = closed.Authority();

    // Each case installs its own time-out; only the stalled page uses the short one, since its
    // expected end is the time-out.
    const struct {
        std::string address;
        std::string failure;
        uint32_t timeoutMs = kTimeoutMs;
    } cases[] = {
        {server.GetUrl("/page.htm"), ""},
        {server.GetUrl("/missing.htm"), "HTTP 404 Not Found"},
        {server.GetUrl("/cut.htm"), authority + " cut the connection before the page's end"},
        {server.GetUrl("/reset.htm"), authority + " closed the connection before answering"},
        {server.GetUrl("/stalled.htm"), authority + " did not answer in time", kSilenceTimeoutMs},
        {closedUrl, "could not connect to " + closedAuthority + ": connection refused"},
        // The tests' hosts file lists no name: every one is refused as one that does not
        // resolve.
        {"http://no-such-host.invalid/page.htm", "no such host: no-such-host.invalid"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.address);
        InstallHttpPageLoader(entry.timeoutMs);
        ASSERT_EQ(browser->Navigate2(entry.address, 0, {}), S_OK);
        ASSERT_TRUE(
            browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
        // The empty failure for the served page also shows that a successful load clears the
        // failure left by an earlier case.
        EXPECT_EQ(browser->GetLoadFailure(), entry.failure);
    }
}

TEST_F(HttpPageTest, PageOverHttpsIsShownOnlyWithACertificateThatPasses) {
    test_support::TestCertificateAuthorityC authority;
    // The test authority's certificate is written to the file named by kHttpTrustFileVariable for
    // the length of the test.
    test_support::ScopedEnvC trust(kHttpTrustFileVariable,
                                   cache.Write("trust.pem", authority.GetCertificatePem()));
    test_support::HttpTestServerC secure;
    ASSERT_TRUE(secure.EnableTls(authority.Issue({"127.0.0.1"})));
    ASSERT_TRUE(secure.Start());
    secure.SetResponse("/page.htm", HttpTestResponseC::Ok(kPage));
    ASSERT_EQ(secure.GetUrl("/page.htm").rfind("https://", 0), 0u);

    ASSERT_EQ(browser->Navigate2(secure.GetUrl("/page.htm"), 0, {}), S_OK);
    ASSERT_TRUE(browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
    ComPtrC<BrowserDocumentC> document;
    browser->GetDocument(&document);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetHtmlDocument()->GetTitle(), "Served page");
    UrlCacheEntryC entry;
    // A page fetched over TLS is cached like any other.
    EXPECT_TRUE(
        UrlCacheC(UrlCacheC::GetDefaultFolder()).Lookup(secure.GetUrl("/page.htm"), &entry));

    // A certificate for another name shows nothing of the page.
    test_support::HttpTestServerC impostor;
    ASSERT_TRUE(impostor.EnableTls(authority.Issue({"other.example"})));
    ASSERT_TRUE(impostor.Start());
    impostor.SetResponse("/page.htm", HttpTestResponseC::Ok(kPage));
    ASSERT_EQ(browser->Navigate2(impostor.GetUrl("/page.htm"), 0, {}), S_OK);
    ASSERT_TRUE(browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
    browser->GetDocument(&document);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetHtmlDocument()->GetTitle(), "");
    // No request reached the impostor, so the fetch stopped during the TLS handshake, before any
    // HTTP request was sent.
    EXPECT_TRUE(impostor.GetRequests().empty());
}

}  // namespace
}  // namespace platform
