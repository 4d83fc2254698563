/*
 * Parses a host text into a host and a port, and formats an endpoint back into authority text.
 * Parsing checks only which characters a host may hold, not whether a name or address is real.
 */
#include "platform/inet/http_endpoint.h"

#include <algorithm>
#include <charconv>

namespace platform {

namespace {

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

bool IsIpv6Char(char c) {
    return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
           c == '.';
}

}  // namespace

std::string HttpEndpointC::FormatAuthority(uint16_t defaultPort) const {
    std::string text = host.find(':') == std::string::npos ? host : "[" + host + "]";
    // Example: host "::1", port 8080 and a default of 80 give "[::1]:8080". A default of 0 writes
    // the port for every parsed endpoint, since parsing never yields port 0.
    if (port != defaultPort) {
        text += ':';
        text += std::to_string(port);
    }
    return text;
}

std::optional<HttpEndpointC> ParseHttpEndpoint(std::string_view text, uint16_t portArgument) {
    HttpEndpointC endpoint;
    std::optional<std::string_view> portText;
    if (text.substr(0, 1) == "[") {
        const size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view address = text.substr(1, close - 1);
        if (address.empty() || !std::all_of(address.begin(), address.end(), IsIpv6Char)) {
            return std::nullopt;
        }
        endpoint.host = address;
        const std::string_view after = text.substr(close + 1);
        if (!after.empty()) {
            // Anything after the bracket other than a colon and port, as in "[::1]x", rejects the
            // text.
            if (after[0] != ':') {
                return std::nullopt;
            }
            portText = after.substr(1);
        }
    } else {
        // Without brackets the name ends at the first colon, so "a:b:80" leaves "b:80" as port
        // text, which then fails as not a number.
        const size_t colon = text.find(':');
        const std::string_view name = text.substr(0, colon);
        if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar)) {
            return std::nullopt;
        }
        endpoint.host = name;
        if (colon != std::string_view::npos) {
            portText = text.substr(colon + 1);
        }
    }
    endpoint.port = portArgument != 0 ? portArgument : kHttpDefaultPort;
    if (portText) {
        uint16_t port = 0;
        const char* last = portText->data() + portText->size();
        const auto [end, error] = std::from_chars(portText->data(), last, port);
        // An empty port ("host:"), trailing text, a value over 65535 (out of range for uint16_t)
        // or 0 each reject the whole text rather than falling back to the default.
        if (portText->empty() || error != std::errc() || end != last || port == 0) {
            return std::nullopt;
        }
        endpoint.port = port;
    }
    return endpoint;
}

}  // namespace platform
