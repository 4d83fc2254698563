// A host and port that the HTTP client talks to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr uint16_t kHttpDefaultPort = 80;
constexpr uint16_t kHttpsDefaultPort = 443;

struct HttpEndpointC {
    std::string host;  // a name, an IPv4 address, or an IPv6 address without its brackets
    uint16_t port = kHttpDefaultPort;

    // "host" or "host:port" when the port is not the scheme's `defaultPort`, an IPv6 address in
    // brackets: the form of the Host header and of the authority in an address.
    std::string FormatAuthority(uint16_t defaultPort = kHttpDefaultPort) const;
};

// Reads "name", "name:port", "[v6]" or "[v6]:port". A port in the text wins over
// `portArgument`; without either the port is 80 (a `portArgument` of 0 means none). None when
// the text is empty, holds characters that a host name cannot hold, or names a bad port.
std::optional<HttpEndpointC> ParseHttpEndpoint(std::string_view text, uint16_t portArgument);

}  // namespace platform
