#include "engine/http/http_connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/http/download_buffer.h"
#include "engine/http/http_session.h"
#include "engine/util/log_file.h"
#include "platform/base/thread_info.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/http_tls_context.h"
#include "platform/inet/url_cache.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_certificates.h"
#include "tests/support/wait_until.h"

namespace engine {

namespace {

using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;
using Fault = HttpTestResponseC::Fault;

constexpr uint32_t kWaitMs = test_support::kWaitLimitMs;  // only reached when something is broken
constexpr uint32_t kPollMs = 5;
constexpr uint32_t kInProgress = platform::kHttpPending;

using test_support::WaitUntil;

std::string ReadBuffer(DownloadBufferC* buffer) {
    if (!buffer || buffer->GetSize() == 0) {
        return {};
    }
    std::string text(static_cast<size_t>(buffer->GetSize()), '\0');
    buffer->ReadAll(text.data(), text.size());
    return text;
}

HttpTestResponseC Stalled(std::string body) {
    HttpTestResponseC response = HttpTestResponseC::Ok(std::move(body));
    response.fault = Fault::kStalledBody;
    return response;
}

class HttpConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Start());
        ASSERT_TRUE(OpenLog(scratch_.File("test.log")));
        connection_ = CreateConnection(server_.GetHost().c_str(), kPollMs);
        ASSERT_NE(connection_, nullptr);
    }

    void TearDown() override {
        if (connection_) {
            CloseConnection(connection_);
        }
        server_.ReleaseStalled();
        CloseLog();
    }

    uint32_t Send(const std::string& object, uint32_t timeoutMs = kWaitMs, bool useCache = false,
                  const char* referer = nullptr, const char* formData = nullptr) {
        return SendHttpRequest(connection_, object.c_str(), formData, timeoutMs, referer, useCache,
                               false);
    }

    // The state once the request is no longer in progress.
    uint32_t WaitForEnd() {
        WaitUntil([this] { return GetState(connection_) != kInProgress; });
        return GetState(connection_);
    }

    // Sends a request for a served page and gives the request as the server saw it.
    test_support::HttpTestRequestC Exchange(const std::string& object,
                                            const char* referer = nullptr) {
        server_.SetResponse("/" + object, HttpTestResponseC::Ok("<html></html>"));
        const size_t before = server_.GetRequests().size();
        EXPECT_NE(Send(object, kWaitMs, false, referer), 0u);
        EXPECT_EQ(WaitForEnd(), 0u);
        EXPECT_TRUE(ReleaseRequest(connection_, false));
        const auto requests = server_.GetRequests();
        return requests.size() > before ? requests.back() : test_support::HttpTestRequestC();
    }

    std::string Log() const { return test_support::ReadFile(scratch_.File("test.log")); }
    std::string Where(const std::string& object) const { return server_.GetHost() + "/" + object; }

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC cache_{"XDG_CACHE_HOME", scratch_.File("cache")};
    test_support::ScopedEnvC proxy_{"http_proxy", std::nullopt};
    HttpTestServerC server_;
    HttpConnectionC* connection_ = nullptr;
};

TEST_F(HttpConnectionTest, GetIsInProgressUntilItsBodyHasArrived) {
    const std::string body = "<html><body>" + std::string(3000, 'x') + "</body></html>";
    server_.SetResponse("/dir/page.htm", Stalled(body));
    const uint32_t id = Send("dir/page.htm");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(GetState(connection_), kInProgress);
    EXPECT_TRUE(IsRequestOpen(connection_));
    ASSERT_TRUE(WaitUntil([&] { return GetTotalLength(connection_) == body.size(); }));
    EXPECT_EQ(GetState(connection_), kInProgress);
    EXPECT_EQ(GetMimeType(connection_, nullptr), 0u);
    EXPECT_EQ(TakeBuffer(connection_), nullptr);

    server_.ReleaseStalled();
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_EQ(GetTotalLength(connection_), body.size());
    EXPECT_EQ(GetReceived(connection_), body.size());
    EXPECT_EQ(GetStatusCode(connection_), 200u);
    std::string type;
    EXPECT_EQ(GetMimeType(connection_, &type), 9u);
    EXPECT_EQ(type, "text/html");
    EXPECT_EQ(ReadBuffer(TakeBuffer(connection_)), body);

    const auto requests = server_.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/dir/page.htm");
    EXPECT_EQ(requests[0].version, "HTTP/1.0");
    EXPECT_TRUE(ReleaseRequest(connection_, false));
    EXPECT_FALSE(IsRequestOpen(connection_));
    EXPECT_EQ(GetState(connection_), 0u);
    EXPECT_NE(Log().find("Requesting     : " + Where("dir/page.htm")), std::string::npos);
    EXPECT_NE(Log().find("-->Completed   : " + Where("dir/page.htm")), std::string::npos);
}

// The count of bytes received stops at 32 bits: a longer announced length is told as none, or a
// body of more than 4 GiB would seem whole once that many bytes were in.
TEST_F(HttpConnectionTest, AnnouncedLengthsBeyondThirtyTwoBitsAreToldAsNone) {
    const struct {
        const char* length;
        uint32_t told;
    } cases[] = {{"4294967295", 4294967295u}, {"4294967296", 0}, {"5000000000", 0}};
    for (const auto& c : cases) {
        HttpTestResponseC response = Stalled("x");
        response.sendContentLength = false;
        response.headers.emplace_back("Content-Length", c.length);
        server_.SetResponse("/big.bin", response);
        ASSERT_NE(Send("big.bin"), 0u);
        // The status comes from the same head: once it is known, so is the length.
        ASSERT_TRUE(WaitUntil([&] { return GetStatusCode(connection_) == 200; }));
        EXPECT_EQ(GetState(connection_), kInProgress);
        EXPECT_EQ(GetTotalLength(connection_), c.told) << c.length;
        EXPECT_TRUE(ReleaseRequest(connection_, true));
    }
}

TEST_F(HttpConnectionTest, PostSendsItsFormData) {
    server_.SetResponse("/form.cgi", Stalled("done"));
    ASSERT_NE(Send("form.cgi", kWaitMs, false, nullptr, "a=1&b=two"), 0u);
    EXPECT_EQ(GetState(connection_), kInProgress);
    ASSERT_TRUE(server_.WaitForRequests(1, kWaitMs));
    server_.ReleaseStalled();
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_EQ(ReadBuffer(TakeBuffer(connection_)), "done");
    const auto request = server_.GetRequests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "a=1&b=two");
    EXPECT_EQ(request.FindHeader("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpConnectionTest, SendsOnlyRefererLinesThatCanBeSent) {
    const std::string shortReferer = "http://r/" + std::string(990, 'a');  // 999 characters
    EXPECT_EQ(Exchange("one.htm", shortReferer.c_str()).FindHeader("Referer"), shortReferer);
    const std::string longReferer = shortReferer + "b";
    const auto withLong = Exchange("two.htm", longReferer.c_str());
    EXPECT_EQ(withLong.path, "/two.htm");
    EXPECT_FALSE(withLong.FindHeader("Referer"));

    const auto withBreak = Exchange("three.htm", "http://r/\r\nX-Injected: 1");
    EXPECT_EQ(withBreak.path, "/three.htm");
    EXPECT_FALSE(withBreak.FindHeader("Referer"));
    EXPECT_FALSE(withBreak.FindHeader("X-Injected"));
    EXPECT_NE(Log().find("Header refused : " + Where("three.htm")), std::string::npos);
}

// One test, because the override stays for the whole process once set.
TEST_F(HttpConnectionTest, UserAgentFollowsTheVersionClassUntilOverridden) {
    EXPECT_EQ(Exchange("fixed.htm").FindHeader("User-Agent"),
              "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0;)");  // the platform's NT 6.0

    SetUserAgentOverride("Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0; Test)");
    SetUserAgentOverride(nullptr);  // changes nothing
    EXPECT_EQ(GetUserAgentOverride(), "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0; Test)");
    const auto overridden = Exchange("override.htm");
    EXPECT_EQ(overridden.FindHeader("User-Agent"), GetUserAgentOverride());
    EXPECT_EQ(overridden.CountHeaders("User-Agent"), 1);

    SetUserAgentOverride("Agent\r\nX-Injected: 1");
    const auto broken = Exchange("broken.htm");
    EXPECT_EQ(broken.path, "/broken.htm");
    EXPECT_NE(broken.FindHeader("User-Agent"), "Agent");
    EXPECT_FALSE(broken.FindHeader("X-Injected"));
    EXPECT_NE(Log().find("Header refused : " + Where("broken.htm")), std::string::npos);
}

TEST_F(HttpConnectionTest, EncodesTheObjectAndNeverSendsTheFragment) {
    server_.SetResponse("/a%20dir/b%41%25zz%07.htm", HttpTestResponseC::Ok("<html></html>"));
    ASSERT_NE(Send("a dir/b%41%zz\x07.htm#frag ment"), 0u);
    EXPECT_EQ(WaitForEnd(), 0u);
    const auto requests = server_.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/a%20dir/b%41%25zz%07.htm");
    EXPECT_NE(Log().find("Requesting     : " + Where("a%20dir/b%41%25zz%07.htm") + "\r\n"),
              std::string::npos);
}

TEST_F(HttpConnectionTest, FetchesFromTheExplicitPort) {
    HttpTestServerC other;
    ASSERT_TRUE(other.Start());
    other.SetResponse("/p.htm", HttpTestResponseC::Ok("other"));
    HttpConnectionC* connection = CreateConnection(other.GetHost().c_str(), kPollMs);
    ASSERT_NE(connection, nullptr);
    ASSERT_NE(SendHttpRequest(connection, "p.htm", nullptr, kWaitMs, nullptr, false, false), 0u);
    EXPECT_TRUE(WaitUntil([&] { return GetState(connection) != kInProgress; }));
    EXPECT_EQ(ReadBuffer(TakeBuffer(connection)), "other");
    CloseConnection(connection);
    EXPECT_EQ(other.GetRequests().size(), 1u);
    EXPECT_TRUE(server_.GetRequests().empty());
    EXPECT_NE(Log().find("Connecting     : " + other.GetHost()), std::string::npos);
}

TEST_F(HttpConnectionTest, HttpsServerIsFetchedOverTlsOnlyWithACertificateThatPasses) {
    test_support::TestCertificateAuthorityC authority;
    test_support::ScopedEnvC trust(platform::kHttpTrustFileVariable,
                                   scratch_.Write("trust.pem", authority.GetCertificatePem()));
    struct CaseC {
        std::vector<std::string> names;
        uint32_t state;
    } cases[] = {
        {{"127.0.0.1"}, 0},
        {{"other.example"}, platform::kHttpCertCommonNameInvalid},
    };
    for (const CaseC& c : cases) {
        HttpTestServerC secure;
        ASSERT_TRUE(secure.EnableTls(authority.Issue(c.names)));
        ASSERT_TRUE(secure.Start());
        secure.SetResponse("/p.htm", HttpTestResponseC::Ok("over tls"));
        const std::string key = "https://" + secure.GetHost();
        HttpConnectionC* connection = CreateConnection(key.c_str(), kPollMs);
        ASSERT_NE(connection, nullptr);
        ASSERT_NE(SendHttpRequest(connection, "p.htm", nullptr, kWaitMs, nullptr, true, false), 0u);
        EXPECT_TRUE(WaitUntil([&] { return GetState(connection) != kInProgress; }));
        EXPECT_EQ(GetState(connection), c.state);
        platform::UrlCacheEntryC entry;
        const bool cached = platform::UrlCacheC(platform::UrlCacheC::GetDefaultFolder())
                                .Lookup(secure.GetUrl("/p.htm"), &entry);
        if (c.state == 0) {
            EXPECT_EQ(ReadBuffer(TakeBuffer(connection)), "over tls");
            EXPECT_EQ(secure.GetRequests().size(), 1u);
            EXPECT_TRUE(cached);  // under its https address
        } else {
            EXPECT_TRUE(secure.GetRequests().empty());
            EXPECT_FALSE(cached);
        }
        CloseConnection(connection);
        const std::string line = c.state == 0 ? "-->Completed   : " : "Failed( 12038) : ";
        EXPECT_NE(Log().find(line + key + "/p.htm"), std::string::npos);
    }
}

TEST_F(HttpConnectionTest, UrlCacheAnswersWithoutANetworkRequest) {
    const std::string headers =
        "HTTP/1.0 200 OK\r\nContent-Disposition: attachment; filename=\"c;d.htm\"; size=4\r\n";
    ASSERT_TRUE(platform::UrlCacheC(platform::UrlCacheC::GetDefaultFolder())
                    .AddEntry(server_.GetUrl("/cached/page.htm"), "<p>cached</p>", headers));
    ASSERT_NE(Send("cached/page.htm#part", kWaitMs, true), 0u);
    EXPECT_EQ(GetState(connection_), 0u);
    EXPECT_FALSE(IsRequestOpen(connection_));
    EXPECT_EQ(GetStatusCode(connection_), 200u);
    EXPECT_EQ(ReadBuffer(TakeBuffer(connection_)), "<p>cached</p>");
    std::string name;
    EXPECT_EQ(GetSuggestedName(connection_, &name), 7u);
    EXPECT_EQ(name, "c;d.htm");
    EXPECT_TRUE(ReleaseRequest(connection_, false));
    EXPECT_TRUE(server_.GetRequests().empty());
    EXPECT_NE(Log().find("-->Completed   : " + Where("cached/page.htm")), std::string::npos);

    // Without the cache the request goes to the server.
    server_.SetResponse("/cached/page.htm", HttpTestResponseC::Ok("<p>fresh</p>"));
    ASSERT_NE(Send("cached/page.htm", kWaitMs, false), 0u);
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_EQ(ReadBuffer(TakeBuffer(connection_)), "<p>fresh</p>");
    EXPECT_EQ(server_.GetRequests().size(), 1u);
}

TEST_F(HttpConnectionTest, FetchedPageIsAnsweredFromTheCacheNextTime) {
    server_.SetResponse("/keep.htm", HttpTestResponseC::Ok("<p>kept</p>"));
    ASSERT_NE(Send("keep.htm", kWaitMs, true), 0u);
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_TRUE(ReleaseRequest(connection_, false));
    ASSERT_NE(Send("keep.htm", kWaitMs, true), 0u);
    EXPECT_EQ(GetState(connection_), 0u);
    EXPECT_EQ(ReadBuffer(TakeBuffer(connection_)), "<p>kept</p>");
    EXPECT_EQ(server_.GetRequests().size(), 1u);
}

// A crawl closes the connection to one server to make room for another and comes back: the
// kept-alive socket waits for it with the session, which the crawl holds, and the next connection
// carries its request without connecting anew, while the log still tells of the close and the
// new connection.
TEST_F(HttpConnectionTest, ANewConnectionToAServerTakesTheSocketTheLastOneKeptAlive) {
    const std::shared_ptr<HttpSessionC> session = HttpSessionC::Open();
    server_.SetKeepAlive(true);
    Exchange("first.htm");
    CloseConnection(connection_);
    connection_ = CreateConnection(server_.GetHost().c_str(), kPollMs);
    ASSERT_NE(connection_, nullptr);
    Exchange("second.htm");
    EXPECT_EQ(server_.GetRequests().size(), 2u);
    EXPECT_EQ(server_.GetConnectionCount(), 1);
    const std::string log = Log();
    const size_t disconnecting = log.find("Disconnecting  : " + server_.GetHost());
    ASSERT_NE(disconnecting, std::string::npos);
    EXPECT_NE(log.find("Connecting     : " + server_.GetHost(), disconnecting), std::string::npos);
}

// The session keeps the sockets of the servers closed last only: once as many other servers
// were closed after it, a server's kept-alive socket is gone and the next connection connects anew.
TEST_F(HttpConnectionTest, OnlyTheServersClosedLastKeepTheirSockets) {
    const std::shared_ptr<HttpSessionC> session = HttpSessionC::Open();
    server_.SetKeepAlive(true);
    Exchange("first.htm");
    CloseConnection(connection_);
    for (size_t i = 1; i <= HttpSessionC::kMaxKeptHandles; ++i) {
        // Connections that send nothing: closing them is all they do.
        const std::string other = "127.0.0.1:" + std::to_string(i);
        HttpConnectionC* connection = CreateConnection(other.c_str(), kPollMs);
        ASSERT_NE(connection, nullptr);
        CloseConnection(connection);
    }
    connection_ = CreateConnection(server_.GetHost().c_str(), kPollMs);
    ASSERT_NE(connection_, nullptr);
    Exchange("second.htm");
    EXPECT_EQ(server_.GetRequests().size(), 2u);
    EXPECT_EQ(server_.GetConnectionCount(), 2);
}

TEST_F(HttpConnectionTest, SecondRequestOnAnOpenConnectionFails) {
    server_.SetResponse("/slow.htm", Stalled("slow"));
    const uint32_t id = Send("slow.htm");
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Send("other.htm"), 0u);
    EXPECT_EQ(GetState(connection_), kInProgress);
    ASSERT_TRUE(server_.WaitForRequests(1, kWaitMs));
    server_.ReleaseStalled();
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_EQ(Send("other.htm"), 0u);  // still open until released
    EXPECT_TRUE(ReleaseRequest(connection_, false));
    server_.SetResponse("/other.htm", HttpTestResponseC::Ok("other"));
    const uint32_t next = Send("other.htm");
    EXPECT_NE(next, 0u);
    EXPECT_NE(next, id);
    EXPECT_EQ(WaitForEnd(), 0u);
}

TEST_F(HttpConnectionTest, RedirectBecomesAOneLinkPage) {
    struct CaseC {
        std::string location;
        std::string href;
    };
    const CaseC cases[] = {
        {"http://127.0.0.1/new.htm", "http://127.0.0.1/new.htm"},
        {"http://x/\"><a href=\"http://evil/\">",
         "http://x/&quot;&gt;&lt;a href=&quot;http://evil/&quot;&gt;"},
    };
    for (const CaseC& c : cases) {
        SCOPED_TRACE(c.location);
        server_.SetResponse("/moved.htm", HttpTestResponseC::Redirect(301, c.location));
        ASSERT_NE(Send("moved.htm"), 0u);
        EXPECT_EQ(WaitForEnd(), 0u);
        EXPECT_EQ(GetStatusCode(connection_), 200u);
        EXPECT_EQ(ReadBuffer(TakeBuffer(connection_)),
                  "<html><body><a href=\"" + c.href + "\">TERVIKREDIRECT</a></body></html>");
        EXPECT_TRUE(ReleaseRequest(connection_, false));
    }
    EXPECT_NE(Log().find("Actual URL: http://127.0.0.1/new.htm"), std::string::npos);
}

// A login in a server's name or in a Location is written with its password masked.
TEST_F(HttpConnectionTest, LogLinesMaskThePasswordOfALogin) {
    for (const std::string scheme : {"", "https://"}) {
        const std::string key = scheme + "user:secret@" + server_.GetHost();
        HttpConnectionC* connection = CreateConnection(key.c_str(), kPollMs);
        if (connection) {
            CloseConnection(connection);
        }
        EXPECT_NE(Log().find("Connecting     : " + scheme + "user:****@" + server_.GetHost()),
                  std::string::npos);
    }
    server_.SetResponse("/moved.htm",
                        HttpTestResponseC::Redirect(302, "http://user:secret@127.0.0.1/new.htm"));
    ASSERT_NE(Send("moved.htm"), 0u);
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_NE(ReadBuffer(TakeBuffer(connection_)).find("user:secret@"), std::string::npos);
    EXPECT_NE(Log().find("Actual URL: http://user:****@127.0.0.1/new.htm"), std::string::npos);
    EXPECT_EQ(Log().find("secret"), std::string::npos) << Log();
}

TEST_F(HttpConnectionTest, RedirectWithoutLocationKeepsItsStatus) {
    server_.SetResponse("/moved.htm", HttpTestResponseC::Redirect(302, std::nullopt));
    ASSERT_NE(Send("moved.htm"), 0u);
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_EQ(GetStatusCode(connection_), 302u);
    EXPECT_EQ(ReadBuffer(TakeBuffer(connection_)).find("TERVIKREDIRECT"), std::string::npos);
}

TEST_F(HttpConnectionTest, StalledBodyFailsWithATimeOut) {
    server_.SetResponse("/stall.htm", Stalled("never"));
    ASSERT_NE(Send("stall.htm", 50), 0u);
    EXPECT_EQ(WaitForEnd(), platform::kHttpTimeout);
    EXPECT_EQ(GetTotalLength(connection_), 0u);
    EXPECT_EQ(GetMimeType(connection_, nullptr), 0u);
    EXPECT_NE(Log().find("Failed( 12002) : " + Where("stall.htm")), std::string::npos);
}

TEST_F(HttpConnectionTest, FailsWhenTheConnectionDropsOrCannotBeMade) {
    HttpTestResponseC dropped = HttpTestResponseC::Ok(std::string(5000, 'd'));
    dropped.fault = Fault::kDropMidBody;
    dropped.pieceBytes = 100;
    server_.SetResponse("/drop.htm", dropped);
    ASSERT_NE(Send("drop.htm"), 0u);
    EXPECT_EQ(WaitForEnd(), platform::kHttpConnectionAborted);
    EXPECT_TRUE(ReleaseRequest(connection_, false));

    server_.Stop();
    ASSERT_NE(Send("gone.htm"), 0u);
    EXPECT_EQ(WaitForEnd(), platform::kHttpCannotConnect);
    EXPECT_NE(Log().find("Failed( 12029) : " + Where("gone.htm")), std::string::npos);
}

// The crawl reads what the HTTP client makes of a body's framing: a body in chunks arrives
// without it, and a head that leaves the body's end in doubt fails the request.
TEST_F(HttpConnectionTest, BodyFramingIsTheHttpClients) {
    HttpTestResponseC chunked = HttpTestResponseC::Ok("5\r\n<html\r\n2\r\n/>\r\n0\r\n\r\n");
    chunked.version = "HTTP/1.1";
    chunked.sendContentLength = false;
    chunked.headers.emplace_back("Transfer-Encoding", "chunked");
    server_.SetResponse("/chunked.htm", chunked);
    ASSERT_NE(Send("chunked.htm"), 0u);
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_EQ(ReadBuffer(TakeBuffer(connection_)), "<html/>");
    EXPECT_TRUE(ReleaseRequest(connection_, false));

    HttpTestResponseC doubtful = HttpTestResponseC::Ok("<html/>");
    doubtful.sendContentLength = false;
    doubtful.headers = {{"Content-Length", "7"}, {"Content-Length", "70"}};
    server_.SetResponse("/doubtful.htm", doubtful);
    ASSERT_NE(Send("doubtful.htm"), 0u);
    EXPECT_EQ(WaitForEnd(), platform::kHttpInvalidServerResponse);
    EXPECT_EQ(GetReceived(connection_), 0u);
    EXPECT_NE(Log().find("Failed( 12152) : " + Where("doubtful.htm")), std::string::npos);
}

TEST_F(HttpConnectionTest, ReconnectsOnceTheServerHasClosedTheConnection) {
    // A body in pieces without a length: it ends with the server's close, which is therefore
    // heard while the reader still waits for the end.
    HttpTestResponseC slow = HttpTestResponseC::Ok("<html><body>first</body></html>");
    slow.fault = Fault::kSlowBody;
    slow.pieceBytes = 8;
    slow.pauseMs = 5;
    slow.sendContentLength = false;
    server_.SetResponse("/first.htm", slow);
    ASSERT_NE(Send("first.htm"), 0u);
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_TRUE(ReleaseRequest(connection_, false));
    const size_t before = Log().size();
    Exchange("second.htm");
    const std::string after = Log().substr(before);
    const size_t disconnecting = after.find("Disconnecting  : " + server_.GetHost());
    const size_t reconnecting = after.find("Reconnecting   : " + server_.GetHost());
    const size_t requesting = after.find("Requesting     : " + Where("second.htm"));
    ASSERT_NE(requesting, std::string::npos);
    EXPECT_LT(disconnecting, reconnecting);
    EXPECT_LT(reconnecting, requesting);
    EXPECT_EQ(server_.GetRequests().size(), 2u);
}

// Phase 1: the URL cache gains the address while the read waits.
TEST_F(HttpConnectionTest, ACacheHitEndsAWaitingRead) {
    server_.SetResponse("/late.htm", Stalled("never"));
    ASSERT_NE(Send("late.htm", kWaitMs, true), 0u);
    ASSERT_TRUE(WaitUntil([this] { return GetTotalLength(connection_) == 5; }));
    ASSERT_TRUE(platform::UrlCacheC(platform::UrlCacheC::GetDefaultFolder())
                    .AddEntry(server_.GetUrl("/late.htm"), "<p>cached</p>", "HTTP/1.0 200 OK\r\n"));
    EXPECT_EQ(WaitForEnd(), 0u);
    EXPECT_EQ(GetStatusCode(connection_), 200u);
    EXPECT_EQ(ReadBuffer(TakeBuffer(connection_)), "<p>cached</p>");
    EXPECT_TRUE(ReleaseRequest(connection_, false));
    EXPECT_NE(Log().find("Found in cache : " + Where("late.htm")), std::string::npos);
    EXPECT_NE(Log().find("-->Completed   : " + Where("late.htm")), std::string::npos);
}

// Phase 2: an error status ends the wait for its body at once, not after the time-out.
TEST_F(HttpConnectionTest, AnErrorStatusIsNotWaitedFor) {
    HttpTestResponseC missing = HttpTestResponseC::Status(404);
    missing.fault = Fault::kStalledBody;
    server_.SetResponse("/missing.htm", missing);
    ASSERT_NE(Send("missing.htm", 3600 * 1000), 0u);
    EXPECT_EQ(WaitForEnd(), platform::kHttpTimeout);
    EXPECT_EQ(GetStatusCode(connection_), 404u);
    EXPECT_TRUE(ReleaseRequest(connection_, false));
    const std::string log = Log();
    EXPECT_NE(log.find("Redirected, or error : " + Where("missing.htm")), std::string::npos);
    EXPECT_EQ(log.find("Timed out      : "), std::string::npos);
}

// Phase 4: a request that its owner has ended with an error hears nothing more of its read,
// so the reader gives up after three times the time-out.
TEST_F(HttpConnectionTest, AReadThatNeverEndsMeetsTheForcedTimeOut) {
    server_.SetResponse("/stall.htm", Stalled("never"));
    // The error must be set while the read still waits. When the time-out ended the read first
    // (the request's failure is logged before the error is set), the request is sent again with
    // a longer time-out.
    size_t before = 0;
    for (const uint32_t timeoutMs : {300u, 3000u, 10000u}) {
        before = Log().size();
        ASSERT_NE(Send("stall.htm", timeoutMs), 0u);
        ASSERT_TRUE(WaitUntil([this] { return GetTotalLength(connection_) == 5; }));
        SetRequestError(connection_, kInProgress);
        if (Log().find("Failed( 12002) : " + Where("stall.htm"), before) == std::string::npos) {
            break;
        }
        EXPECT_TRUE(ReleaseRequest(connection_, false));
    }
    EXPECT_EQ(WaitForEnd(), platform::kHttpTimeout);
    EXPECT_TRUE(ReleaseRequest(connection_, false));
    const std::string log = Log().substr(before);
    const size_t timedOut = log.find("Timed out      : " + Where("stall.htm"));
    const size_t forced = log.find("Forced timeout : " + Where("stall.htm"));
    ASSERT_NE(timedOut, std::string::npos);
    EXPECT_LT(timedOut, forced);
    EXPECT_NE(log.find("-->Timed out   : " + Where("stall.htm")), std::string::npos);
}

TEST_F(HttpConnectionTest, EndRequestFromAnotherThreadEndsTheWait) {
    server_.SetResponse("/stall.htm", Stalled("never"));
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete);
        const uint32_t id = Send("stall.htm");
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(WaitUntil([&] { return GetTotalLength(connection_) == 5; }));
        std::thread([id, complete] { EndRequest(id, complete); }).join();
        const uint32_t state = WaitForEnd();
        if (complete) {
            EXPECT_EQ(state, 0u);
            EXPECT_NE(TakeBuffer(connection_), nullptr);
        } else {
            EXPECT_EQ(state, platform::kHttpTimeout);
        }
        EXPECT_TRUE(ReleaseRequest(connection_, false));
        EndRequest(id, true);  // a closed request is no longer found
    }
}

TEST_F(HttpConnectionTest, ClosingARequestStopsItsReaderAtAnyPoint) {
    HttpTestResponseC slow = HttpTestResponseC::Ok(std::string(20000, 's'));
    slow.fault = Fault::kSlowBody;
    slow.pieceBytes = 500;
    slow.pauseMs = 2;
    server_.SetResponse("/slow.htm", slow);
    for (uint32_t round = 0; round < 12; ++round) {
        const uint32_t id = Send("slow.htm");
        ASSERT_NE(id, 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
        std::thread ender([id] { EndRequest(id, false); });
        EXPECT_TRUE(ReleaseRequest(connection_, false));
        ender.join();
        EXPECT_EQ(GetState(connection_), 0u);
        EXPECT_FALSE(IsRequestOpen(connection_));
    }
    ASSERT_NE(Send("slow.htm"), 0u);
    CloseConnection(connection_);  // with its request in progress
    connection_ = nullptr;
}

TEST_F(HttpConnectionTest, SuggestedNameComesWithTheCompletedResponse) {
    HttpTestResponseC response = Stalled("GIF89a");
    response.headers.emplace_back("Content-Disposition",
                                  "attachment; filename=\"a;b.gif\"; size=6");
    server_.SetResponse("/get.cgi?id=1", response);
    ASSERT_NE(Send("get.cgi?id=1"), 0u);
    EXPECT_EQ(GetSuggestedName(connection_, nullptr), 0u);  // not complete yet
    ASSERT_TRUE(server_.WaitForRequests(1, kWaitMs));
    server_.ReleaseStalled();
    EXPECT_EQ(WaitForEnd(), 0u);
    std::string name;
    EXPECT_EQ(GetSuggestedName(connection_, &name), 7u);
    EXPECT_EQ(name, "a;b.gif");
}

}  // namespace

}  // namespace engine
