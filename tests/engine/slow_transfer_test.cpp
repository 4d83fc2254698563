// A transfer that goes on, but too slowly: the request monitor ends it as stalled and timed out
// once it brings less than the floor over a whole window, and lets one above the floor run to its
// end.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/crawl/crawler.h"
#include "engine/fetch/crawl_monitor.h"
#include "engine/fetch/http_crawl_runner.h"
#include "engine/http/http_connection.h"
#include "engine/pages/html_parser.h"
#include "engine/util/log_file.h"
#include "platform/base/event.h"
#include "tests/engine/http_crawl_fixture.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

using http_crawl_fixture::CrawlRecorderC;
using http_crawl_fixture::Jpeg;
using test_support::HttpTestResponseC;

// A body that comes one byte at a time, `pauseMs` apart.
HttpTestResponseC Trickle(std::string body, int pauseMs) {
    HttpTestResponseC response = HttpTestResponseC::Ok(std::move(body), "image/jpeg");
    response.fault = HttpTestResponseC::Fault::kSlowBody;
    response.pieceBytes = 1;
    response.pauseMs = pauseMs;
    return response;
}

// The monitor's clock in the monitor's tests: 10 ms for every byte that the watched connection's
// request has received. The monitor so sees every transfer run at 100 bytes a second, however
// fast the machine runs the server and the reader.
std::atomic<HttpConnectionC*> clockConnection{nullptr};
constexpr uint32_t kMsPerByte = 10;

uint32_t ReceivedBytesClock() {
    HttpConnectionC* connection = clockConnection.load();
    return connection != nullptr ? kMsPerByte * GetReceived(connection) : 0;
}

class SlowTransferMonitorTest : public testing::Test {
protected:
    SlowTransferMonitorTest() { clockConnection = connection_; }
    ~SlowTransferMonitorTest() override {
        clockConnection = nullptr;
        CloseConnection(connection_);
        CloseLog();
    }

    http_crawl_fixture::CrawlEnvC env_;
    test_support::ScratchDirC scratch_;
    std::unique_ptr<test_support::HttpTestServerC> server_ =
        http_crawl_fixture::StartServer("127.0.0.1");
    HttpConnectionC* connection_ = CreateConnection(server_->GetHost().c_str(), 5);
    std::unique_ptr<platform::EventC> stop_ =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
};

// With a window of 80 bytes' worth of the clock, a floor a hundred times above the transfer's
// rate ends it at the first window: it is told stalled, then ends as timed out before the whole
// body came, with the reader's time-out lines in the log. A floor a hundred times below lets the
// same transfer pass window after window to its end.
TEST_F(SlowTransferMonitorTest, ATransferBelowTheFloorEndsAsStalledOneAboveItCompletes) {
    const std::string body(250, 'x');
    server_->SetResponse("/trickle", Trickle(body, 2));
    const struct {
        uint32_t floorBytesPerSecond;
        std::vector<std::string> events;
        bool whole;
    } cases[] = {
        {10000, {"8 12002", "2 12002"}, false},
        {1, {"2 0"}, true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(OpenLog(scratch_.File("crawl.log")));
        MonitorTimingC timing{5, 3000, 1000};
        timing.slowWindowMs = 80 * kMsPerByte;
        timing.slowFloorBytesPerSecond = c.floorBytesPerSecond;
        timing.clock = ReceivedBytesClock;
        CrawlMonitorC monitor(timing);
        ASSERT_NE(SendHttpRequest(connection_, "trickle", nullptr, 20000, nullptr, false, false),
                  0u);
        std::vector<std::string> events;
        monitor.WatchRequest(connection_, kWatchFinished | kWatchStalled, [&](uint32_t event) {
            events.push_back(std::to_string(event) + " " + std::to_string(GetState(connection_)));
        });
        monitor.RunMonitor(*stop_);
        EXPECT_EQ(events, c.events) << c.floorBytesPerSecond;
        EXPECT_EQ(GetReceived(connection_) == body.size(), c.whole) << GetReceived(connection_);
        ReleaseRequest(connection_, false);
        CloseLog();
        const std::string log = test_support::ReadFile(scratch_.File("crawl.log"));
        const std::string object = server_->GetHost() + "/trickle";
        EXPECT_EQ(log.find("Timed out      : " + object) != std::string::npos, !c.whole) << log;
        EXPECT_EQ(log.find("-->Timed out   : " + object) != std::string::npos, !c.whole) << log;
        EXPECT_EQ(log.find("-->Completed   : " + object) != std::string::npos, c.whole) << log;
    }
}

// In a crawl, a picture that trickles a byte every few milliseconds, far below the floor, is told
// stalled to the crawl's observers and fails with the time-out's error; a picture that comes
// whole beside it is stored as ever.
TEST(SlowTransferCrawlTest, APictureThatTricklesFailsAsStalledAndTimedOut) {
    http_crawl_fixture::CrawlEnvC env;
    test_support::ScratchDirC scratch;
    ASSERT_TRUE(OpenLog(scratch.File("crawl.log")));
    const std::unique_ptr<test_support::HttpTestServerC> server =
        http_crawl_fixture::StartServer("127.0.0.1");
    ASSERT_NE(server, nullptr);
    server->SetResponse("/trickle.jpg", Trickle(Jpeg(90, 90), 5));
    server->SetResponse("/whole.jpg", HttpTestResponseC::Ok(Jpeg(90, 90), "image/jpeg"));
    HttpCrawlTimingC timing = http_crawl_fixture::QuickTiming();
    timing.monitor.slowWindowMs = 50;
    timing.monitor.slowFloorBytesPerSecond = 100000;  // 5000 bytes in 50 ms: more than the body

    const std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    parser->Init();
    CrawlRecorderC recorder;
    const std::unique_ptr<CrawlerC> crawler = http_crawl_fixture::MakeHttpCrawler(timing);
    crawler->Init(parser.get());
    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    options.maxDepth = 2;
    options.sameServerOnly = true;
    crawler->SetOptions(options);
    crawler->AddObserver(&recorder);
    const auto tree = http_crawl_fixture::StartTree(
        server->GetUrl("/index.html"), {{LinkKind::kImage, server->GetUrl("/trickle.jpg")},
                                        {LinkKind::kImage, server->GetUrl("/whole.jpg")}});
    crawler->StartFromLinkTree(tree.get());
    CloseLog();

    const std::string trickle = server->GetUrl("/trickle.jpg");
    EXPECT_EQ(recorder.Result(trickle), "failed 6");
    const std::vector<std::string> events = recorder.EventsOf(trickle);
    EXPECT_NE(std::find(events.begin(), events.end(), "stalled"), events.end());
    EXPECT_EQ(recorder.Result(server->GetUrl("/whole.jpg")), "done 0");
    const std::string log = test_support::ReadFile(scratch.File("crawl.log"));
    const std::string object = server->GetHost() + "/trickle.jpg";
    EXPECT_NE(log.find("Timed out      : " + object), std::string::npos) << log;
    EXPECT_NE(log.find("-->Timed out   : " + object), std::string::npos) << log;
    EXPECT_NE(log.find("-->Error 12002  : " + trickle), std::string::npos) << log;
}

}  // namespace

}  // namespace engine
