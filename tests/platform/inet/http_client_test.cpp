/*
 * Runs the HTTP client against a local HttpTestServerC. Each test sets the server's response for
 * an object, opens requests through the fixture's session and connection, and drives them with
 * RequestDriverC. The driver turns each pending answer into the error of the completion that
 * StatusRecorderC captured from the session's callback. Tests then compare what the client reports
 * with what the server received. Request contexts count up from 100 with each Open, so statuses
 * can be split per request. Tests that stall the server release it before they end.
 */
#include "platform/inet/http_client.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/inet/http_errors.h"
#include "platform/inet/url_cache.h"
#include "tests/platform/inet/client_driver.h"
#include "tests/support/http_test_server.h"
#include "tests/support/refused_port.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::HttpAsyncResultC;
using platform::HttpClientConnectionC;
using platform::HttpClientRequestC;
using platform::HttpClientSessionC;
using platform::HttpHeaderMode;
using platform::HttpMethod;
using platform::HttpProxyMode;
using platform::HttpQuery;
using platform::kHttpOk;
using platform::kHttpPending;
using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;

using client_test::kWaitMs;
using client_test::RequestDriverC;
using client_test::StatusC;
using client_test::StatusRecorderC;

// What a request gave: the answer to its send, the answer to the reading of its body (pending
// when the send failed and nothing was read) and the bytes of the body that arrived.
struct FetchedC {
    // Both answers start as kHttpPending, so a read that never ran shows as pending rather than as
    // success.
    uint32_t send = kHttpPending;
    uint32_t read = kHttpPending;
    std::string body;

    // Comparing all three fields at once lets a test check a whole outcome in one EXPECT_EQ, and
    // PrintTo makes a failing comparison readable.
    bool operator==(const FetchedC&) const = default;
    friend void PrintTo(const FetchedC& fetched, std::ostream* out) {
        *out << "send " << fetched.send << ", read " << fetched.read << ", body \"" << fetched.body
             << "\"";
    }
};

// A response of `body` whose head has `headers` in place of a Content-Length of the server's
// own.
HttpTestResponseC WithHeaders(const std::string& body,
                              const test_support::HttpTestHeaders& headers) {
    HttpTestResponseC response = HttpTestResponseC::Ok(body);
    // Turning the server's own length off means that the only length headers sent, duplicate or
    // malformed, are those in `headers`. They go after the headers that Ok put in.
    response.sendContentLength = false;
    response.headers.insert(response.headers.end(), headers.begin(), headers.end());
    return response;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server starts first because Connect needs its host. The session reports to
        // recorder_, so every request of the fixture session lands in one recorder.
        ASSERT_TRUE(server_.Start());
        session_ =
            HttpClientSessionC::Open("Agent/1", HttpProxyMode::kDirect, recorder_.GetCallback());
        ASSERT_TRUE(session_);
        connection_ = session_->Connect(server_.GetHost());
        ASSERT_TRUE(connection_);
    }

    RequestDriverC Open(const std::string& object, uint32_t flags = platform::kHttpFlagNone,
                        HttpMethod method = HttpMethod::kGet,
                        HttpClientConnectionC* connection = nullptr) {
        // The first Open gets context 100, the second 101, and so on; tests that ask for context
        // 100 rely on this.
        const uintptr_t context = nextContext_++;
        // Without a connection argument, the fixture's connection is used.
        auto request = (connection ? connection : connection_.get())
                           ->OpenRequest(method, object, flags, context);
        // EXPECT rather than ASSERT, since this helper returns a value.
        EXPECT_TRUE(request);
        return RequestDriverC(recorder_, std::move(request), context);
    }

    // Serves `response` at `object` and requests it, with the receive time-out `timeoutMs`
    // when one is given, to the end of its body.
    FetchedC Fetch(const std::string& object, const HttpTestResponseC& response,
                   std::optional<uint32_t> timeoutMs = std::nullopt) {
        // The response is set before the request is opened, and the time-out before Send, so it
        // also covers the wait for the head.
        server_.SetResponse(object, response);
        RequestDriverC request = Open(object);
        if (timeoutMs) {
            request->SetReceiveTimeout(*timeoutMs);
        }
        FetchedC fetched;
        fetched.send = request.Send();
        // The body is read only after a successful send; otherwise read stays pending.
        if (fetched.send == kHttpOk) {
            fetched.read = request.ReadBody(&fetched.body);
        }
        return fetched;
    }

    HttpTestServerC server_;
    StatusRecorderC recorder_;
    std::unique_ptr<HttpClientSessionC> session_;
    std::unique_ptr<HttpClientConnectionC> connection_;
    // Starts at 100 so that contexts of the fixture's requests differ from the small ones that
    // some tests pass by hand.
    uintptr_t nextContext_ = 100;
};

TEST_F(HttpClientTest, GetReportsEachStepToTheCallbackWithTheContext) {
    server_.SetResponse("/page", HttpTestResponseC::Ok("hello, world"));
    RequestDriverC request = Open("/page");
    // Send awaits both SendRequest and EndRequest, each of which completes through the callback.
    EXPECT_EQ(request.Send(), kHttpOk);
    std::string body;
    EXPECT_EQ(request.ReadBody(&body), kHttpOk);
    EXPECT_EQ(body, "hello, world");
    EXPECT_EQ(request.QueryInfo(HttpQuery::kStatusCode), "200");

    // Send done, end done, then the server's close; every status carries the context.
    ASSERT_TRUE(recorder_.WaitForStatus(100, platform::kHttpStatusConnectionClosed));
    const std::vector<StatusC> statuses = recorder_.GetStatuses(100);
    // Reads that pend add further completions, so the closing statuses are filtered out rather
    // than read at fixed places.
    ASSERT_GE(statuses.size(), 4u);
    EXPECT_EQ(statuses[0].status, platform::kHttpStatusRequestComplete);
    EXPECT_EQ(statuses[1].status, platform::kHttpStatusRequestComplete);
    std::vector<uint32_t> closing;
    for (const StatusC& status : statuses) {
        if (status.status != platform::kHttpStatusRequestComplete) {
            closing.push_back(status.status);
        }
    }
    // Closing must be reported before closed, and each only once.
    EXPECT_EQ(closing, (std::vector<uint32_t>{platform::kHttpStatusClosingConnection,
                                              platform::kHttpStatusConnectionClosed}));

    const auto requests = server_.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/page");
    // The client sends HTTP/1.0 requests.
    EXPECT_EQ(requests[0].version, "HTTP/1.0");
    EXPECT_EQ(requests[0].FindHeader("Host"), server_.GetHost());
    EXPECT_EQ(requests[0].FindHeader("User-Agent"), "Agent/1");
    // A GET that announced a zero-length body sends no Content-Length.
    EXPECT_FALSE(requests[0].FindHeader("Content-Length"));
}

TEST_F(HttpClientTest, ARequestTellsWhetherItsBodyEndedWithTheConnection) {
    // Without keep-alive, the server closes after the body, so the request reports a closed
    // connection. With keep-alive, the body ends by its length and the connection stays open.
    for (const bool keep : {false, true}) {
        server_.SetKeepAlive(keep);
        server_.SetResponse("/page", HttpTestResponseC::Ok("hello"));
        RequestDriverC request = Open("/page");
        EXPECT_FALSE(request->HasClosedConnection()) << "nothing sent yet";
        ASSERT_EQ(request.Send(), kHttpOk);
        std::string body;
        ASSERT_EQ(request.ReadBody(&body), kHttpOk);
        EXPECT_EQ(body, "hello");
        EXPECT_EQ(request->HasClosedConnection(), !keep) << "kept alive: " << keep;
    }
}
TEST_F(HttpClientTest, PostSendsTheAnnouncedBody) {
    server_.SetResponse("/form", HttpTestResponseC::Ok("thanks"));
    // Opens a POST request on the fixture's connection.
    RequestDriverC request = Open("/form", platform::kHttpFlagNone, HttpMethod::kPost);
    EXPECT_EQ(request->AddHeaders("Content-Type: application/x-www-form-urlencoded\r\n",
                                  HttpHeaderMode::kReplace),
              kHttpOk);
    const std::string form = "a=1&b=two";
    // Announces 9 bytes. Await is needed because SendRequest may answer pending.
    ASSERT_EQ(request.Await(request->SendRequest(static_cast<uint32_t>(form.size()))), kHttpOk);
    uint32_t written = 0;
    // EndRequest is refused while any announced byte is still unwritten.
    EXPECT_EQ(request->EndRequest(), platform::kHttpIncorrectHandleState);  // body still owed
    EXPECT_EQ(request->WriteBody(form.data(), 4, &written), kHttpOk);
    EXPECT_EQ(written, 4u);
    // After 4 bytes, 5 remain, so a 9-byte write is refused. The server's body later equals form
    // exactly, so the refused write added nothing.
    EXPECT_EQ(request->WriteBody(form.data(), form.size(), &written),
              platform::kHttpInvalidParameter);  // more than announced
    EXPECT_EQ(request->WriteBody(form.data() + 4, form.size() - 4, &written), kHttpOk);
    // All 9 bytes are written now, so EndRequest is accepted.
    EXPECT_EQ(request.Await(request->EndRequest()), kHttpOk);
    std::string body;
    EXPECT_EQ(request.ReadBody(&body), kHttpOk);
    EXPECT_EQ(body, "thanks");

    const auto requests = server_.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, form);
    // The Content-Length sent is the size announced to SendRequest.
    EXPECT_EQ(requests[0].FindHeader("Content-Length"), std::to_string(form.size()));
    EXPECT_EQ(requests[0].FindHeader("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HttpClientTest, HeadersReplaceTheirNamesakesAndLineBreaksAreRefused) {
    RequestDriverC request = Open("/");
    const struct {
        const char* line;
        HttpHeaderMode mode;
        uint32_t result;
    } cases[] = {
        {"Referer: http://a/", HttpHeaderMode::kReplace, kHttpOk},
        {"referer: http://b/", HttpHeaderMode::kReplace, kHttpOk},
        {"User-Agent: Other/2\r\n", HttpHeaderMode::kReplace, kHttpOk},
        {"X-Extra: 1", HttpHeaderMode::kAdd, kHttpOk},
        {"X-Extra: 2", HttpHeaderMode::kAdd, kHttpOk},
        {"Referer: http://c/\r\nX-Injected: 1", HttpHeaderMode::kReplace,
         platform::kHttpInvalidHeader},
        {"User-Agent: Evil\rX-Injected: 1", HttpHeaderMode::kReplace, platform::kHttpInvalidHeader},
        {"Referer: http://d/\n", HttpHeaderMode::kReplace, platform::kHttpInvalidHeader},
        {"Host: elsewhere", HttpHeaderMode::kReplace, platform::kHttpInvalidHeader},
        {"No colon", HttpHeaderMode::kAdd, platform::kHttpInvalidHeader},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(request->AddHeaders(c.line, c.mode), c.result) << c.line;
    }
    ASSERT_EQ(request.Send(), kHttpOk);
    // Once the request is sent, headers can no longer be added.
    EXPECT_EQ(request->AddHeaders("X-Late: 1", HttpHeaderMode::kAdd),
              platform::kHttpIncorrectHandleState);

    const auto requests = server_.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests[0];
    // Only the last accepted Referer and User-Agent are sent, and Host is still the server's own.
    EXPECT_EQ(sent.CountHeaders("Referer"), 1);
    EXPECT_EQ(sent.FindHeader("Referer"), "http://b/");
    EXPECT_EQ(sent.CountHeaders("User-Agent"), 1);
    EXPECT_EQ(sent.FindHeader("User-Agent"), "Other/2");
    EXPECT_EQ(sent.CountHeaders("X-Extra"), 2);
    EXPECT_EQ(sent.CountHeaders("X-Injected"), 0);
    EXPECT_EQ(sent.CountHeaders("Host"), 1);
    EXPECT_EQ(sent.FindHeader("Host"), server_.GetHost());
}

TEST_F(HttpClientTest, ObjectIsSentWithoutItsFragment) {
    const struct {
        const char* object;
        const char* target;
    } cases[] = {
        {"/a/b?x=1#part", "/a/b?x=1"},
        {"a/b.htm#top", "/a/b.htm"},
        {"#only", "/"},
        {"/plain", "/plain"},
    };
    for (const auto& c : cases) {
        RequestDriverC request = Open(c.object);
        EXPECT_EQ(request.Send(), kHttpOk) << c.object;
    }
    const auto requests = server_.GetRequests();
    // One request reaches the server per case, in order.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(requests[i].target, cases[i].target) << cases[i].object;
    }
    // An object with a space or a CRLF is refused when the request is opened, not when it is sent.
    EXPECT_FALSE(connection_->OpenRequest(HttpMethod::kGet, "/a b", 0, 1));
    EXPECT_FALSE(connection_->OpenRequest(HttpMethod::kGet, "/a\r\nX: 1", 0, 1));
}

TEST_F(HttpClientTest, PortInTheHostTextOrArgumentIsUsed) {
    server_.SetResponse("/p", HttpTestResponseC::Ok("port"));
    const std::string port = std::to_string(server_.GetPort());
    const struct {
        std::string host;
        uint16_t port;
    } cases[] = {
        {"127.0.0.1:" + port, 80},  // the address's own port wins
        {"127.0.0.1:" + port, 0},
        {"127.0.0.1", server_.GetPort()},
    };
    for (const auto& c : cases) {
        auto connection = session_->Connect(c.host, c.port);
        ASSERT_TRUE(connection);
        RequestDriverC request = Open("/p", 0, HttpMethod::kGet, connection.get());
        ASSERT_EQ(request.Send(), kHttpOk) << c.host;
        std::string body;
        EXPECT_EQ(request.ReadBody(&body), kHttpOk);
        EXPECT_EQ(body, "port");
    }
    // A port that is no number and a host with a space are refused at Connect.
    EXPECT_FALSE(session_->Connect("127.0.0.1:http"));
    EXPECT_FALSE(session_->Connect("bad host"));
}

TEST_F(HttpClientTest, ReceiveTimeoutChangedFromAnotherThreadEndsAWaitingRead) {
    HttpTestResponseC stalled = HttpTestResponseC::Ok("late body");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server_.SetResponse("/stall", stalled);
    RequestDriverC request = Open("/stall");
    // With no time-out, the read below can only end because the time-out is changed.
    request->SetReceiveTimeout(platform::kHttpNoTimeout);
    ASSERT_EQ(request.Send(), kHttpOk);
    uint32_t available = 0;
    // The stalled body makes the query pend.
    const uint32_t answer = request->QueryDataAvailable(&available);
    ASSERT_EQ(answer, kHttpPending);
    // join makes sure the change is made before the wait starts. Setting 0 from another thread
    // must end the pending wait with kHttpTimeout.
    std::thread([&] { request->SetReceiveTimeout(0); }).join();
    EXPECT_EQ(request.Await(answer), platform::kHttpTimeout);
    // The time-out stays in effect: a new query also fails at once.
    EXPECT_EQ(request->QueryDataAvailable(&available), platform::kHttpTimeout);
    // Lets the server's stalled response finish so the server can shut down.
    server_.ReleaseStalled();
}

TEST_F(HttpClientTest, ShortReceiveTimeoutEndsAStalledBody) {
    HttpTestResponseC stalled = HttpTestResponseC::Ok("late body");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server_.SetResponse("/stall", stalled);
    RequestDriverC request = Open("/stall");
    // The long time-out lets the head arrive.
    request->SetReceiveTimeout(kWaitMs);
    ASSERT_EQ(request.Send(), kHttpOk);
    // Short only once the head is in: the body's wait is what it must end.
    request->SetReceiveTimeout(50);
    std::string body;
    // ReadBody's pending read must end with kHttpTimeout, since the body never comes while the
    // server stalls.
    EXPECT_EQ(request.ReadBody(&body), platform::kHttpTimeout);
    server_.ReleaseStalled();
}

TEST_F(HttpClientTest, SlowBodyArrivesWhole) {
    // 303 bytes in 64-byte pieces come as 5 pieces: 4 of 64 and 1 of 47. The pauses of 5 ms are
    // far within kWaitMs, so the body must arrive in full.
    HttpTestResponseC slow = HttpTestResponseC::Ok(std::string(300, 'x') + "end");
    slow.fault = HttpTestResponseC::Fault::kSlowBody;
    slow.pieceBytes = 64;
    slow.pauseMs = 5;
    EXPECT_EQ(Fetch("/slow", slow, kWaitMs),
              (FetchedC{kHttpOk, kHttpOk, std::string(300, 'x') + "end"}));
}

TEST_F(HttpClientTest, ConnectionDroppedMidBodyIsAnErrorAfterTheBytesThatArrived) {
    HttpTestResponseC dropped = HttpTestResponseC::Ok(std::string(1000, 'd'));
    // The server sends the first 100-byte piece and then drops the connection.
    dropped.fault = HttpTestResponseC::Fault::kDropMidBody;
    dropped.pieceBytes = 100;
    server_.SetResponse("/drop", dropped);
    RequestDriverC request = Open("/drop");
    ASSERT_EQ(request.Send(), kHttpOk);
    uint64_t length = 0;
    EXPECT_EQ(request->QueryInfoNumber(HttpQuery::kContentLength, &length), kHttpOk);
    // The head still announces all 1000 bytes.
    EXPECT_EQ(length, 1000u);
    std::string body;
    EXPECT_EQ(request.ReadBody(&body), platform::kHttpConnectionAborted);
    // The 100 bytes that arrived are kept, and the error comes only after them.
    EXPECT_EQ(body, std::string(100, 'd'));
}

TEST_F(HttpClientTest, AConnectionClosedBeforeAnyByteOfTheAnswerIsToldApartFromOneCutOff) {
    // A close and a reset before any byte both give kHttpConnectionReset at Send. A cut in the
    // middle of a body gives kHttpConnectionAborted instead.
    for (const auto fault :
         {HttpTestResponseC::Fault::kCloseAtOnce, HttpTestResponseC::Fault::kResetAtOnce}) {
        SCOPED_TRACE(static_cast<int>(fault));
        HttpTestResponseC closed = HttpTestResponseC::Ok("never sent");
        closed.fault = fault;
        server_.SetResponse("/closed", closed);
        EXPECT_EQ(Open("/closed").Send(), platform::kHttpConnectionReset);
    }
}

TEST_F(HttpClientTest, BodyWithoutLengthEndsWithTheConnection) {
    HttpTestResponseC open = HttpTestResponseC::Ok("until close");
    open.sendContentLength = false;
    server_.SetResponse("/open", open);
    RequestDriverC request = Open("/open");
    ASSERT_EQ(request.Send(), kHttpOk);
    uint64_t length = 0;
    // Without a Content-Length header, the number query reports it missing rather than 0.
    EXPECT_EQ(request->QueryInfoNumber(HttpQuery::kContentLength, &length),
              platform::kHttpHeaderNotFound);
    std::string body;
    // A body without a length ends with the server's close, and that end counts as success.
    EXPECT_EQ(request.ReadBody(&body), kHttpOk);
    EXPECT_EQ(body, "until close");
}

TEST_F(HttpClientTest, AnswersQueriesAboutTheResponseHead) {
    HttpTestResponseC file = HttpTestResponseC::Ok("GIF89a", "image/gif");
    file.headers.emplace_back("Content-Disposition", "attachment; filename=\"cat.gif\"");
    server_.SetResponse("/file", file);
    RequestDriverC request = Open("/file");
    std::string text;
    // Head queries are refused before the head can exist.
    EXPECT_EQ(request->QueryInfo(HttpQuery::kStatusCode, &text),
              platform::kHttpIncorrectHandleState);
    ASSERT_EQ(request.Send(), kHttpOk);
    uint64_t number = 0;
    EXPECT_EQ(request->QueryInfoNumber(HttpQuery::kStatusCode, &number), kHttpOk);
    EXPECT_EQ(number, 200u);
    EXPECT_EQ(request->QueryInfoNumber(HttpQuery::kContentLength, &number), kHttpOk);
    EXPECT_EQ(number, 6u);
    EXPECT_EQ(request.QueryInfo(HttpQuery::kContentDisposition),
              "attachment; filename=\"cat.gif\"");
    EXPECT_EQ(request->QueryInfo(HttpQuery::kLocation, &text), platform::kHttpHeaderNotFound);
    const std::string raw = request.QueryInfo(HttpQuery::kRawHeaders);
    // rfind at position 0 tests a prefix. The raw head starts with the status line and keeps its
    // final blank line.
    EXPECT_EQ(raw.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << raw;
    EXPECT_NE(raw.find("Content-Type: image/gif\r\n"), std::string::npos) << raw;
    EXPECT_EQ(raw.substr(raw.size() - 4), "\r\n\r\n");
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenNotTurnedOff) {
    server_.SetResponse("/old", HttpTestResponseC::Redirect(302, "/new#frag"));
    server_.SetResponse("/bare", HttpTestResponseC::Redirect(301, std::nullopt));
    server_.SetResponse("/new", HttpTestResponseC::Ok("new page"));

    // With the flag, the 302 is returned as it came, with its Location unchanged, and no second
    // request is made.
    RequestDriverC kept = Open("/old", platform::kHttpFlagNoAutoRedirect);
    ASSERT_EQ(kept.Send(), kHttpOk);
    EXPECT_EQ(kept.QueryInfo(HttpQuery::kStatusCode), "302");
    EXPECT_EQ(kept.QueryInfo(HttpQuery::kLocation), "/new#frag");
    ASSERT_EQ(server_.GetRequests().size(), 1u);

    // Without the flag, the redirect is followed to "/new", with the fragment not sent, and the
    // final 200 and body are reported.
    RequestDriverC followed = Open("/old");
    ASSERT_EQ(followed.Send(), kHttpOk);
    EXPECT_EQ(followed.QueryInfo(HttpQuery::kStatusCode), "200");
    std::string body;
    EXPECT_EQ(followed.ReadBody(&body), kHttpOk);
    EXPECT_EQ(body, "new page");

    RequestDriverC bare = Open("/bare");
    ASSERT_EQ(bare.Send(), kHttpOk);
    // A 301 without a Location cannot be followed, so it is returned as is.
    EXPECT_EQ(bare.QueryInfo(HttpQuery::kStatusCode), "301");

    const auto requests = server_.GetRequests();
    // Four requests in all: the /old of the first request, the /old and /new of the second, and
    // /bare.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].target, "/old");
    EXPECT_EQ(requests[2].target, "/new");
    EXPECT_EQ(requests[3].target, "/bare");
}

TEST_F(HttpClientTest, RedirectLoopsEndAndOtherSchemesAreNotFollowed) {
    server_.SetResponse("/a", HttpTestResponseC::Redirect(302, "/b"));
    server_.SetResponse("/b", HttpTestResponseC::Redirect(301, "/a"));
    RequestDriverC loop = Open("/a");
    EXPECT_EQ(loop.Send(), platform::kHttpRedirectFailed);
    // /a and /b point at each other. After the first request and ten redirects, the eleventh
    // answer fails the send with kHttpRedirectFailed.
    EXPECT_EQ(server_.GetRequests().size(), 11u) << "the request and ten redirects";

    for (const char* location :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/x", "mailto:a@b"}) {
        server_.SetResponse("/away", HttpTestResponseC::Redirect(302, location));
        RequestDriverC away = Open("/away");
        // Locations of schemes other than http are not followed. The 302 is returned, and the
        // request's URL stays the one first asked for.
        ASSERT_EQ(away.Send(), kHttpOk) << location;
        EXPECT_EQ(away.QueryInfo(HttpQuery::kStatusCode), "302") << location;
        EXPECT_EQ(away.QueryInfo(HttpQuery::kLocation), location);
        EXPECT_EQ(away.QueryInfo(HttpQuery::kUrl), server_.GetUrl("/away")) << location;
    }
}

TEST_F(HttpClientTest, ServerThatIsNotThereCannotBeConnected) {
    // RefusedPortC gives a port with nothing listening on it.
    const test_support::RefusedPortC gone;
    ASSERT_NE(gone.Port(), 0);
    const std::string host = gone.Authority();
    auto connection = session_->Connect(host);
    // Connect only records the host, so it succeeds. The failure comes at SendRequest's completion
    // as kHttpCannotConnect.
    ASSERT_TRUE(connection);
    RequestDriverC request = Open("/", 0, HttpMethod::kGet, connection.get());
    EXPECT_EQ(request.Await(request->SendRequest(0)), platform::kHttpCannotConnect);
    // Once the connect has failed, EndRequest reports that same error.
    EXPECT_EQ(request->EndRequest(), platform::kHttpCannotConnect);
}

TEST_F(HttpClientTest, EachRequestOpensItsOwnSocket) {
    HttpTestResponseC stalled = HttpTestResponseC::Ok("body");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server_.SetResponse("/stall", stalled);
    RequestDriverC first = Open("/stall");
    RequestDriverC second = Open("/stall");
    ASSERT_EQ(first.Send(), kHttpOk);
    ASSERT_EQ(second.Send(), kHttpOk);
    // Two requests stalled at once are both open at the server, so requests of one connection do
    // not share a socket.
    EXPECT_EQ(server_.GetMaxOpenConnections(), 2);
    server_.ReleaseStalled();
    // After the release, both bodies still arrive whole.
    for (RequestDriverC* request : {&first, &second}) {
        std::string body;
        EXPECT_EQ(request->ReadBody(&body), kHttpOk);
        EXPECT_EQ(body, "body");
    }
}

TEST_F(HttpClientTest, ClosedRequestHearsNothingMore) {
    HttpTestResponseC stalled = HttpTestResponseC::Ok("body");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server_.SetResponse("/stall", stalled);
    server_.SetResponse("/next", HttpTestResponseC::Ok("next"));
    RequestDriverC closed = Open("/stall");  // context 100
    ASSERT_EQ(closed.Send(), kHttpOk);
    uint32_t available = 0;
    // A query is left pending on the stalled body when the request is closed.
    ASSERT_EQ(closed->QueryDataAvailable(&available), kHttpPending);
    const size_t before = recorder_.GetStatuses(100).size();
    closed->Close();
    // After Close, calls on the request report kHttpInvalidHandle.
    EXPECT_EQ(closed->QueryDataAvailable(&available), platform::kHttpInvalidHandle);
    server_.ReleaseStalled();

    // A later request of the same session runs to its end; the closed one stays silent.
    RequestDriverC next = Open("/next");
    ASSERT_EQ(next.Send(), kHttpOk);
    std::string body;
    EXPECT_EQ(next.ReadBody(&body), kHttpOk);
    EXPECT_EQ(recorder_.GetStatuses(100).size(), before);
}

TEST_F(HttpClientTest, ClosingTheConnectionCancelsItsRequests) {
    HttpTestResponseC stalled = HttpTestResponseC::Ok("body");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server_.SetResponse("/stall", stalled);
    RequestDriverC request = Open("/stall");
    ASSERT_EQ(request.Send(), kHttpOk);
    // Closing the connection invalidates its open requests and refuses new ones.
    connection_->Close();
    uint32_t available = 0;
    EXPECT_EQ(request->QueryDataAvailable(&available), platform::kHttpInvalidHandle);
    EXPECT_FALSE(connection_->OpenRequest(HttpMethod::kGet, "/", 0, 1));
    server_.ReleaseStalled();
}

TEST_F(HttpClientTest, SessionClosedFromItsOwnCallbackEndsCleanly) {
    server_.SetResponse("/page", HttpTestResponseC::Ok("x"));
    std::mutex mutex;
    std::condition_variable closed;
    bool done = false;
    std::unique_ptr<HttpClientSessionC> session;
    session = HttpClientSessionC::Open("Agent/1", HttpProxyMode::kDirect,
                                       [&](uintptr_t, uint32_t, const HttpAsyncResultC&) {
                                           // The callback takes the test's mutex, and the test
                                           // holds that mutex while calling SendRequest. So the
                                           // callback can only close the session and set done once
                                           // wait_for has released the lock. session is assigned
                                           // before any callback can run, since SendRequest comes
                                           // after Open.
                                           std::lock_guard lock(mutex);
                                           session->Close();
                                           done = true;
                                           closed.notify_all();
                                       });
    ASSERT_TRUE(session);
    auto connection = session->Connect(server_.GetHost());
    auto request = connection->OpenRequest(HttpMethod::kGet, "/page", 0, 1);
    std::unique_lock lock(mutex);
    ASSERT_EQ(request->SendRequest(0), kHttpPending);
    EXPECT_TRUE(closed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return done; }));
    // The session closed from its own callback leaves the request unusable.
    EXPECT_EQ(request->EndRequest(), platform::kHttpInvalidHandle);
}

TEST_F(HttpClientTest, CompleteResponsesGoIntoTheCacheWhenAsked) {
    test_support::ScratchDirC scratch;
    test_support::ScopedEnvC cacheHome("XDG_CACHE_HOME", scratch.Path().string());
    server_.SetResponse("/kept?x=1", HttpTestResponseC::Ok("cached body"));
    server_.SetResponse("/other", HttpTestResponseC::Ok("not kept"));
    // A body in pieces: its end comes while a read waits, which hears of it only once the entry
    // is in place.
    HttpTestResponseC slow = HttpTestResponseC::Ok("a body in several pieces");
    slow.fault = HttpTestResponseC::Fault::kSlowBody;
    slow.pieceBytes = 5;
    slow.pauseMs = 2;
    server_.SetResponse("/slow", slow);
    const platform::UrlCacheC cache(platform::UrlCacheC::GetDefaultFolder());
    const struct {
        const char* object;
        uint32_t flags;
        bool cached;
    } cases[] = {
        {"/kept?x=1#f", platform::kHttpFlagKeepCacheFile, true},
        {"/other", platform::kHttpFlagNone, false},
        {"/missing", platform::kHttpFlagKeepCacheFile, false},  // 404 is not kept
        {"/slow", platform::kHttpFlagKeepCacheFile, true},
    };
    for (const auto& c : cases) {
        RequestDriverC request = Open(c.object, c.flags);
        ASSERT_EQ(request.Send(), kHttpOk);
        std::string body;
        ASSERT_EQ(request.ReadBody(&body), kHttpOk);
        // The cache key is the URL without its fragment.
        const std::string object = std::string(c.object).substr(0, std::string(c.object).find('#'));
        platform::UrlCacheEntryC entry;
        ASSERT_EQ(cache.Lookup("http://" + server_.GetHost() + object, &entry), c.cached)
            << c.object;
        if (c.cached) {
            EXPECT_EQ(entry.body, body);
            // The kept headers start with the status line of the response.
            EXPECT_EQ(entry.headers.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
        }
    }
}

TEST_F(HttpClientTest, ProxyFromTheEnvironmentGetsAbsoluteFormRequests) {
    HttpTestServerC proxy("127.0.0.2");
    ASSERT_TRUE(proxy.Start());
    proxy.SetResponse("/page", HttpTestResponseC::Ok("via proxy"));
    // http_proxy is given once as a URL and once as a bare host and port. A new session is opened
    // for each setting while the variable is set.
    for (const std::string& setting : {"http://" + proxy.GetHost() + "/", proxy.GetHost()}) {
        test_support::ScopedEnvC env("http_proxy", setting);
        StatusRecorderC recorder;
        auto session = HttpClientSessionC::Open("Agent/1", HttpProxyMode::kPreconfigured,
                                                recorder.GetCallback());
        ASSERT_TRUE(session);
        auto connection = session->Connect(server_.GetHost());
        RequestDriverC request(recorder, connection->OpenRequest(HttpMethod::kGet, "/page#x", 0, 1),
                               1);
        ASSERT_EQ(request.Send(), kHttpOk);
        std::string body;
        EXPECT_EQ(request.ReadBody(&body), kHttpOk);
        EXPECT_EQ(body, "via proxy");
    }
    const auto requests = proxy.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        // Requests through the proxy carry the absolute URL without its fragment, and Host names
        // the origin server.
        EXPECT_EQ(request.target, "http://" + server_.GetHost() + "/page");
        EXPECT_EQ(request.FindHeader("Host"), server_.GetHost());
    }
    // No request reached the origin server while the proxy was used.
    EXPECT_TRUE(server_.GetRequests().empty());

    // A direct session ignores the variable.
    test_support::ScopedEnvC env("http_proxy", proxy.GetHost());
    // Opened with recorder_'s callback, matching what Open gives RequestDriverC.
    auto direct =
        HttpClientSessionC::Open("Agent/1", HttpProxyMode::kDirect, recorder_.GetCallback());
    auto connection = direct->Connect(server_.GetHost());
    RequestDriverC request = Open("/page", 0, HttpMethod::kGet, connection.get());
    ASSERT_EQ(request.Send(), kHttpOk);
    // The direct session went straight to the origin server despite the variable.
    EXPECT_EQ(server_.GetRequests().size(), 1u);
}

TEST_F(HttpClientTest, InterimResponsesAreSkippedForTheFinalOne) {
    struct CaseC {
        const char* interim;
        uint32_t error;
        const char* body;
    } cases[] = {
        {"HTTP/1.1 100 Continue\r\n\r\n", kHttpOk, "final"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n", kHttpOk,
         "final"},
        {"HTTP/1.1 102 Processing\n\n", kHttpOk, "final"},
        {"HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n",
         platform::kHttpInvalidServerResponse, ""},
    };
    for (const CaseC& c : cases) {
        HttpTestResponseC response = HttpTestResponseC::Ok("final");
        response.status = 201;
        response.interim = c.interim;
        server_.SetResponse("/page", response);
        RequestDriverC request = Open("/page");
        EXPECT_EQ(request.Send(), c.error) << c.interim;
        if (c.error != kHttpOk) {
            continue;
        }
        EXPECT_EQ(request.QueryInfo(HttpQuery::kStatusCode), "201") << c.interim;
        std::string body;
        EXPECT_EQ(request.ReadBody(&body), kHttpOk) << c.interim;
        EXPECT_EQ(body, c.body) << c.interim;
    }
}

TEST_F(HttpClientTest, AHeadMustArriveWholeWithinTheReceiveTimeout) {
    HttpTestResponseC response = HttpTestResponseC::Ok("body");
    response.fault = HttpTestResponseC::Fault::kSlowHead;

    // A byte now and then, each well within the time-out: the head as a whole is late.
    response.pieceBytes = 1;
    response.pauseMs = 20;
    // A head of at least 17 bytes, a byte every 20 ms, takes more than 340 ms, so the 300 ms
    // time-out ends it. This holds although every single gap is far shorter.
    EXPECT_EQ(Fetch("/trickle", response, 300).send, platform::kHttpTimeout);

    // A head in pieces that are all in within the time-out is read as usual.
    response.pieceBytes = 16;
    response.pauseMs = 5;
    // 16-byte pieces 5 ms apart bring the head in well within kWaitMs, so the fetch succeeds.
    EXPECT_EQ(Fetch("/pieces", response, kWaitMs), (FetchedC{kHttpOk, kHttpOk, "body"}));
}

TEST_F(HttpClientTest, AHeadThatLeavesTheBodyInDoubtOrIsNoHeadFails) {
    using Headers = test_support::HttpTestHeaders;
    const uint32_t bad = platform::kHttpInvalidServerResponse;
    std::string manyLines = "HTTP/1.0 200 OK\r\n";
    // 100000 lines of 6 bytes each make a head of about 600000 bytes.
    for (int i = 0; i < 100000; ++i) {
        manyLines += "A: b\r\n";
    }
    struct CaseC {
        const char* what;
        Headers headers;     // with no Content-Length of the server's own
        std::string before;  // bytes the server sends in front of its head
        uint32_t error;
    } cases[] = {
        {"lengths that differ", {{"Content-Length", "5"}, {"Content-Length", "6"}}, "", bad},
        {"a list that differs", {{"Content-Length", "5, 6"}}, "", bad},
        {"a negative length", {{"Content-Length", "-5"}}, "", bad},
        {"a signed length", {{"Content-Length", "+5"}}, "", bad},
        {"a length beyond 64 bits", {{"Content-Length", "18446744073709551616"}}, "", bad},
        {"a length with letters", {{"Content-Length", "5x"}}, "", bad},
        {"an empty length", {{"Content-Length", ""}}, "", bad},
        {"lengths that agree", {{"Content-Length", "5"}, {"content-length", "5"}}, "", kHttpOk},
        {"a list that agrees", {{"Content-Length", " 5 ,5"}}, "", kHttpOk},
        {"a status line that is not HTTP", {{"Content-Length", "5"}}, "ICY 200 OK\r\n\r\n", bad},
        {"a header line of a megabyte",
         {{"Content-Length", "5"}},
         "HTTP/1.0 200 OK\r\nX-Big: " + std::string(1 << 20, 'x') + "\r\n\r\n",
         bad},
        {"100000 header lines", {{"Content-Length", "5"}}, manyLines + "\r\n", bad},
    };
    for (CaseC& c : cases) {
        SCOPED_TRACE(c.what);
        HttpTestResponseC response = WithHeaders("hello", c.headers);
        response.interim = c.before;
        server_.SetResponse("/page", response);
        RequestDriverC request = Open("/page");
        ASSERT_EQ(request.Send(), c.error);
        if (c.error != kHttpOk) {
            continue;
        }
        uint64_t length = 0;
        // Lengths that agree are read as the single value 5.
        EXPECT_EQ(request->QueryInfoNumber(HttpQuery::kContentLength, &length), kHttpOk);
        EXPECT_EQ(length, 5u);
        std::string body;
        EXPECT_EQ(request.ReadBody(&body), kHttpOk);
        EXPECT_EQ(body, "hello");
    }
}

// A body in chunks is read without its chunks' framing; codings that this client cannot read,
// a length beside the chunks, broken chunks and a close before the last chunk fail the request.
TEST_F(HttpClientTest, ABodyInChunksIsReadWithoutItsFraming) {
    const uint32_t bad = platform::kHttpInvalidServerResponse;
    // The two chunks give "hello" and ", world". The chunk extension and the X-Sum trailer line
    // must not appear in the body.
    const std::string chunks = "5\r\nhello\r\n7;x=y\r\n, world\r\n0\r\nX-Sum: 1\r\n\r\n";
    const struct {
        const char* what;
        const char* version;
        test_support::HttpTestHeaders headers;
        std::string body;
        size_t dropAfter;    // the server closes after these bytes of the body; 0 for never
        uint32_t sendError;  // of the head
        uint32_t readError;  // of the body
    } cases[] = {
        {"chunks", "HTTP/1.1", {{"Transfer-Encoding", "chunked"}}, chunks, 0, kHttpOk, kHttpOk},
        {"chunks named in capitals",
         "HTTP/1.1",
         {{"Transfer-Encoding", "Chunked"}},
         chunks,
         0,
         kHttpOk,
         kHttpOk},
        {"chunks and a length",
         "HTTP/1.1",
         {{"Transfer-Encoding", "chunked"}, {"Content-Length", "5"}},
         chunks,
         0,
         bad,
         kHttpOk},
        {"a coding this client cannot read",
         "HTTP/1.1",
         {{"Transfer-Encoding", "gzip, chunked"}},
         chunks,
         0,
         bad,
         kHttpOk},
        {"two codings in two headers",
         "HTTP/1.1",
         {{"Transfer-Encoding", "chunked"}, {"Transfer-Encoding", "chunked"}},
         chunks,
         0,
         bad,
         kHttpOk},
        {"chunks in HTTP/1.0",
         "HTTP/1.0",
         {{"Transfer-Encoding", "chunked"}},
         chunks,
         0,
         bad,
         kHttpOk},
        {"broken chunks",
         "HTTP/1.1",
         {{"Transfer-Encoding", "chunked"}},
         "5\r\nhello world\r\n",
         0,
         kHttpOk,
         bad},
        {"a close before the last chunk",
         "HTTP/1.1",
         {{"Transfer-Encoding", "chunked"}},
         chunks,
         20,
         kHttpOk,
         platform::kHttpConnectionAborted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpTestResponseC response = WithHeaders(c.body, c.headers);
        response.version = c.version;
        if (c.dropAfter > 0) {
            response.fault = HttpTestResponseC::Fault::kDropMidBody;
            // With kDropMidBody, pieceBytes is how many body bytes the server sends before it
            // drops the connection.
            response.pieceBytes = c.dropAfter;
        }
        const FetchedC fetched = Fetch("/chunks", response);
        ASSERT_EQ(fetched.send, c.sendError);
        if (c.sendError != kHttpOk) {
            continue;
        }
        EXPECT_EQ(fetched.read, c.readError);
        if (c.readError == kHttpOk) {
            // When the read succeeds, the body is the joined chunk data without any framing.
            EXPECT_EQ(fetched.body, "hello, world");
        }
    }
}

}  // namespace
