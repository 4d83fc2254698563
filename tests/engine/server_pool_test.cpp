// The servers of a crawl: their limits, eviction, robots.txt and host counters, against
// loopback servers.
#include "engine/fetch/server_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/fetch/crawl_monitor.h"
#include "platform/base/event.h"
#include "tests/engine/http_crawl_fixture.h"

namespace engine {

namespace {

using http_crawl_fixture::StartServer;
using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;
using Result = ServerPoolC::AcquireResult;

// The robots.txt time-out of the pool: its requests' receive time-out too, so only a broken
// request reaches it; the tests that need it to pass move the fake clock past it.
constexpr uint32_t kRobotsLimitMs = test_support::kWaitLimitMs;

// The pool's clock, handed over through FakeClock; idle times and the robots time-out are measured
// on the values the tests store here.
std::atomic<uint32_t> fakeNow{0};
uint32_t FakeClock() {
    return fakeNow;
}

// Counts requests for exactly this path, which the tests use to show a host's robots.txt is
// fetched once however many servers it gets.
int CountRequests(const HttpTestServerC& server, const std::string& path) {
    int count = 0;
    for (const auto& request : server.GetRequests()) {
        count += request.path == path ? 1 : 0;
    }
    return count;
}

class ServerPoolTest : public testing::Test {
protected:
    ServerPoolTest() {
        for (int i = 0; i < 4; ++i) {
            servers_.push_back(StartServer("127.0.0.1"));
            hosts_.push_back(servers_.back()->GetHost());
        }
    }

    // Polls until every robots.txt request has been handled.
    void ReadRobots() { monitor_.RunMonitor(*neverStop_); }

    // The result is checked with EXPECT_EQ because fatal ASSERT_* macros cannot be used in a
    // function that returns a value; callers check the pointer themselves.
    ServerC* AcquireServer(int host, const ConnectionLimitsC& limits) {
        ServerC* server = nullptr;
        EXPECT_EQ(pool_->Acquire(hosts_[host], limits, &server), Result::kServer);
        return server;
    }

    http_crawl_fixture::CrawlEnvC env_;
    std::vector<std::unique_ptr<HttpTestServerC>> servers_;
    std::vector<std::string> hosts_;
    std::unique_ptr<platform::EventC> neverStop_ =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    CrawlMonitorC monitor_{MonitorTimingC{5, 3000, 2000}};
    // Declared after monitor_, so it is destroyed first, while the monitor its settings point to
    // is still alive.
    std::unique_ptr<ServerPoolC> pool_ =
        std::make_unique<ServerPoolC>(ServerSettingsC{&monitor_, kRobotsLimitMs, 5, &FakeClock});
};

TEST_F(ServerPoolTest, AHostGetsServersUpToItsLimitThenWaits) {
    // In these tests the second value caps one host's servers and the first caps all connected
    // servers; here host 0 stops at two.
    const ConnectionLimitsC limits{8, 2};
    ServerC* first = AcquireServer(0, limits);
    ServerC* second = AcquireServer(0, limits);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // A new host's server starts its robots.txt request at once and reports it pending until the
    // monitor has run.
    EXPECT_TRUE(first->IsRobotsPending());
    EXPECT_TRUE(pool_->IsHostBusy(hosts_[0], 2));
    ServerC* none = nullptr;
    EXPECT_EQ(pool_->Acquire(hosts_[0], limits, &none), Result::kWait);
    EXPECT_EQ(none, nullptr);

    ReadRobots();
    EXPECT_FALSE(first->IsRobotsPending());
    // Releasing one use frees a slot, and the next acquire reuses the same connected server
    // instead of making a new one.
    first->ReleaseUse();
    EXPECT_FALSE(pool_->IsHostBusy(hosts_[0], 2));
    EXPECT_EQ(AcquireServer(0, limits), first);
    // The host's servers share one robots.txt request.
    EXPECT_EQ(CountRequests(*servers_[0], "/robots.txt"), 1);
}

TEST_F(ServerPoolTest, AHostsServersShareOneRobotsRequestAndItsRules) {
    servers_[0]->SetResponse(
        "/robots.txt", HttpTestResponseC::Ok("User-agent: *\nDisallow: /secret\n", "text/plain"));
    const ConnectionLimitsC limits{8, 3};
    ServerC* first = AcquireServer(0, limits);
    ServerC* second = AcquireServer(0, limits);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->IsRobotsPending());
    EXPECT_TRUE(second->IsRobotsPending());  // waits for the first one's request
    ReadRobots();
    ServerC* third = AcquireServer(0, limits);
    ASSERT_NE(third, nullptr);
    for (ServerC* server : {first, second, third}) {
        EXPECT_FALSE(server->IsRobotsPending());
        EXPECT_TRUE(server->IsDisallowed("secret"));
    }
    EXPECT_EQ(CountRequests(*servers_[0], "/robots.txt"), 1);
}

TEST_F(ServerPoolTest, EvictsTheLongestIdleServerAcrossTheTickWrapAndKeepsItsRules) {
    servers_[0]->SetResponse(
        "/robots.txt", HttpTestResponseC::Ok("User-agent: *\nDisallow: /secret\n", "text/plain"));
    const ConnectionLimitsC limits{3, 1};
    // Starts near the top of the 32-bit range so the releases below straddle the wrap to zero.
    fakeNow = 0xFFFFFF00u;
    ServerC* server0 = AcquireServer(0, limits);
    ServerC* server1 = AcquireServer(1, limits);
    ServerC* server2 = AcquireServer(2, limits);
    ReadRobots();
    EXPECT_TRUE(server0->IsDisallowed("secret"));
    EXPECT_EQ(pool_->GetHostCounters(hosts_[3]), nullptr);
    // Adds to host 0's counters, which the end of the test reads after host 0's server has been
    // evicted.
    pool_->AddScore(hosts_[0], 8);

    fakeNow = 0xFFFFFFF0u;
    server1->ReleaseUse();
    fakeNow = 0xFFFFFFFAu;
    server0->ReleaseUse();
    fakeNow = 5;  // the tick count wrapped
    server2->ReleaseUse();
    fakeNow = 10;
    // The pool-wide limit of 3 is full, so host 3 needs an eviction. Idle times at 10, by unsigned
    // wrap-around difference, are 26 ticks for server1, 16 for server0 and 5 for server2; server1
    // goes, though comparing raw release times would have picked server2, released at 5.
    ServerC* server3 = AcquireServer(3, limits);
    ASSERT_NE(server3, nullptr);
    EXPECT_EQ(server1->GetConnection(), nullptr);
    EXPECT_NE(server0->GetConnection(), nullptr);
    EXPECT_NE(server2->GetConnection(), nullptr);
    EXPECT_EQ(pool_->GetConnectedCount(), 3);

    // The evicted host's server comes back with its rules; server0 makes room now.
    ReadRobots();
    // Host 1 gets its old server object back; the longest idle is now server0, at 16 ticks against
    // server2's 5 and server3's 0, so it is the one evicted.
    server3->ReleaseUse();
    EXPECT_EQ(AcquireServer(1, limits), server1);
    EXPECT_EQ(server0->GetConnection(), nullptr);
    EXPECT_EQ(AcquireServer(0, limits), server0);
    EXPECT_TRUE(server0->IsDisallowed("secret"));
    // Reconnecting does not fetch robots.txt again: each host still shows one request.
    EXPECT_EQ(CountRequests(*servers_[0], "/robots.txt"), 1);
    EXPECT_EQ(CountRequests(*servers_[1], "/robots.txt"), 1);
    // The counters outlive the eviction.
    ASSERT_NE(pool_->GetHostCounters(hosts_[0]), nullptr);
    EXPECT_EQ(pool_->GetHostCounters(hosts_[0])->count, 2);
    EXPECT_EQ(pool_->GetHostCounters(hosts_[0])->total, 9);
}

TEST_F(ServerPoolTest, AServerWaitingForRobotsIsNeverEvictedAndClosesWithThePool) {
    HttpTestResponseC stalled = HttpTestResponseC::Ok("User-agent: *\n", "text/plain");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    servers_[0]->SetResponse("/robots.txt", stalled);
    const ConnectionLimitsC limits{1, 1};
    ServerC* server0 = AcquireServer(0, limits);
    ASSERT_NE(server0, nullptr);
    server0->ReleaseUse();
    EXPECT_TRUE(server0->IsRobotsPending());
    // Disconnect refuses while robots.txt is pending, so with {1, 1} another host finds no server
    // to take or evict.
    EXPECT_FALSE(server0->Disconnect());
    ServerC* none = nullptr;
    EXPECT_EQ(pool_->Acquire(hosts_[1], limits, &none), Result::kNoServer);

    // Destroying the pool while the robots request is still open must leave the monitor watching
    // nothing.
    ASSERT_TRUE(servers_[0]->WaitForRequests(1, test_support::kWaitLimitMs));
    pool_.reset();
    EXPECT_EQ(monitor_.GetWatchCount(), 0);
}

TEST_F(ServerPoolTest, ARobotsAnswerThatTricklesPastItsTimeIsGivenUp) {
    // A byte every 20 ms: the whole answer would take a minute, each byte well within the
    // request's time-out.
    HttpTestResponseC trickle = HttpTestResponseC::Ok(
        "User-agent: *\nDisallow: /a\n" + std::string(3000, '#'), "text/plain");
    trickle.fault = HttpTestResponseC::Fault::kSlowBody;
    trickle.pieceBytes = 1;
    trickle.pauseMs = 20;
    servers_[0]->SetResponse("/robots.txt", trickle);
    ServerC* server = AcquireServer(0, {8, 1});
    ASSERT_TRUE(server->IsRobotsPending());
    // Three of the pool's time-outs have passed at the next byte.
    fakeNow += kRobotsTimeFactor * kRobotsLimitMs + 1;
    ReadRobots();
    EXPECT_FALSE(server->IsRobotsPending());
    EXPECT_FALSE(server->IsDisallowed("a"));  // given up: the host has no rules
}

// One parameter of RobotsAnswerTest; name becomes the test's suffix and is what PrintTo shows.
struct RobotsAnswerC {
    const char* name;
    HttpTestResponseC response;
    bool disallowed;
};

// googletest calls PrintTo to print a parameter in test output, so failures show the case's name
// instead of the struct's bytes.
void PrintTo(const RobotsAnswerC& answer, std::ostream* out) {
    *out << answer.name;
}

class RobotsAnswerTest : public ServerPoolTest,
                         public testing::WithParamInterface<RobotsAnswerC> {};

// Whatever the answer, the request ends; the rule in the body applies only when the answer is
// accepted.
TEST_P(RobotsAnswerTest, OnlyAGoodAnswerGivesRules) {
    servers_[0]->SetResponse("/robots.txt", GetParam().response);
    ServerC* server = AcquireServer(0, {8, 1});
    ReadRobots();
    EXPECT_FALSE(server->IsRobotsPending());
    EXPECT_EQ(server->IsDisallowed("a"), GetParam().disallowed);
}

HttpTestResponseC WithStatus(int status) {
    // Every status case gets the same body disallowing /a, so only the status decides whether the
    // rule applies.
    HttpTestResponseC response = HttpTestResponseC::Ok("User-agent: *\nDisallow: /a\n");
    response.status = status;
    return response;
}

HttpTestResponseC Dropped() {
    // A 200 answer whose connection is cut partway through a body sent in 3-byte pieces; the
    // partial rules are not used.
    HttpTestResponseC response = WithStatus(200);
    response.fault = HttpTestResponseC::Fault::kDropMidBody;
    response.pieceBytes = 3;
    return response;
}

// Rules, then more than is read, then nothing for ten minutes: the rules are read without waiting.
HttpTestResponseC LongerThanWhatIsRead() {
    std::string body = "User-agent: *\nDisallow: /a\n";
    // Grows the body until it is at least 4096 bytes past kMaxBodyBytes, so the first piece alone
    // is more than the reader takes.
    while (body.size() < RobotsRulesC::kMaxBodyBytes + 4096) {
        body += "# " + std::string(100, 'x') + "\n";
    }
    HttpTestResponseC response = HttpTestResponseC::Ok(body + body, "text/plain");
    response.fault = HttpTestResponseC::Fault::kSlowBody;
    // The first piece is exactly one copy of body; the second copy follows only after the pause.
    response.pieceBytes = body.size();
    response.pauseMs = 600000;
    return response;
}

// The name function makes each case's name the suffix of the test name, as in
// OnlyAGoodAnswerGivesRules/NotFound.
INSTANTIATE_TEST_SUITE_P(
    Answers, RobotsAnswerTest,
    testing::Values(RobotsAnswerC{"Ok", WithStatus(200), true},
                    RobotsAnswerC{"NotFound", WithStatus(404), false},
                    RobotsAnswerC{"ServerError", WithStatus(500), false},
                    RobotsAnswerC{"DroppedMidBody", Dropped(), false},
                    RobotsAnswerC{"LongerThanWhatIsRead", LongerThanWhatIsRead(), true}),
    [](const testing::TestParamInfo<RobotsAnswerC>& info) { return info.param.name; });

}  // namespace

}  // namespace engine
