// The scheduler of a crawl over HTTP: its limits, the connection semaphore, and the end of
// items while the crawl stops.
#include "engine/fetch/scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/crawl/crawler.h"
#include "engine/pages/html_parser.h"
#include "platform/base/semaphore.h"
#include "tests/engine/http_crawl_fixture.h"

namespace engine {

namespace {

using http_crawl_fixture::CrawlRecorderC;
using http_crawl_fixture::Jpeg;
using http_crawl_fixture::StartServer;
using http_crawl_fixture::StartTree;
using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;

// A 64 by 64 JPEG sent in 50-byte pieces with 15 ms between them, so each download spans many
// pauses and downloads from different servers overlap long enough for the recorder to see how many
// run at once.
HttpTestResponseC SlowJpeg() {
    HttpTestResponseC response = HttpTestResponseC::Ok(Jpeg(64, 64), "image/jpeg");
    response.fault = HttpTestResponseC::Fault::kSlowBody;
    response.pieceBytes = 50;
    response.pauseMs = 15;
    return response;
}

// A normal answer with the stalled-body fault; the tests that use it call ReleaseStalled on the
// server when the body may go out, and the fixture's destructor calls it for every server.
HttpTestResponseC Stalled(std::string body, const char* type) {
    HttpTestResponseC response = HttpTestResponseC::Ok(std::move(body), type);
    response.fault = HttpTestResponseC::Fault::kStalledBody;
    return response;
}

// Each test adds loopback servers, adjusts options_, calls StartCrawl once and must call Join
// before it ends, because destroying a joinable std::thread calls std::terminate.
class SchedulerTest : public testing::Test {
protected:
    SchedulerTest() {
        parser_->Init();
        options_.enabledTypes.SetFromString("jpg");
        options_.maxDepth = 3;
        // With one connection per server, the first test's ten servers each carry one download, so
        // only connectionsPerCrawl can hold the count down to three.
        options_.connectionsPerServer = 1;
        options_.requestTimeoutMs = static_cast<int32_t>(test_support::kWaitLimitMs);
    }
    ~SchedulerTest() override {
        // The semaphore is a local of the test body and is already destroyed here, so the global
        // pointer is cleared before another test can reach it.
        SetConnectionSemaphore(nullptr);
        for (auto& server : servers_) {
            server->ReleaseStalled();
        }
    }

    HttpTestServerC& AddServer() {
        servers_.push_back(StartServer("127.0.0.1"));
        return *servers_.back();
    }
    // Runs the crawl of the tree on a thread of its own.
    void StartCrawl(std::unique_ptr<LinkNodeC> tree) {
        // Kept in the fixture because the crawl thread reads it through tree_.get() after this
        // method returns.
        tree_ = std::move(tree);
        crawler_->Init(parser_.get());
        crawler_->SetOptions(options_);
        crawler_->AddObserver(&recorder_);
        crawlThread_ = std::thread([this] { crawler_->StartFromLinkTree(tree_.get()); });
    }
    void Join() { crawlThread_.join(); }

    // Members are destroyed in reverse order: the thread and tree first, then crawler_ before the
    // recorder and parser it was given, and env_ last.
    http_crawl_fixture::CrawlEnvC env_;
    std::vector<std::unique_ptr<HttpTestServerC>> servers_;
    std::unique_ptr<HtmlParserI> parser_ = CreateHtmlParser();
    CrawlOptionsC options_;
    CrawlRecorderC recorder_;
    std::unique_ptr<CrawlerC> crawler_ = http_crawl_fixture::MakeHttpCrawler();
    std::unique_ptr<LinkNodeC> tree_;
    std::thread crawlThread_;
};

TEST_F(SchedulerTest, RunsNoMoreItemsAtOnceThanTheCrawlAllows) {
    std::vector<std::pair<LinkKind, std::string>> links;
    for (int i = 0; i < 10; ++i) {
        HttpTestServerC& server = AddServer();
        server.SetResponse("/a.jpg", SlowJpeg());
        links.emplace_back(LinkKind::kImage, server.GetUrl("/a.jpg"));
    }
    // Three is below both the ten servers and the ten links, so maxRunning can reach exactly 3
    // only if the crawl-wide limit is what holds it.
    options_.connectionsPerCrawl = 3;
    StartCrawl(StartTree(servers_[0]->GetUrl("/index.html"), links));
    Join();
    EXPECT_EQ(recorder_.maxRunning, 3);
    EXPECT_EQ(recorder_.Count("done"), 10);
    // The first call starts as many as it may; each end starts one more.
    const auto firstEnd = std::find_if(recorder_.events.begin(), recorder_.events.end(),
                                       [](const std::string& e) { return e.starts_with("done"); });
    EXPECT_EQ(std::count_if(recorder_.events.begin(), firstEnd,
                            [](const std::string& e) { return e.starts_with("downloading"); }),
              3);
}

TEST_F(SchedulerTest, OneConnectionUnitRunsOneItemAtATimeAndEveryUnitComesBack) {
    // The semaphore starts with no unit, so the crawl must block before its first request until
    // the test releases one.
    std::unique_ptr<platform::SemaphoreC> units = platform::SemaphoreC::Create(0, 1);
    SetConnectionSemaphore(units.get());
    std::vector<std::pair<LinkKind, std::string>> links;
    for (int i = 0; i < 3; ++i) {
        HttpTestServerC& server = AddServer();
        server.SetResponse("/a.jpg", SlowJpeg());
        links.emplace_back(LinkKind::kImage, server.GetUrl("/a.jpg"));
    }
    StartCrawl(StartTree(servers_[0]->GetUrl("/index.html"), links));
    // The pause gives the crawl thread time to reach the wait; the server also serves the start
    // page, so an empty request list shows not even robots.txt went out without a unit.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(servers_[0]->GetRequests().empty());  // no unit yet
    units->Release(1);
    Join();
    EXPECT_EQ(recorder_.Count("done"), 3);
    EXPECT_EQ(recorder_.maxRunning, 1);
    // Exactly one unit is back after Join: every acquire during the crawl was matched by a
    // release, and no extra unit was made.
    EXPECT_TRUE(units->TryAcquire());
    EXPECT_FALSE(units->TryAcquire());
}

TEST_F(SchedulerTest, AStopEndsTheWaitForAConnectionUnit) {
    // No unit is ever released in this test, so the item can only leave its wait through the stop.
    std::unique_ptr<platform::SemaphoreC> units = platform::SemaphoreC::Create(0, 1);
    SetConnectionSemaphore(units.get());
    HttpTestServerC& server = AddServer();
    StartCrawl(
        StartTree(server.GetUrl("/index.html"), {{LinkKind::kImage, server.GetUrl("/a.jpg")}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    crawler_->Stop();
    Join();
    // The waiting item ends as dropped, nothing reaches the server, and no unit appears that was
    // never released.
    EXPECT_EQ(recorder_.Result(server.GetUrl("/a.jpg")), "dropped");
    EXPECT_TRUE(server.GetRequests().empty());
    EXPECT_FALSE(units->TryAcquire());
}

TEST_F(SchedulerTest, AnItemStoppedWhileItWaitsForRobotsFailsAndGivesBackItsUnit) {
    // One unit is free from the start, so the item takes it and then blocks on the stalled
    // robots.txt.
    std::unique_ptr<platform::SemaphoreC> units = platform::SemaphoreC::Create(1, 1);
    SetConnectionSemaphore(units.get());
    crawler_ = http_crawl_fixture::MakeHttpCrawler(http_crawl_fixture::QuickTiming(50));
    HttpTestServerC& server = AddServer();
    server.SetResponse("/robots.txt", Stalled("User-agent: *\n", "text/plain"));
    const std::string picture = server.GetUrl("/a.jpg");
    StartCrawl(StartTree(server.GetUrl("/index.html"), {{LinkKind::kImage, picture}}));
    // The one request is robots.txt, so the stop comes while the item holds its unit and waits on
    // the rules.
    ASSERT_TRUE(server.WaitForRequests(1, test_support::kWaitLimitMs));
    crawler_->Stop();
    Join();
    // The item had reached downloading, so the stop ends it as failed rather than dropped, and it
    // leaves the active list empty.
    EXPECT_EQ(recorder_.EventsOf(picture),
              (std::vector<std::string>{"query", "buffered", "downloading", "failed"}));
    EXPECT_EQ(recorder_.Result(picture), "failed 7");
    EXPECT_EQ(crawler_->GetActiveItems()->GetCount(), 0);
    EXPECT_TRUE(units->TryAcquire());
    EXPECT_EQ(server.GetRequests().size(), 1u);
}

TEST_F(SchedulerTest, APageThatEndsAfterTheStopIsKilledAndItsLinksAreNotStarted) {
    HttpTestServerC& server = AddServer();
    const std::string page = server.GetUrl("/page.html");
    const std::string link = server.GetUrl("/b.jpg");
    server.SetResponse("/page.html", Stalled("<html><body><img src=\"/b.jpg\">" +
                                                 std::string(600, ' ') + "</body></html>",
                                             "text/html"));
    StartCrawl(StartTree(server.GetUrl("/index.html"), {{LinkKind::kAnchor, page}}));
    ASSERT_TRUE(server.WaitForRequests(2, test_support::kWaitLimitMs));  // robots.txt and the page
    // The page's body comes once the stop has begun, in the stop's grace period.
    std::thread releaser([&] {
        // Releasing only once IsStopping is true makes the page's body arrive after the stop has
        // begun.
        EXPECT_TRUE(test_support::WaitUntil([&] { return crawler_->IsStopping(); }));
        server.ReleaseStalled();
    });
    crawler_->Stop();
    releaser.join();
    Join();
    EXPECT_EQ(recorder_.Result(page), "done 7");
    // The page's link is queued and buffered but dropped rather than started, and the server sees
    // only robots.txt and the page.
    EXPECT_EQ(recorder_.EventsOf(link), (std::vector<std::string>{"query", "buffered", "dropped"}));
    EXPECT_EQ(server.GetRequests().size(), 2u);
}

}  // namespace

}  // namespace engine
