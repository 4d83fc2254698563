#include "platform/inet/http_endpoint.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/inet/http_proxy.h"
#include "tests/support/scoped_env.h"

namespace {

using platform::HttpEndpointC;

TEST(ParseHttpEndpoint, ReadsHostAndPort) {
    const struct {
        const char* text;
        uint16_t portArgument;
        bool valid;
        const char* host;
        uint16_t port;
        const char* authority;
    } cases[] = {
        {"example.org", 0, true, "example.org", 80, "example.org"},
        {"example.org", 8080, true, "example.org", 8080, "example.org:8080"},
        {"127.0.0.2:8081", 80, true, "127.0.0.2", 8081, "127.0.0.2:8081"},
        {"h:80", 0, true, "h", 80, "h"},
        {"[::1]:9000", 0, true, "::1", 9000, "[::1]:9000"},
        {"[::1]", 0, true, "::1", 80, "[::1]"},
        {"", 0, false, "", 0, ""},
        {"h:", 0, false, "", 0, ""},
        {"h:0", 0, false, "", 0, ""},
        {"h:65536", 0, false, "", 0, ""},
        {"h:8x", 0, false, "", 0, ""},
        {"h/x", 0, false, "", 0, ""},
        {"h\r\nX: 1", 0, false, "", 0, ""},
        {"[::1", 0, false, "", 0, ""},
    };
    for (const auto& c : cases) {
        const std::optional<HttpEndpointC> endpoint =
            platform::ParseHttpEndpoint(c.text, c.portArgument);
        ASSERT_EQ(endpoint.has_value(), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(endpoint->host, c.host) << c.text;
            EXPECT_EQ(endpoint->port, c.port) << c.text;
            EXPECT_EQ(endpoint->FormatAuthority(), c.authority) << c.text;
        }
    }
}

TEST(ReadHttpProxySetting, AcceptsHostPortAndHttpAddresses) {
    const struct {
        std::optional<std::string> value;
        const char* authority;  // null: no proxy
    } cases[] = {
        {std::nullopt, nullptr},
        {"", nullptr},
        {"127.0.0.2:3128", "127.0.0.2:3128"},
        {"proxy.local", "proxy.local"},
        {"http://127.0.0.2:3128/", "127.0.0.2:3128"},
        {"http://127.0.0.2:3128", "127.0.0.2:3128"},
        {"socks5://127.0.0.2:1080", nullptr},
        {"http://user:secret@127.0.0.2:3128/", nullptr},
        {"http://127.0.0.2:3128/path", nullptr},
    };
    for (const auto& c : cases) {
        test_support::ScopedEnvC env("http_proxy", c.value);
        const std::optional<HttpEndpointC> proxy = platform::ReadHttpProxySetting();
        const std::string shown = c.value.value_or("(unset)");
        ASSERT_EQ(proxy.has_value(), c.authority != nullptr) << shown;
        if (proxy) {
            EXPECT_EQ(proxy->FormatAuthority(), c.authority) << shown;
        }
    }
}

}  // namespace
