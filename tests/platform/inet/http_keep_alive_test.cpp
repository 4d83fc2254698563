#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/base/thread_info.h"
#include "platform/inet/http_client.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/http_idle_pool.h"
#include "tests/platform/inet/client_driver.h"
#include "tests/support/http_test_server.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/wait_until.h"

namespace {

using client_test::RequestDriverC;
using client_test::StatusRecorderC;
using platform::HttpClientSessionC;
using platform::HttpIdlePoolC;
using platform::HttpMethod;
using platform::HttpProxyMode;
using platform::kHttpOk;
using platform::kHttpTimeout;
using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;

class HttpKeepAliveTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.SetKeepAlive(true);
        ASSERT_TRUE(server_.Start());
        server_.SetResponse("/page", HttpTestResponseC::Ok("kept"));
        session_ =
            HttpClientSessionC::Open("Agent/1", HttpProxyMode::kDirect, recorder_.GetCallback());
        ASSERT_TRUE(session_);
        connection_ = session_->Connect(server_.GetHost());
        ASSERT_TRUE(connection_);
    }
    void TearDown() override {
        HttpIdlePoolC::Get().SetIdleTimeout(platform::kHttpDefaultIdleTimeoutMs);
    }

    // Fetches the path; the body, or the error's number in brackets.
    std::string Get(const std::string& path, const char* header = nullptr) {
        const uintptr_t context = nextContext_++;
        RequestDriverC request(
            recorder_, connection_->OpenRequest(HttpMethod::kGet, path, 0, context), context);
        if (header != nullptr) {
            request->AddHeaders(header, platform::HttpHeaderMode::kReplace);
        }
        std::string body;
        uint32_t error = request.Send();
        if (error == kHttpOk) {
            error = request.ReadBody(&body);
        }
        return error == kHttpOk ? body : "[" + std::to_string(error) + "]";
    }

    HttpTestServerC server_;
    StatusRecorderC recorder_;
    std::unique_ptr<HttpClientSessionC> session_;
    std::unique_ptr<platform::HttpClientConnectionC> connection_;
    uintptr_t nextContext_ = 1;
};

TEST_F(HttpKeepAliveTest, ResponseOfKnownLengthLeavesItsSocketForTheNextRequest) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Get("/page"), "kept");
    }
    EXPECT_EQ(server_.GetConnectionCount(), 1);
    const auto requests = server_.GetRequests();
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.version, "HTTP/1.0");
        EXPECT_EQ(request.FindHeader("Connection"), "Keep-Alive");
    }
}

TEST_F(HttpKeepAliveTest, ResponsesThatCannotKeepTheirSocketCloseIt) {
    HttpTestResponseC noLength = HttpTestResponseC::Ok("no length");
    noLength.sendContentLength = false;
    server_.SetResponse("/no-length", noLength);
    struct CaseC {
        const char* name;
        const char* path;
        bool serverKeeps;
        const char* header;
        const char* body;
    } cases[] = {
        {"answer without a length", "/no-length", true, nullptr, "no length"},
        {"server that refuses keep-alive", "/page", false, nullptr, "kept"},
        {"request that asks for a close", "/page", true, "Connection: close", "kept"},
    };
    int connections = server_.GetConnectionCount();
    for (const CaseC& c : cases) {
        server_.SetKeepAlive(c.serverKeeps);
        EXPECT_EQ(Get(c.path, c.header), c.body) << c.name;
        EXPECT_EQ(Get(c.path, c.header), c.body) << c.name;
        EXPECT_EQ(server_.GetConnectionCount(), connections + 2) << c.name;
        connections = server_.GetConnectionCount();
    }
}

TEST_F(HttpKeepAliveTest, ServerThatClosedTheIdleSocketIsAskedOnANewOne) {
    EXPECT_EQ(Get("/page"), "kept");
    server_.CloseIdleConnections();
    EXPECT_EQ(Get("/page"), "kept");
    EXPECT_EQ(server_.GetConnectionCount(), 2);
    EXPECT_EQ(server_.GetRequests().size(), 2u);
}

TEST_F(HttpKeepAliveTest, ReusedSocketThatFailsBeforeTheResponseIsRetriedOnceOnANewOne) {
    HttpTestResponseC closing = HttpTestResponseC::Ok("answered");
    closing.fault = HttpTestResponseC::Fault::kCloseOnReuse;
    server_.SetResponse("/closing", closing);
    EXPECT_EQ(Get("/closing"), "answered");
    EXPECT_EQ(Get("/closing"), "answered");  // refused on the kept socket, answered on a new one
    EXPECT_EQ(server_.GetRequests().size(), 3u);
    EXPECT_EQ(server_.GetConnectionCount(), 2);
}

TEST_F(HttpKeepAliveTest, IdleSocketsCloseAfterTheTimeOut) {
    HttpIdlePoolC::Get().SetIdleTimeout(1);
    EXPECT_EQ(Get("/page"), "kept");
    const uint32_t start = platform::GetTickCount();
    while (HttpIdlePoolC::Get().CountIdle() > 0 &&
           platform::GetTickCount() - start < test_support::kWaitLimitMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(HttpIdlePoolC::Get().CountIdle(), 0u);
    EXPECT_EQ(Get("/page"), "kept");
    EXPECT_EQ(server_.GetConnectionCount(), 2);
}

TEST_F(HttpKeepAliveTest, ClosingTheLastConnectionToAServerClosesItsIdleSockets) {
    auto second = session_->Connect(server_.GetHost());
    EXPECT_EQ(Get("/page"), "kept");
    EXPECT_EQ(HttpIdlePoolC::Get().CountIdle(), 1u);
    connection_->Close();
    EXPECT_EQ(HttpIdlePoolC::Get().CountIdle(), 1u);  // the second handle still names the server
    second->Close();
    EXPECT_EQ(HttpIdlePoolC::Get().CountIdle(), 0u);
}

// A server of one kept-alive connection on loopback that answers the first request on it and
// then nothing: the second request goes out on the idle socket and hears no answer.
class SilentAfterFirstServerC {
public:
    SilentAfterFirstServerC() {
        listener_ = test_support::ListenOnLoopback(1, &port_);
        if (listener_ < 0) {
            return;
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~SilentAfterFirstServerC() {
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) {
            thread_.join();
        }
        close(listener_);
    }

    std::string GetHost() const { return "127.0.0.1:" + std::to_string(port_); }
    int GetRequestCount() const { return requests_; }

private:
    void Serve() {
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        static constexpr std::string_view kAnswer =
            "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\nok";
        std::string in;
        char buffer[1024];
        ssize_t got = 0;
        // Counts the request heads; only the first is answered. Ends when the client closes.
        while ((got = recv(client, buffer, sizeof buffer, 0)) > 0) {
            in.append(buffer, static_cast<size_t>(got));
            for (size_t end = in.find("\r\n\r\n"); end != std::string::npos;
                 end = in.find("\r\n\r\n")) {
                in.erase(0, end + 4);
                if (++requests_ == 1) {
                    [[maybe_unused]] const ssize_t sent =
                        send(client, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
                }
            }
        }
        close(client);
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<int> requests_ = 0;
    std::thread thread_;
};

// A request on an idle socket may go out from the caller's thread while the session's thread
// sleeps: its time-out still ends it, counted from when it went out.
TEST(HttpKeepAliveSilentServerTest, RequestOnAnIdleSocketThatHearsNoAnswerTimesOut) {
    SilentAfterFirstServerC server;
    StatusRecorderC recorder;
    auto session =
        HttpClientSessionC::Open("Agent/1", HttpProxyMode::kDirect, recorder.GetCallback());
    ASSERT_TRUE(session);
    auto connection = session->Connect(server.GetHost());
    ASSERT_TRUE(connection);
    {
        RequestDriverC first(recorder, connection->OpenRequest(HttpMethod::kGet, "/first", 0, 1),
                             1);
        std::string body;
        ASSERT_EQ(first.Send(), kHttpOk);
        ASSERT_EQ(first.ReadBody(&body), kHttpOk);
        EXPECT_EQ(body, "ok");
    }
    ASSERT_EQ(HttpIdlePoolC::Get().CountIdle(), 1u);
    constexpr uint32_t kTimeoutMs = 1000;
    RequestDriverC second(recorder, connection->OpenRequest(HttpMethod::kGet, "/second", 0, 2), 2);
    second->SetReceiveTimeout(kTimeoutMs);
    const uint32_t start = platform::GetTickCount();
    EXPECT_EQ(second.Send(), kHttpTimeout);
    EXPECT_GE(platform::GetTickCount() - start, kTimeoutMs);
    EXPECT_EQ(server.GetRequestCount(), 2);  // on the kept socket
    // The send's completion came first, then the end's with the time-out, and nothing else.
    const auto statuses = recorder.GetStatuses(2);
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].result.error, kHttpOk);
    EXPECT_EQ(statuses[1].result.error, kHttpTimeout);
}

}  // namespace
