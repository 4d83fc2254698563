// The request monitor: its poll events, the stop, the grace period and the end of the run.
#include "engine/fetch/crawl_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/http/http_connection.h"
#include "platform/base/event.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "platform/inet/http_errors.h"
#include "tests/engine/http_crawl_fixture.h"

namespace engine {

namespace {

using test_support::HttpTestResponseC;

// A body of `bytes` 'x' characters sent in pieces of pieceBytes with pauseMs between them. For
// example, Slow(600, 100, 250) sends six 100-byte pieces separated by 250 ms pauses.
HttpTestResponseC Slow(size_t bytes, size_t pieceBytes, int pauseMs) {
    HttpTestResponseC response = HttpTestResponseC::Ok(std::string(bytes, 'x'), "text/plain");
    response.fault = HttpTestResponseC::Fault::kSlowBody;
    response.pieceBytes = pieceBytes;
    response.pauseMs = pauseMs;
    return response;
}

// The head is sent, then the 100-byte body is held back until ReleaseStalled. The fixture's
// destructor calls ReleaseStalled.
HttpTestResponseC Stalled() {
    HttpTestResponseC response = HttpTestResponseC::Ok(std::string(100, 'x'), "text/plain");
    response.fault = HttpTestResponseC::Fault::kStalledBody;
    return response;
}

class CrawlMonitorTest : public testing::Test {
protected:
    // Stalled bodies are released first, so the server thread is not holding a response when the
    // connection closes.
    ~CrawlMonitorTest() override {
        server_->ReleaseStalled();
        CloseConnection(connection_);
    }

    // A zero result fails the test. The path has no leading slash, yet "slow" reaches the /slow
    // response.
    void Send(const std::string& path) {
        ASSERT_NE(SendHttpRequest(connection_, path.c_str(), nullptr, test_support::kWaitLimitMs,
                                  nullptr, false, false),
                  0u);
    }
    // Watches the connection, writing each event with the request's state at that moment.
    void Watch(CrawlMonitorC& monitor, uint32_t events, const std::string& name) {
        // GetState is read inside the callback, so each line shows the request's state at the
        // moment the monitor called out.
        monitor.WatchRequest(connection_, events, [this, name](uint32_t event) {
            events_.push_back(name + " " + std::to_string(event) + " " +
                              std::to_string(GetState(connection_)));
        });
    }
    // Counts exact matches of a whole line.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(events_.begin(), events_.end(), line));
    }

    http_crawl_fixture::CrawlEnvC env_;
    std::unique_ptr<test_support::HttpTestServerC> server_ =
        http_crawl_fixture::StartServer("127.0.0.1");
    HttpConnectionC* connection_ = CreateConnection(server_->GetHost().c_str(), 5);
    // Manual reset: once set, the stop stays set for every later wait of the run.
    std::unique_ptr<platform::EventC> stop_ =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    std::vector<std::string> events_;
};

TEST_F(CrawlMonitorTest, AnEmptyListEndsTheRunAfterOneWait) {
    // No watches: the run returns after its single wait and the monitor is then ending.
    CrawlMonitorC monitor(MonitorTimingC{5, 3000, 1000});
    EXPECT_FALSE(monitor.IsEnding());
    monitor.RunMonitor(*stop_);
    EXPECT_TRUE(monitor.IsEnding());
}

TEST_F(CrawlMonitorTest, ASteadyTransferReportsProgressAndItsEndButNoStall) {
    // Pieces far enough apart that a monitor polling every 5 ms sees several of them arrive even
    // when a busy machine holds its thread back now and then.
    server_->SetResponse("/slow", Slow(600, 100, 250));
    CrawlMonitorC monitor(MonitorTimingC{5, test_support::kWaitLimitMs, 1000});
    Send("slow");
    Watch(monitor, kWatchFinished | kWatchProgress | kWatchStalled, "w");
    monitor.RunMonitor(*stop_);
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back(), "w 2 0");
    EXPECT_GE(Count("w 4 997"), 2);
    EXPECT_EQ(Count("w 8 997"), 0);
    // All 600 bytes arrived before the run ended.
    EXPECT_EQ(GetReceived(connection_), 600u);
}

TEST_F(CrawlMonitorTest, AStallIsToldOnceAndAStoppedRequestEndsAsAnError) {
    server_->SetResponse("/stalled", Stalled());
    // Short timings let the stalled body be reported quickly.
    CrawlMonitorC monitor(MonitorTimingC{5, 40, 30});
    Send("stalled");
    std::thread stopper;
    // When the stall is reported, a thread sets the stop 100 ms later. The run then ends the
    // still-stalled request, which produces the second line.
    monitor.WatchRequest(connection_, kWatchFinished | kWatchStalled, [&](uint32_t event) {
        events_.push_back(std::to_string(event) + " " + std::to_string(GetState(connection_)));
        if (event == kWatchStalled) {
            stopper = std::thread([this] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                stop_->Set();
            });
        }
    });
    monitor.RunMonitor(*stop_);
    // Fails if no stall was ever reported, because only that report starts the thread.
    ASSERT_TRUE(stopper.joinable());
    stopper.join();
    EXPECT_EQ(events_, (std::vector<std::string>{"8 997", "2 997"}));
    // The run ended with no watch left on the monitor.
    EXPECT_EQ(monitor.GetWatchCount(), 0);
}

TEST_F(CrawlMonitorTest, FinishedAndFreeWaitsUntilTheRequestIsLetGo) {
    server_->SetResponse("/page", HttpTestResponseC::Ok("<html>hello</html>"));
    CrawlMonitorC monitor(MonitorTimingC{5, 3000, 1000});
    Send("page");
    // Two watches on one connection: the finished callback releases the request, and only after
    // that does the finished-and-free watch report.
    Watch(monitor, kWatchFinishedAndFree, "free");
    monitor.WatchRequest(connection_, kWatchFinished, [this](uint32_t event) {
        events_.push_back("finished " + std::to_string(event));
        ReleaseRequest(connection_, false);
    });
    monitor.RunMonitor(*stop_);
    EXPECT_EQ(events_, (std::vector<std::string>{"finished 2", "free 1 0"}));
}

TEST_F(CrawlMonitorTest, AStopWakesTheWaitAtOnce) {
    server_->SetResponse("/stalled", Stalled());
    // A ten-minute interval (600000 ms), so only the stop can end the wait within the limit
    // checked below.
    CrawlMonitorC monitor(MonitorTimingC{600000, 3000, 0});
    Send("stalled");
    Watch(monitor, kWatchFinished, "w");
    const uint32_t start = platform::GetTickCount();
    std::thread stopper([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop_->Set();
    });
    monitor.RunMonitor(*stop_);
    stopper.join();
    EXPECT_LT(platform::GetTickCount() - start, test_support::kWaitLimitMs);
    EXPECT_EQ(events_, (std::vector<std::string>{"w 2 997"}));
}

TEST_F(CrawlMonitorTest, ARequestThatEndsIsActedOnAtOnceThoughTheIntervalIsLong) {
    server_->SetResponse("/page", HttpTestResponseC::Ok("<html>hello</html>"));
    CrawlMonitorC monitor(MonitorTimingC{600000, 3000, 0});
    // Created with the monitor's activity event, so the request's end wakes the monitor's wait
    // instead of waiting out the long interval.
    const std::unique_ptr<HttpConnectionC, decltype(&CloseConnection)> connection(
        CreateConnection(server_->GetHost().c_str(), 5, monitor.GetActivityEvent()),
        &CloseConnection);
    ASSERT_NE(connection, nullptr);
    ASSERT_NE(SendHttpRequest(connection.get(), "page", nullptr, test_support::kWaitLimitMs,
                              nullptr, false, false),
              0u);
    monitor.WatchRequest(connection.get(), kWatchFinished, [&](uint32_t event) {
        events_.push_back(std::string(monitor.IsEnding() ? "ending " : "polling ") +
                          std::to_string(event) + " " + std::to_string(GetState(connection.get())));
    });
    // Only a run that missed the end of the request lasts until this stop.
    const std::unique_ptr<platform::EventC> ended =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    // Sets the stop only if the run has not returned within the wait limit. ended is set after the
    // run, so this thread then exits without setting the stop.
    std::thread stopper([&] {
        if (!platform::WaitForObject(*ended, test_support::kWaitLimitMs)) {
            stop_->Set();
        }
    });
    monitor.RunMonitor(*stop_);
    ended->Set();
    stopper.join();
    // "polling" shows the callback ran before the monitor began ending, so no stop was needed.
    EXPECT_EQ(events_, (std::vector<std::string>{"polling 2 0"}));
}

TEST_F(CrawlMonitorTest, ARequestThatEndsInTheGracePeriodKeepsItsResult) {
    // 300 bytes in 100-byte pieces with 30 ms pauses.
    server_->SetResponse("/slow", Slow(300, 100, 30));
    CrawlMonitorC monitor(MonitorTimingC{5, 3000, test_support::kWaitLimitMs});
    Send("slow");
    Watch(monitor, kWatchFinished | kWatchProgress, "w");
    // The stop is set before the run starts. The grace period, as long as the wait limit, lets the
    // transfer finish with its full result.
    stop_->Set();
    monitor.RunMonitor(*stop_);
    EXPECT_EQ(events_, (std::vector<std::string>{"w 2 0"}));
    EXPECT_EQ(GetReceived(connection_), 300u);
}

TEST_F(CrawlMonitorTest, TheGracePeriodDoesNotWaitForARequestWhoseServerSendsNothing) {
    // The head came, then nothing: only the request's time-out (none here) or the end of the
    // grace period (as long as the limit of a test's waits) would end the wait.
    server_->SetResponse("/stalled", Stalled());
    MonitorTimingC timing{5, 3000, test_support::kWaitLimitMs};
    // Fifty milliseconds of receiving nothing ends the grace period early, well before its full
    // length.
    timing.graceQuietMs = 50;
    CrawlMonitorC monitor(timing);
    Send("stalled");
    // Waits until the server holds the request, so its stall has begun before the watch and the
    // run.
    ASSERT_TRUE(test_support::WaitUntil([this] { return server_->GetRequests().size() == 1; }));
    Watch(monitor, kWatchFinished | kWatchProgress, "w");
    stop_->Set();
    const uint32_t start = platform::GetTickCount();
    monitor.RunMonitor(*stop_);
    EXPECT_LT(platform::GetTickCount() - start, test_support::kWaitLimitMs);
    EXPECT_EQ(events_, (std::vector<std::string>{"w 2 997"}));
}

TEST_F(CrawlMonitorTest, TheEndOfARunAlsoEndsTheWatchesThatItsCallbacksAdd) {
    server_->SetResponse("/stalled", Stalled());
    CrawlMonitorC monitor(MonitorTimingC{5, 3000, 0});
    Send("stalled");
    // The first callback adds a second watch while the run is ending. That new watch is still
    // ended and reported, leaving no watches behind.
    monitor.WatchRequest(connection_, kWatchFinishedAndFree, [&](uint32_t event) {
        events_.push_back("first " + std::to_string(event));
        Watch(monitor, kWatchFinishedAndFree, "second");
    });
    stop_->Set();
    monitor.RunMonitor(*stop_);
    EXPECT_EQ(events_, (std::vector<std::string>{"first 2", "second 2 997"}));
    EXPECT_EQ(monitor.GetWatchCount(), 0);
}

}  // namespace

}  // namespace engine
