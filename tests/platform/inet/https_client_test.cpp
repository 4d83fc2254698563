#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/inet/http_client.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/http_tls_context.h"
#include "tests/platform/inet/client_driver.h"
#include "tests/support/http_test_server.h"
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

constexpr long kDay = 86400;

class HttpsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        trust_.emplace(platform::kHttpTrustFileVariable,
                       scratch_.Write("trust.pem", authority_.GetCertificatePem()));
        session_ =
            HttpClientSessionC::Open("Agent/1", HttpProxyMode::kDirect, recorder_.GetCallback());
        ASSERT_TRUE(session_);
    }

    // A TLS server on 127.0.0.1 showing `certificate`, answering "/page".
    void StartServer(HttpTestServerC* server, const TestCertificateC& certificate) {
        ASSERT_TRUE(server->EnableTls(certificate));
        ASSERT_TRUE(server->Start());
        server->SetResponse("/page", HttpTestResponseC::Ok("secret page"));
    }

    // Fetches the object from the host over https (or plain http); the error and the body.
    uint32_t Fetch(const std::string& host, const std::string& object, std::string* body,
                   uint32_t flags = kHttpFlagSecure) {
        auto connection = session_->Connect(host);
        EXPECT_TRUE(connection);
        const uintptr_t context = nextContext_++;
        RequestDriverC request(
            recorder_, connection->OpenRequest(HttpMethod::kGet, object, flags, context), context);
        const uint32_t sent = request.Send();
        return sent != kHttpOk ? sent : request.ReadBody(body);
    }

    test_support::ScratchDirC scratch_;
    TestCertificateAuthorityC authority_;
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
        EXPECT_TRUE(server.GetRequests().empty()) << c.name;
    }
}

TEST_F(HttpsClientTest, TestAuthorityIsUnknownToTheSystemStore) {
    HttpTestServerC server;
    StartServer(&server, authority_.Issue({"127.0.0.1"}));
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
    EXPECT_EQ(Fetch(plain.GetHost(), "/old", &body, platform::kHttpFlagNone), kHttpOk);
    EXPECT_EQ(body, "secret page");
    ASSERT_EQ(secure.GetRequests().size(), 1u);
    EXPECT_EQ(secure.GetRequests()[0].target, "/page");
}

}  // namespace
