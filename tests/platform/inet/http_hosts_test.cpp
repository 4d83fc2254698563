// The hosts setting of the name resolution: listed names go to their addresses, loopback stays
// open, everything else is refused without a lookup; requests keep the name they asked for.
#include "platform/inet/http_hosts.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/inet/http_client.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/http_socket.h"
#include "platform/inet/http_tls_context.h"
#include "tests/platform/inet/client_driver.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_certificates.h"

namespace {

using platform::HttpEndpointC;
using platform::HttpHostsC;
using platform::HttpSocketAddressC;
using test_support::HttpTestResponseC;
using test_support::HttpTestServerC;
using Route = HttpHostsC::Route;

// "address:port", IPv6 in brackets.
std::string Format(const HttpSocketAddressC& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address.address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(v4->sin_port));
    }
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address.address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6->sin6_port));
}

// What the hosts text makes of the endpoint: the listed address, "resolver" or "refused".
std::string RouteOf(const std::string& hosts, const HttpEndpointC& endpoint) {
    HttpSocketAddressC address;
    switch (HttpHostsC::Parse(hosts).Find(endpoint, &address)) {
        case Route::kListed:
            return Format(address);
        case Route::kResolver:
            return "resolver";
        case Route::kRefused:
            return "refused";
    }
    return "";
}

TEST(HttpHostsTest, ListedNamesGoToTheirAddressLoopbackToTheResolverAndTheRestNowhere) {
    const std::string hosts =
        "# the maker's site on a test server\n"
        "www.tervik.com 127.0.0.1:8080\n"
        "  Pictures.Example\t127.0.0.2   # no port: the one asked for\n"
        "v6.example [::1]:81\n"
        "bare.v6.example ::1\r\n"
        "www.tervik.com 127.0.0.9:9\n"  // listed before: the first line holds
        "\n";
    const struct {
        HttpEndpointC endpoint;
        std::string route;
    } cases[] = {
        {{"www.tervik.com", 80}, "127.0.0.1:8080"},
        {{"WWW.Tervik.COM", 443}, "127.0.0.1:8080"},
        {{"pictures.example", 80}, "127.0.0.2:80"},
        {{"pictures.example", 8443}, "127.0.0.2:8443"},
        {{"v6.example", 80}, "[::1]:81"},
        {{"bare.v6.example", 90}, "[::1]:90"},
        {{"localhost", 80}, "resolver"},
        {{"LocalHost", 80}, "resolver"},
        {{"127.0.0.1", 80}, "resolver"},
        {{"127.200.3.4", 80}, "resolver"},
        {{"::1", 80}, "resolver"},
        {{"::ffff:127.0.0.1", 80}, "resolver"},
        {{"tervik.com", 80}, "refused"},
        {{"www.tervik.com.evil", 80}, "refused"},
        {{"localhost.example", 80}, "refused"},
        {{"192.0.2.1", 80}, "refused"},
        {{"::ffff:192.0.2.1", 80}, "refused"},
        {{"0.0.0.0", 80}, "refused"},
        {{"127.1", 80}, "refused"},  // not a numeric address in full
        {{"2001:db8::1", 80}, "refused"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.endpoint.host + ":" + std::to_string(test.endpoint.port));
        EXPECT_EQ(RouteOf(hosts, test.endpoint), test.route);
    }
}

TEST(HttpHostsTest, LinesOfAnotherFormAreSkipped) {
    const struct {
        const char* line;
        std::string route;  // of "name" on port 80
    } cases[] = {
        {"name 127.0.0.1", "127.0.0.1:80"},
        {"name 127.0.0.1:0", "refused"},
        {"name 127.0.0.1:65536", "refused"},
        {"name 127.0.0.1:", "refused"},
        {"name 127.0.0.1:x", "refused"},
        {"name other.host", "refused"},  // an address must be numeric: no lookup for it
        {"name 127.0.0.1 extra", "refused"},
        {"name", "refused"},
        {"# name 127.0.0.1", "refused"},
        {"name #127.0.0.1", "refused"},
        {"name [::1", "refused"},
        {"name [::1]x", "refused"},
        {"name 300.0.0.1", "refused"},
        {"na/me 127.0.0.1", "refused"},
        {"name:80 127.0.0.1", "refused"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.line);
        EXPECT_EQ(RouteOf(test.line, {"name", 80}), test.route);
        // A bad line does not stop the lines after it.
        EXPECT_EQ(RouteOf(std::string(test.line) + "\nlater 127.0.0.3:7\n", {"later", 80}),
                  "127.0.0.3:7");
    }
}

class HttpHostsSettingTest : public ::testing::Test {
protected:
    // The resolver's answer for the endpoint under the setting: the addresses, or the error.
    static std::vector<std::string> Resolve(const HttpEndpointC& endpoint) {
        std::vector<HttpSocketAddressC> addresses;
        const uint32_t result = platform::ResolveHttpEndpoint(endpoint, &addresses);
        if (result != platform::kHttpOk) {
            return {"[" + std::to_string(result) + "]"};
        }
        std::vector<std::string> texts;
        for (const HttpSocketAddressC& address : addresses) {
            texts.push_back(Format(address));
        }
        return texts;
    }

    void SetHosts(const std::optional<std::string>& text) {
        setting_.reset();
        setting_.emplace(platform::kHttpHostsVariable,
                         text ? std::optional(scratch_.Write("hosts", *text)) : std::nullopt);
    }

    test_support::ScratchDirC scratch_;
    std::optional<test_support::ScopedEnvC> setting_;
};

TEST_F(HttpHostsSettingTest, TheResolverAnswersOnlyWhatTheSettingAllows) {
    const std::string refused = "[" + std::to_string(platform::kHttpNameNotResolved) + "]";
    // Without the setting, a numeric address is the resolver's, wherever it lies.
    SetHosts(std::nullopt);
    EXPECT_EQ(Resolve({"192.0.2.1", 80}), std::vector<std::string>{"192.0.2.1:80"});

    SetHosts("www.tervik.com 127.0.0.1:8080\n");
    EXPECT_EQ(Resolve({"192.0.2.1", 80}), std::vector<std::string>{refused});
    EXPECT_EQ(Resolve({"www.tervik.com", 80}), std::vector<std::string>{"127.0.0.1:8080"});
    EXPECT_EQ(Resolve({"127.0.0.5", 81}), std::vector<std::string>{"127.0.0.5:81"});
    const std::vector<std::string> local = Resolve({"localhost", 82});
    ASSERT_FALSE(local.empty());
    for (const std::string& address : local) {
        EXPECT_TRUE(address == "127.0.0.1:82" || address == "[::1]:82") << address;
    }

    // A file that cannot be read lists nothing, and still keeps everything on loopback.
    setting_.reset();
    setting_.emplace(platform::kHttpHostsVariable, scratch_.File("missing"));
    EXPECT_EQ(Resolve({"www.tervik.com", 80}), std::vector<std::string>{refused});
    EXPECT_EQ(Resolve({"127.0.0.1", 80}), std::vector<std::string>{"127.0.0.1:80"});
}

// Requests through the HTTP client to names that the setting lists.
class HttpHostsClientTest : public HttpHostsSettingTest {
protected:
    void SetUp() override {
        session_ = platform::HttpClientSessionC::Open("Agent/1", platform::HttpProxyMode::kDirect,
                                                      recorder_.GetCallback());
        ASSERT_TRUE(session_);
    }

    // Fetches the path from the connection; the body, or the error's number in brackets.
    std::string Get(platform::HttpClientConnectionC& connection, const std::string& path,
                    uint32_t flags = 0) {
        const uintptr_t context = nextContext_++;
        client_test::RequestDriverC request(
            recorder_, connection.OpenRequest(platform::HttpMethod::kGet, path, flags, context),
            context);
        std::string body;
        uint32_t error = request.Send();
        if (error == platform::kHttpOk) {
            error = request.ReadBody(&body);
        }
        return error == platform::kHttpOk ? body : "[" + std::to_string(error) + "]";
    }

    client_test::StatusRecorderC recorder_;
    std::unique_ptr<platform::HttpClientSessionC> session_;
    uintptr_t nextContext_ = 1;
};

TEST_F(HttpHostsClientTest, ARequestKeepsItsHostWhileItsSocketGoesToTheListedAddress) {
    HttpTestServerC server;
    server.SetKeepAlive(true);
    ASSERT_TRUE(server.Start());
    server.SetResponse("/page", HttpTestResponseC::Ok("served"));
    const std::string address = server.GetHost();
    SetHosts("www.tervik.com " + address + "\nmirror.example " + address + "\n");

    const auto maker = session_->Connect("www.tervik.com");
    const auto mirror = session_->Connect("mirror.example:8080");
    const auto unlisted = session_->Connect("elsewhere.example");
    ASSERT_TRUE(maker && mirror && unlisted);
    EXPECT_EQ(Get(*maker, "/page"), "served");
    EXPECT_EQ(Get(*maker, "/page"), "served");
    EXPECT_EQ(Get(*mirror, "/page"), "served");
    EXPECT_EQ(Get(*unlisted, "/page"), "[" + std::to_string(platform::kHttpNameNotResolved) + "]");

    const std::vector<test_support::HttpTestRequestC> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].FindHeader("Host"), "www.tervik.com");
    EXPECT_EQ(requests[1].FindHeader("Host"), "www.tervik.com");
    EXPECT_EQ(requests[2].FindHeader("Host"), "mirror.example:8080");
    // Kept-alive sockets are filed under the name asked for: the maker's socket served its
    // second request, and the other name, though on the same server, had one of its own.
    EXPECT_EQ(server.GetConnectionCount(), 2);
}

TEST_F(HttpHostsClientTest, AnHttpsRequestShowsAndChecksTheNameItAskedFor) {
    test_support::TestCertificateAuthorityC authority;
    const test_support::ScopedEnvC trust(
        platform::kHttpTrustFileVariable,
        scratch_.Write("trust.pem", authority.GetCertificatePem()));
    HttpTestServerC server;
    ASSERT_TRUE(server.EnableTls(authority.Issue({"www.tervik.com"})));
    ASSERT_TRUE(server.Start());
    server.SetResponse("/page", HttpTestResponseC::Ok("secret"));
    SetHosts("www.tervik.com " + server.GetHost() + "\nother.example " + server.GetHost() + "\n");

    const auto maker = session_->Connect("www.tervik.com", platform::kHttpsDefaultPort);
    const auto other = session_->Connect("other.example", platform::kHttpsDefaultPort);
    ASSERT_TRUE(maker && other);
    EXPECT_EQ(Get(*maker, "/page", platform::kHttpFlagSecure), "secret");
    // The certificate does not name the other host, wherever its socket goes.
    EXPECT_EQ(Get(*other, "/page", platform::kHttpFlagSecure),
              "[" + std::to_string(platform::kHttpCertCommonNameInvalid) + "]");
    const std::vector<test_support::HttpTestRequestC> requests = server.GetRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].serverName, "www.tervik.com");
    EXPECT_EQ(requests[0].FindHeader("Host"), "www.tervik.com");
}

}  // namespace
