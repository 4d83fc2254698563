// Whole crawls of small sites served by loopback servers, started from the link tree of a
// parsed start page, as a download job runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/crawl/crawler.h"
#include "engine/pages/html_parser.h"
#include "engine/pages/link_node.h"
#include "platform/inet/http_tls_context.h"
#include "tests/engine/crawl_fakes.h"
#include "tests/engine/http_crawl_fixture.h"
#include "tests/support/test_certificates.h"

namespace engine {

namespace {

using http_crawl_fixture::CrawlRecorderC;
using http_crawl_fixture::Gif;
using http_crawl_fixture::Jpeg;
using http_crawl_fixture::Png;
using http_crawl_fixture::StartServer;
using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;

// Wraps a body fragment in a minimal html document and serves it as an Ok response with no content
// type given. These pages are what the crawl parses for further links.
HttpTestResponseC Page(const std::string& body) {
    return HttpTestResponseC::Ok("<html><body>" + body + "</body></html>");
}

// A body sent in pieces. Without a length the request ends only when the server has closed
// the connection, so the server never counts a connection that the crawl is done with.
HttpTestResponseC Slow(HttpTestResponseC response) {
    response.sendContentLength = false;
    response.fault = HttpTestResponseC::Fault::kSlowBody;
    // With 60-byte pieces and 15 ms pauses, each transfer stays open long enough for others to
    // start alongside it. This lets a server's count of open connections actually reach the limits
    // under test.
    response.pieceBytes = 60;
    response.pauseMs = 15;
    return response;
}

class CrawlEndToEndTest : public testing::Test {
protected:
    // These defaults hold for every test unless it overrides them before calling Crawl: only jpg,
    // png and gif are enabled, links are followed up to depth 3, and requests time out after the
    // tests' wait limit.
    CrawlEndToEndTest() {
        // The parser must be initialised before it parses the start page and before Crawl hands it
        // to the crawler.
        parser_->Init();
        options_.enabledTypes.SetFromString("jpg png gif");
        options_.maxDepth = 3;
        options_.requestTimeoutMs = static_cast<int32_t>(test_support::kWaitLimitMs);
    }
    // The destructor body runs before any member is destroyed. So stalled responses on all three
    // servers are released while the crawler and servers still exist, which frees the server
    // threads holding them.
    ~CrawlEndToEndTest() override {
        for (HttpTestServerC* server : {a_.get(), b_.get(), c_.get()}) {
            server->ReleaseStalled();
        }
    }

    // The link tree of the start page, every link marked, as the user chose them all.
    std::unique_ptr<LinkNodeC> ParseStartPage(const std::string& address, const std::string& html) {
        // Parse fills the tree and the page text. Only the tree is used, and the text is
        // discarded.
        std::unique_ptr<LinkNodeC> tree;
        std::string text;
        // The start page is parsed under its a_ address, so its relative hrefs resolve against
        // server a_.
        EXPECT_TRUE(parser_->Parse(address, html, false, &tree, &text));
        // On a failed parse the tree stays null and is returned as is. Crawl's ASSERT_NE then
        // stops the test.
        if (tree) {
            tree->MarkAll();
        }
        return tree;
    }
    // The order matters: parse, Init with the parser, SetOptions, AddObserver, then start. Tests
    // read the recorder right after this returns, so StartFromLinkTree runs the whole crawl before
    // returning. Options must therefore be set before Crawl is called.
    void Crawl(const std::string& startPath, const std::string& startPage) {
        tree_ = ParseStartPage(a_->GetUrl(startPath), startPage);
        ASSERT_NE(tree_, nullptr);
        crawler_->Init(parser_.get());
        crawler_->SetOptions(options_);
        crawler_->AddObserver(&recorder_);
        crawler_->StartFromLinkTree(tree_.get());
    }
    // Reads the server's own request log. This tells an item that was never fetched apart from one
    // that was fetched and then filtered out.
    bool WasRequested(const HttpTestServerC& server, const std::string& path) const {
        const auto requests = server.GetRequests();
        return std::any_of(requests.begin(), requests.end(),
                           [&](const auto& request) { return request.path == path; });
    }
    // Full address of a path on a_, which is the key the recorder files results under.
    std::string A(const std::string& path) const { return a_->GetUrl(path); }

    // Declared first, so it is built before the servers and the crawler and destroyed after them.
    http_crawl_fixture::CrawlEnvC env_;
    std::unique_ptr<HttpTestServerC> a_ = StartServer("127.0.0.1");
    std::unique_ptr<HttpTestServerC> b_ = StartServer("127.0.0.2");
    std::unique_ptr<HttpTestServerC> c_ = StartServer("127.0.0.3");
    std::unique_ptr<HtmlParserI> parser_ = CreateHtmlParser();
    CrawlOptionsC options_;
    CrawlRecorderC recorder_;
    // Declared after parser_ and recorder_, so it is destroyed before them. It holds a pointer to
    // each through Init and AddObserver.
    std::unique_ptr<CrawlerC> crawler_ = http_crawl_fixture::MakeHttpCrawler();
    // A member, not a local, so the link tree lives as long as the fixture.
    std::unique_ptr<LinkNodeC> tree_;
};

TEST_F(CrawlEndToEndTest, FollowsAndFiltersASite) {
    // A server that failed to start leaves a null pointer. This stops the test before any use of
    // it.
    ASSERT_TRUE(a_ && b_ && c_);
    // Each link on the start page is built to meet exactly one of these options: depth limit 2,
    // same server only, a size window of 100 to 5000 bytes, a picture width of at least 50, and an
    // ignored pattern.
    options_.maxDepth = 2;
    options_.sameServerOnly = true;
    options_.minFileSize = 100;
    options_.maxFileSize = 5000;
    options_.minPictureWidth = 50;
    options_.ignoredPatterns.Add("skip-me");
    // robots.txt on a_ forbids /private to every user agent.
    a_->SetResponse("/robots.txt",
                    HttpTestResponseC::Ok("User-agent: *\nDisallow: /private\n", "text/plain"));
    a_->SetResponse("/gallery.html", Page("<a href=\"/deep.html\">deeper</a><img src=\"/g1.jpg\">"
                                          "<img src=\"/huge.png\">"));
    a_->SetResponse("/deep.html", Page("<a href=\"/too-deep.jpg\">x</a><img src=\"/d.png\">"));
    a_->SetResponse("/big.png", HttpTestResponseC::Ok(Png(400, 300), "image/png"));
    // 10 pixels wide, below minPictureWidth 50.
    a_->SetResponse("/small.gif", HttpTestResponseC::Ok(Gif(10, 10), "image/gif"));
    a_->SetResponse("/photo.jpg", HttpTestResponseC::Ok(Jpeg(640, 480), "image/jpeg"));
    a_->SetResponse("/thumb.jpg", HttpTestResponseC::Ok(Jpeg(64, 48), "image/jpeg"));
    // Only the first 40 bytes of a 60x60 jpeg, which is below minFileSize 100.
    a_->SetResponse("/tiny.jpg", HttpTestResponseC::Ok(Jpeg(60, 60).substr(0, 40), "image/jpeg"));
    a_->SetResponse("/g1.jpg", HttpTestResponseC::Ok(Jpeg(100, 100), "image/jpeg"));
    // 100x100 passes the width check, but the 6000 extra bytes put it over maxFileSize 5000.
    a_->SetResponse("/huge.png",
                    HttpTestResponseC::Ok(Png(100, 100) + std::string(6000, 'x'), "image/png"));
    a_->SetResponse("/d.png", HttpTestResponseC::Ok(Png(80, 80), "image/png"));
    // other.html sits on b_, refused by sameServerOnly. zip is not an enabled type. skip-me
    // matches the ignored pattern, and /private is refused by robots.txt.
    Crawl("/index.html",
          "<html><body><a href=\"/gallery.html\">Gallery</a>"
          "<img src=\"/big.png\"><img src=\"/small.gif\">"
          "<a href=\"/photo.jpg\"><img src=\"/thumb.jpg\"></a>"
          "<a href=\"" +
              b_->GetUrl("/other.html") +
              "\">elsewhere</a>"
              "<a href=\"/doc.zip\">zip</a><a href=\"/skip-me.jpg\">skip</a>"
              "<a href=\"/private/secret.jpg\">secret</a><a href=\"/tiny.jpg\">tiny</a>"
              "</body></html>");

    EXPECT_EQ(recorder_.Result(A("/gallery.html")), "done 2");  // pages are not kept
    EXPECT_EQ(recorder_.Result(A("/deep.html")), "done 2");
    EXPECT_EQ(recorder_.Result(A("/big.png")), "done 0");
    EXPECT_EQ(recorder_.Result(A("/photo.jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(A("/thumb.jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(A("/g1.jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(A("/d.png")), "done 0");
    EXPECT_EQ(recorder_.Result(A("/small.gif")), "done 14");
    EXPECT_EQ(recorder_.Result(A("/tiny.jpg")), "done 3");
    EXPECT_EQ(recorder_.Result(A("/huge.png")), "done 4");
    EXPECT_EQ(recorder_.Result(b_->GetUrl("/other.html")), "skipped 5");
    EXPECT_EQ(recorder_.Result(A("/doc.zip")), "skipped 2");
    EXPECT_EQ(recorder_.Result(A("/skip-me.jpg")), "skipped 13");
    EXPECT_EQ(recorder_.Result(A("/too-deep.jpg")), "skipped 9");
    // Refused by robots.txt: failed while it waited for the rules, or dropped once they were
    // known; never fetched.
    const std::string secret = recorder_.Result(A("/private/secret.jpg"));
    EXPECT_TRUE(secret == "failed 6" || secret == "dropped") << secret;
    EXPECT_FALSE(WasRequested(*a_, "/private/secret.jpg"));
    // b_ sees no request at all, not even for robots.txt.
    EXPECT_TRUE(b_->GetRequests().empty());
    // Both lists are empty, so nothing is left in flight or waiting once the crawl returns.
    EXPECT_EQ(crawler_->GetActiveItems()->GetCount(), 0);
    EXPECT_EQ(crawler_->GetQueuedItems()->GetCount(), 0);
}

// A page that the crawl follows is read to its end when its elements nest a thousand deep
// (never closed, as on sloppy pages).
TEST_F(CrawlEndToEndTest, LinksAfterElementsNestedAThousandDeepAreFollowed) {
    // One link before and one after 1000 unclosed divs. last.jpg completing shows the parser read
    // through the whole nesting.
    std::string deep = "<a href=\"/first.jpg\">first</a>";
    for (int i = 0; i < 1000; ++i) {
        deep += "<div>";
    }
    a_->SetResponse("/deep.html", Page(deep + "<a href=\"/last.jpg\">last</a>"));
    a_->SetResponse("/first.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    a_->SetResponse("/last.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    Crawl("/index.html", "<html><body><a href=\"/deep.html\">deep</a></body></html>");
    EXPECT_EQ(recorder_.Result(A("/deep.html")), "done 2");
    EXPECT_EQ(recorder_.Result(A("/first.jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(A("/last.jpg")), "done 0");
}

TEST_F(CrawlEndToEndTest, LinksRefusedByRobotsNeverCrowdOutTheRest) {
    // With one connection per server, all 41 images on a_ compete for a single slot. ok.jpg comes
    // last on the page.
    options_.connectionsPerServer = 1;
    a_->SetResponse("/robots.txt",
                    HttpTestResponseC::Ok("User-agent: *\nDisallow: /private\n", "text/plain"));
    std::string links;
    for (int i = 0; i < 40; ++i) {
        links += "<img src=\"/private/p" + std::to_string(i) + ".jpg\">";
    }
    a_->SetResponse("/list.html", Page(links + "<img src=\"/ok.jpg\">"));
    a_->SetResponse("/ok.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    Crawl("/index.html", "<html><body><a href=\"/list.html\">list</a></body></html>");
    EXPECT_EQ(recorder_.Result(A("/list.html")), "done 2");
    // All 40 refused links end as dropped, and ok.jpg is still fetched after them.
    EXPECT_EQ(recorder_.Count("dropped"), 40);
    EXPECT_EQ(recorder_.Result(A("/ok.jpg")), "done 0");
    EXPECT_TRUE(WasRequested(*a_, "/ok.jpg"));
}

TEST_F(CrawlEndToEndTest, RequiredPatternsLetOnlyMatchingAddressesIn) {
    // Only addresses ending in .jpg or .html pass. The html alternative keeps pages admissible,
    // and b.png is refused before any request.
    options_.requiredPatterns.Add("\\.(jpg|html)$");
    a_->SetResponse("/a.jpg", HttpTestResponseC::Ok(Jpeg(100, 100), "image/jpeg"));
    a_->SetResponse("/b.png", HttpTestResponseC::Ok(Png(100, 100), "image/png"));
    Crawl("/index.html", "<html><body><img src=\"/a.jpg\"><img src=\"/b.png\"></body></html>");
    EXPECT_EQ(recorder_.Result(A("/a.jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(A("/b.png")), "skipped 12");
    EXPECT_FALSE(WasRequested(*a_, "/b.png"));
}

TEST_F(CrawlEndToEndTest, PagesThatMatchAPriorityPatternHaveTheirLinksFetchedFirst) {
    // One connection for the whole crawl serialises downloads, so the order of downloading events
    // is the fetch order.
    options_.connectionsPerCrawl = 1;
    // Only p2.html contains "dogs". Its link s2.html is fetched before s1.html even though p1.html
    // was listed first.
    options_.priorityPatterns.Add("dogs");
    a_->SetResponse("/p1.html", Page("cats <a href=\"/s1.html\">one</a>"));
    a_->SetResponse("/p2.html", Page("dogs <a href=\"/s2.html\">two</a>"));
    a_->SetResponse("/s1.html", Page("one"));
    a_->SetResponse("/s2.html", Page("two"));
    Crawl("/index.html",
          "<html><body><a href=\"/p1.html\">1</a><a href=\"/p2.html\">2</a></body></html>");
    std::vector<std::string> order;
    for (const std::string& event : recorder_.events) {
        if (event.starts_with("downloading ")) {
            order.push_back(event.substr(event.rfind('/')));
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"/p1.html", "/p2.html", "/s2.html", "/s1.html"}));
}

TEST_F(CrawlEndToEndTest, HttpsItemsGoOverTlsAndRedirectsToHttpsAreFollowed) {
    // The authority's certificate is written to a scratch file, and the trust variable names that
    // file while trust is in scope. The crawler's TLS then accepts certificates issued by this
    // authority.
    test_support::TestCertificateAuthorityC authority;
    test_support::ScopedEnvC trust(
        platform::kHttpTrustFileVariable,
        env_.GetScratch().Write("trust.pem", authority.GetCertificatePem()));
    HttpTestServerC secure("127.0.0.4");
    ASSERT_TRUE(secure.EnableTls(authority.Issue({"127.0.0.4"})));
    ASSERT_TRUE(secure.Start());
    secure.SetResponse("/secure.jpg", HttpTestResponseC::Ok(Jpeg(70, 70), "image/jpeg"));
    secure.SetResponse("/moved.jpg", HttpTestResponseC::Ok(Jpeg(80, 80), "image/jpeg"));
    secure.SetResponse("/page.html", Page("<img src=\"/inner.jpg\">"));
    secure.SetResponse("/inner.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    // The plain-http a_ answers moved.jpg with a 301 to the https server.
    a_->SetResponse("/moved.jpg", HttpTestResponseC::Redirect(301, secure.GetUrl("/moved.jpg")));
    Crawl("/index.html", "<html><body><img src=\"" + secure.GetUrl("/secure.jpg") +
                             "\"><a href=\"/moved.jpg\">moved</a><a href=\"" +
                             secure.GetUrl("/page.html") + "\">page</a></body></html>");

    // These cover three routes to TLS: a direct https image, a redirect from http, and an image
    // found on an https page.
    EXPECT_EQ(recorder_.Result(secure.GetUrl("/secure.jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(secure.GetUrl("/moved.jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(secure.GetUrl("/inner.jpg")), "done 0");
    // The secure host gets its own robots.txt request, like any other server.
    for (const char* path : {"/robots.txt", "/secure.jpg", "/moved.jpg", "/inner.jpg"}) {
        EXPECT_TRUE(WasRequested(secure, path)) << path;
    }
    EXPECT_TRUE(WasRequested(*a_, "/moved.jpg"));
}

// A server that answers every redirect with a new one leads the crawl through twenty
// redirects, then the crawl ends.
TEST_F(CrawlEndToEndTest, AnEndlessChainOfRedirectsEnds) {
    // Forty hops are served so the chain outlasts the crawl's own limit. Each /rN.jpg redirects to
    // /rN+1.jpg.
    constexpr int kServed = 40;
    for (int hop = 1; hop <= kServed; ++hop) {
        a_->SetResponse(
            "/r" + std::to_string(hop) + ".jpg",
            HttpTestResponseC::Redirect(302, A("/r" + std::to_string(hop + 1) + ".jpg")));
    }
    Crawl("/index.html", "<html><body><img src=\"/r1.jpg\"></body></html>");
    int requested = 0;
    for (int hop = 1; hop <= kServed; ++hop) {
        requested += WasRequested(*a_, "/r" + std::to_string(hop) + ".jpg") ? 1 : 0;
    }
    // The start picture is the first link of the chain, and the twentieth redirect is the last
    // one followed.
    EXPECT_EQ(requested, 20);
    // r21 is reached only as the target of the twentieth redirect and is never fetched.
    EXPECT_EQ(recorder_.Result(A("/r21.jpg")), "skipped 9");
}

TEST_F(CrawlEndToEndTest, TheConnectionLimitsHoldAsTheServersSeeThem) {
    // Twelve slow images, six on each of b_ and c_, run under a crawl limit of 3 and a server
    // limit of 2.
    options_.connectionsPerCrawl = 3;
    options_.connectionsPerServer = 2;
    std::string links;
    for (HttpTestServerC* server : {b_.get(), c_.get()}) {
        for (int i = 0; i < 6; ++i) {
            const std::string path = "/p" + std::to_string(i) + ".jpg";
            server->SetResponse(path, Slow(HttpTestResponseC::Ok(Jpeg(70, 70), "image/jpeg")));
            links += "<img src=\"" + server->GetUrl(path) + "\">";
        }
    }
    Crawl("/index.html", "<html><body>" + links + "</body></html>");
    EXPECT_EQ(recorder_.Count("done"), 12);
    // Exactly 3: never exceeded, and the slow bodies make the overlap actually happen.
    EXPECT_EQ(recorder_.maxRunning, 3);
    // The larger of the two maxima is 2, so neither server saw more than two open connections and
    // at least one saw two.
    EXPECT_EQ(std::max(b_->GetMaxOpenConnections(), c_->GetMaxOpenConnections()), 2);
}

TEST_F(CrawlEndToEndTest, KeptAliveSocketsCarryAServersRequestsWithinTheLimits) {
    options_.connectionsPerCrawl = 2;
    options_.connectionsPerServer = 1;
    std::string links;
    for (HttpTestServerC* server : {b_.get(), c_.get()}) {
        // With keep-alive on and one connection per server, every request to a server must reuse
        // the same socket.
        server->SetKeepAlive(true);
        for (int i = 0; i < 6; ++i) {
            const std::string path = "/k" + std::to_string(i) + ".jpg";
            server->SetResponse(path, HttpTestResponseC::Ok(Jpeg(70, 70), "image/jpeg"));
            links += "<img src=\"" + server->GetUrl(path) + "\">";
        }
    }
    Crawl("/index.html", "<html><body>" + links + "</body></html>");
    EXPECT_EQ(recorder_.Count("done"), 12);
    for (HttpTestServerC* server : {b_.get(), c_.get()}) {
        EXPECT_EQ(server->GetRequests().size(), 7u);  // robots.txt and six pictures
        EXPECT_EQ(server->GetMaxOpenConnections(), 1);
        // A single connection in total per server: robots.txt and all six pictures went over one
        // socket.
        EXPECT_EQ(server->GetConnectionCount(), 1);
    }
}

TEST_F(CrawlEndToEndTest, AFullLinkBufferDropsTheLatestOfEqualItems) {
    // Room for two items while four equal images arrive. The expectations pin that the first and
    // last listed are kept.
    options_.bufferSize = 2;
    for (const char* path : {"/a1.jpg", "/a2.jpg", "/a3.jpg", "/a4.jpg"}) {
        a_->SetResponse(path, HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    }
    Crawl("/index.html",
          "<html><body><img src=\"/a1.jpg\"><img src=\"/a2.jpg\"><img src=\"/a3.jpg\">"
          "<img src=\"/a4.jpg\"></body></html>");
    EXPECT_EQ(recorder_.Result(A("/a1.jpg")), "done 0");
    EXPECT_EQ(recorder_.Result(A("/a2.jpg")), "dropped");
    EXPECT_EQ(recorder_.Result(A("/a3.jpg")), "dropped");
    EXPECT_EQ(recorder_.Result(A("/a4.jpg")), "done 0");
    EXPECT_FALSE(WasRequested(*a_, "/a2.jpg"));
}

TEST_F(CrawlEndToEndTest, ObserversHearAnItemsEventsInOrderNewestFirst) {
    std::vector<std::string> log;
    crawl_fakes::RecordingObserverC first("first", &log);
    crawl_fakes::RecordingObserverC second("second", &log);
    // Added before Crawl adds recorder_, so the order of addition is first, second, recorder_.
    crawler_->AddObserver(&first);
    crawler_->AddObserver(&second);
    a_->SetResponse("/a.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    Crawl("/index.html", "<html><body><img src=\"/a.jpg\"></body></html>");
    const std::string address = A("/a.jpg");
    std::vector<std::string> events;
    for (const std::string& line : log) {
        // Keeps only a.jpg lines and leaves out priority and progress events, whose number can
        // vary. The trailing " address" is then cut off.
        if (line.ends_with(" " + address) && line.find(" priority ") == std::string::npos &&
            line.find(" progress ") == std::string::npos) {
            events.push_back(line.substr(0, line.size() - address.size() - 1));
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"second query", "first query", "second buffered",
                                                "first buffered", "second downloading",
                                                "first downloading", "second done", "first done"}));
    // Progress did reach the observers even though it is left out of the comparison above.
    EXPECT_GT(recorder_.progressCount, 0);
}

TEST_F(CrawlEndToEndTest, AStopFromAnotherThreadEndsTheCrawl) {
    options_.connectionsPerCrawl = 2;
    std::string links;
    for (int i = 0; i < 5; ++i) {
        const std::string path = "/s" + std::to_string(i) + ".jpg";
        HttpTestResponseC stalled = HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg");
        // Each body stalls after its head, so these transfers stay open until the stop.
        stalled.fault = HttpTestResponseC::Fault::kStalledBody;
        b_->SetResponse(path, stalled);
        links += "<img src=\"" + b_->GetUrl(path) + "\">";
    }
    // The crawler is replaced with quick timing before Crawl, so Init, options and the observer
    // all go to the new one.
    crawler_ = http_crawl_fixture::MakeHttpCrawler(http_crawl_fixture::QuickTiming(50));
    // Started before Crawl because Crawl does not return until the crawl ends.
    std::thread stopper([this] {
        // robots.txt and the first item on each of the crawl's two connections.
        b_->WaitForRequests(3, test_support::kWaitLimitMs);
        crawler_->Stop();
    });
    Crawl("/index.html", "<html><body>" + links + "</body></html>");
    stopper.join();
    // The two items in flight on the crawl's two connections fail, and the three still waiting are
    // dropped.
    EXPECT_EQ(recorder_.Count("failed"), 2);
    EXPECT_EQ(recorder_.Count("dropped"), 3);
    // Every recorded result is one of these two, so no item completed or was skipped.
    for (const auto& [address, result] : recorder_.results) {
        EXPECT_TRUE(result == "failed 7" || result == "dropped") << address << " " << result;
    }
    EXPECT_EQ(crawler_->GetActiveItems()->GetCount(), 0);
}

}  // namespace

}  // namespace engine
