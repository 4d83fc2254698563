/*
 * Tests that the HTTP client carries requests over TLS to loopback test servers whose certificates
 * come from a test authority, trusted through a PEM file named in an environment variable. The
 * fixture names that file and opens a direct session; `Fetch` then opens a connection and a
 * request, sends it, and reads the body only when the send succeeded. A one-shot tunnel proxy on
 * loopback records the CONNECT head it receives, so a test can check both what the client sent and
 * how it handles a refused tunnel. The cases cover SNI, reuse of a kept-alive socket, certificate
 * failures and their error codes, a redirect from http to https, and proxying.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/inet/http_client.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/http_tls_context.h"
#include "tests/platform/inet/client_driver.h"
#include "tests/support/http_test_server.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_certificates.h"

namespace {

using client_test::RequestDriverC;
using client_test::StatusRecorderC;
using platform::HttpClientSessionC;
using platform::HttpMethod;
using platform::HttpProxyMode;
using platform::kHttpFlagSecure;
using platform::kHttpOk;
using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;
using test_support::TestCertificateAuthorityC;
using test_support::TestCertificateC;

// Seconds in a day, for the validity offsets passed to `Issue`: from -2 * kDay to -kDay gives a
// certificate that ended a day ago.
constexpr long kDay = 86400;

// A proxy on loopback that answers one CONNECT request: with `allow`, it connects to the named
// loopback address, answers 200 and relays bytes both ways until either side closes; without,
// it answers 403 and closes.
class TunnelProxyC {
public:
    // The listener exists before the thread starts, so `port_` is already set when `GetHost` is
    // called and a client can connect at once.
    explicit TunnelProxyC(bool allow) : allow_(allow) {
        listenFd_ = test_support::ListenOnLoopback(4, &port_);
        thread_ = std::thread([this] { Serve(); });
    }
    // Shutting down the listening socket makes a blocked `accept4` return when no client came, so
    // `join` cannot hang; the socket is closed only after `join`, once `Serve` is done with it.
    ~TunnelProxyC() {
        shutdown(listenFd_, SHUT_RDWR);
        thread_.join();
        close(listenFd_);
    }

    std::string GetHost() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string GetHead() const {
        std::lock_guard lock(mutex_);
        return head_;
    }

private:
    void Serve() {
        const int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return;
        }
        std::string head;
        char byte = 0;
        // Reads one byte at a time so that nothing past the blank line is consumed: the client's
        // TLS bytes that follow stay in the socket for `Relay`. The loop also ends if the client
        // closes first.
        while (head.find("\r\n\r\n") == std::string::npos && recv(client, &byte, 1, 0) == 1) {
            head += byte;
        }
        {
            std::lock_guard lock(mutex_);
            head_ = head;
        }
        const size_t portAt = head.find(':');
        const int port = portAt == std::string::npos ? 0 : std::stoi(head.substr(portAt + 1));
        // Without `allow`, no socket is made, so the refusal branch is taken. The target is always
        // loopback, whatever host the head names.
        const int server = allow_ ? socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (server < 0 ||
            connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            const std::string refusal = "HTTP/1.0 403 Forbidden\r\n\r\n";
            send(client, refusal.data(), refusal.size(), MSG_NOSIGNAL);
        } else {
            const std::string accepted = "HTTP/1.0 200 Connection established\r\n\r\n";
            send(client, accepted.data(), accepted.size(), MSG_NOSIGNAL);
            Relay(client, server);
        }
        if (server >= 0) {
            close(server);
        }
        close(client);
    }

    // Copies whatever one side sends to the other. It stops when neither side is readable for 10
    // seconds, when a side closes or fails (recv returns 0 or less), or when a send is short.
    static void Relay(int a, int b) {
        char buffer[16384];
        for (;;) {
            pollfd fds[] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            if (poll(fds, 2, 10000) <= 0) {
                return;
            }
            for (int i = 0; i < 2; ++i) {
                // A hang-up or error also sets `revents`; the `recv` that follows then returns 0
                // or less and ends the relay.
                if (fds[i].revents == 0) {
                    continue;
                }
                const ssize_t count = recv(fds[i].fd, buffer, sizeof buffer, 0);
                if (count <= 0 || send(fds[1 - i].fd, buffer, static_cast<size_t>(count),
                                       MSG_NOSIGNAL) != count) {
                    return;
                }
            }
        }
    }

    const bool allow_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string head_;
};

class HttpsClientTest : public ::testing::Test {
protected:
    // The trust file is named before any request is made. Unsetting it after `Open` still changes
    // the result, as `TestAuthorityIsUnknownToTheSystemStore` shows.
    void SetUp() override {
        trust_.emplace(platform::kHttpTrustFileVariable,
                       scratch_.Write("trust.pem", authority_.GetCertificatePem()));
        session_ =
            HttpClientSessionC::Open("Agent/1", HttpProxyMode::kDirect, recorder_.GetCallback());
        ASSERT_TRUE(session_);
    }

    // A TLS server on 127.0.0.1 showing `certificate`, answering "/page".
    void StartServer(HttpTestServerC* server, const TestCertificateC& certificate) {
        // A failed ASSERT here returns only from this helper, not from the test that called it.
        ASSERT_TRUE(server->EnableTls(certificate));
        ASSERT_TRUE(server->Start());
        server->SetResponse("/page", HttpTestResponseC::Ok("secret page"));
    }

    // Fetches the object from the host over https (or plain http); the error and the body.
    uint32_t Fetch(const std::string& host, const std::string& object, std::string* body,
                   uint32_t flags = kHttpFlagSecure) {
        auto connection = session_->Connect(host);
        EXPECT_TRUE(connection);
        // Each request gets its own context so that the recorder can tell apart the callbacks of
        // successive requests.
        const uintptr_t context = nextContext_++;
        RequestDriverC request(
            recorder_, connection->OpenRequest(HttpMethod::kGet, object, flags, context), context);
        const uint32_t sent = request.Send();
        // On a failed send the body is never touched; the failure cases rely on it staying empty.
        return sent != kHttpOk ? sent : request.ReadBody(body);
    }

    test_support::ScratchDirC scratch_;
    TestCertificateAuthorityC authority_;
    // Optional so that a test can take the variable away partway through.
    std::optional<test_support::ScopedEnvC> trust_;
    StatusRecorderC recorder_;
    std::unique_ptr<HttpClientSessionC> session_;
    uintptr_t nextContext_ = 1;
};

TEST_F(HttpsClientTest, GoodCertificateCarriesTheRequestOverTls) {
    HttpTestServerC server;
    StartServer(&server, authority_.Issue({"127.0.0.1"}));
    std::string body;
    EXPECT_EQ(Fetch(server.GetHost(), "/page", &body), kHttpOk);
    EXPECT_EQ(body, "secret page");
    const auto requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].FindHeader("Host"), server.GetHost());
    // The server saw no server name because the client connected to a literal address.
    EXPECT_EQ(requests[0].serverName, "");  // an address never goes out in SNI
}

TEST_F(HttpsClientTest, KeptAliveTlsSocketCarriesTheNextRequest) {
    HttpTestServerC server;
    server.SetKeepAlive(true);
    StartServer(&server, authority_.Issue({"127.0.0.1"}));
    const auto holder = session_->Connect(server.GetHost());  // keeps the server's idle socket
    for (int i = 0; i < 2; ++i) {
        std::string body;
        EXPECT_EQ(Fetch(server.GetHost(), "/page", &body), kHttpOk);
        EXPECT_EQ(body, "secret page");
    }
    // Both fetches went over one socket; without `holder` keeping it, the idle socket might not be
    // there for the second request.
    EXPECT_EQ(server.GetConnectionCount(), 1);
}

TEST_F(HttpsClientTest, HostNameGoesOutInSniAndMatchesTheCertificate) {
    HttpTestServerC server;
    StartServer(&server, authority_.Issue({"localhost"}));
    std::string body;
    EXPECT_EQ(Fetch("localhost:" + std::to_string(server.GetPort()), "/page", &body), kHttpOk);
    EXPECT_EQ(body, "secret page");
    const auto requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].serverName, "localhost");
}

TEST_F(HttpsClientTest, CertificateThatFailsACheckFailsTheRequestWithItsCode) {
    // An authority that is not in the trust file, so its certificates have an unknown issuer.
    TestCertificateAuthorityC stranger("Unknown Authority");
    struct CaseC {
        const char* name;
        TestCertificateC certificate;
        uint32_t error;
    } cases[] = {
        {"unknown issuer", stranger.Issue({"127.0.0.1"}), platform::kHttpInvalidCa},
        {"wrong host name", authority_.Issue({"other.example"}),
         platform::kHttpCertCommonNameInvalid},
        {"expired", authority_.Issue({"127.0.0.1"}, -2 * kDay, -kDay),
         platform::kHttpCertDateInvalid},
        {"not yet valid", authority_.Issue({"127.0.0.1"}, kDay, 2 * kDay),
         platform::kHttpCertDateInvalid},
    };
    for (const CaseC& c : cases) {
        HttpTestServerC server;
        StartServer(&server, c.certificate);
        std::string body;
        EXPECT_EQ(Fetch(server.GetHost(), "/page", &body), c.error) << c.name;
        EXPECT_EQ(body, "") << c.name;
        // No request arrived because the handshake failed before the client sent anything.
        EXPECT_TRUE(server.GetRequests().empty()) << c.name;
    }
}

TEST_F(HttpsClientTest, TestAuthorityIsUnknownToTheSystemStore) {
    HttpTestServerC server;
    StartServer(&server, authority_.Issue({"127.0.0.1"}));
    // Resetting restores the variable's earlier value, and the next line unsets it in case the
    // outer environment also named a trust file, so that only the system store is left.
    trust_.reset();
    test_support::ScopedEnvC noTrustFile(platform::kHttpTrustFileVariable, std::nullopt);
    std::string body;
    EXPECT_EQ(Fetch(server.GetHost(), "/page", &body), platform::kHttpInvalidCa);
}

TEST_F(HttpsClientTest, RedirectFromHttpToHttpsIsFollowed) {
    HttpTestServerC secure;
    StartServer(&secure, authority_.Issue({"127.0.0.1"}));
    HttpTestServerC plain;
    ASSERT_TRUE(plain.Start());
    plain.SetResponse("/old", HttpTestResponseC::Redirect(301, secure.GetUrl("/page")));
    std::string body;
    // Starts over plain http; the 301 points to the https server's URL, so the client switches to
    // TLS on its own.
    EXPECT_EQ(Fetch(plain.GetHost(), "/old", &body, platform::kHttpFlagNone), kHttpOk);
    EXPECT_EQ(body, "secret page");
    ASSERT_EQ(secure.GetRequests().size(), 1u);
    EXPECT_EQ(secure.GetRequests()[0].target, "/page");
}

TEST_F(HttpsClientTest, ProxyCarriesHttpsInACheckedTunnel) {
    HttpTestServerC server;
    StartServer(&server, authority_.Issue({"127.0.0.1"}));
    for (const bool allow : {true, false}) {
        // Each case gets a fresh proxy, and a preconfigured session that picks it up from
        // `http_proxy`.
        TunnelProxyC proxy(allow);
        test_support::ScopedEnvC env("http_proxy", proxy.GetHost());
        StatusRecorderC recorder;
        auto session = HttpClientSessionC::Open("Agent/1", HttpProxyMode::kPreconfigured,
                                                recorder.GetCallback());
        ASSERT_TRUE(session);
        auto connection = session->Connect(server.GetHost());
        RequestDriverC request(
            recorder, connection->OpenRequest(HttpMethod::kGet, "/page", kHttpFlagSecure, 1), 1);
        const uint32_t sent = request.Send();
        // The head is checked even when the tunnel is refused: HTTP/1.0 CONNECT with a Host line
        // naming the same host:port.
        EXPECT_EQ(proxy.GetHead(), "CONNECT " + server.GetHost() +
                                       " HTTP/1.0\r\nHost: " + server.GetHost() + "\r\n\r\n");
        if (!allow) {
            // The proxy's 403 comes back as a connection failure, not as an HTTP status.
            EXPECT_EQ(sent, platform::kHttpCannotConnect);
            continue;
        }
        ASSERT_EQ(sent, kHttpOk);
        std::string body;
        EXPECT_EQ(request.ReadBody(&body), kHttpOk);
        EXPECT_EQ(body, "secret page");
        const auto requests = server.GetRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].target, "/page");  // the server's own form, never the absolute one
    }
}

}  // namespace
