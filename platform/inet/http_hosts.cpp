/*
 * Reads a hosts list from the file named by an environment variable and routes each endpoint by
 * it: a listed name goes to its fixed numeric address, localhost and loopback addresses go to the
 * resolver, and every other host is refused. Each line holds a name and a numeric target,
 * optionally with a port, and may carry a comment after "#". Lines of any other shape are skipped,
 * and the first line for a name wins.
 */
#include "platform/inet/http_hosts.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

constexpr char kLocalhost[] = "localhost";

std::string ToLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower;
}

// The numeric address, with port 0; none for a name or a malformed address.
std::optional<HttpSocketAddressC> ParseNumericAddress(const std::string& text) {
    HttpSocketAddressC address;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address.address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.address);
    // IPv4 is tried before IPv6; the length set with each family records how much of the storage
    // holds the address.
    if (inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        address.length = sizeof(sockaddr_in);
        return address;
    }
    if (inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        address.length = sizeof(sockaddr_in6);
        return address;
    }
    return std::nullopt;
}

void SetPort(uint16_t port, HttpSocketAddressC* address) {
    // Any family other than AF_INET is treated as IPv6, which holds here because the addresses
    // come from ParseNumericAddress.
    if (address->address.ss_family == AF_INET) {
        reinterpret_cast<sockaddr_in*>(&address->address)->sin_port = htons(port);
    } else {
        reinterpret_cast<sockaddr_in6*>(&address->address)->sin6_port = htons(port);
    }
}

// The next field of the line from `at` on, which moves past it; empty at the line's end.
std::string_view NextField(std::string_view line, size_t* at) {
    // CR counts as a blank, so a file with CR LF endings leaves no CR on a line's last field.
    // Example: in "a  b" the first call gives "a" and the second gives "b".
    const size_t start = line.find_first_not_of(" \t\r", *at);
    if (start == std::string_view::npos) {
        *at = line.size();
        return {};
    }
    *at = std::min(line.find_first_of(" \t\r", start), line.size());
    return line.substr(start, *at - start);
}

}  // namespace

std::optional<HttpHostsC::EntryC> HttpHostsC::ParseLine(std::string_view line) {
    line = line.substr(0, line.find('#'));
    size_t at = 0;
    const std::string_view name = NextField(line, &at);
    const std::string_view target = NextField(line, &at);
    // A line must hold exactly two fields: an empty or comment-only line has no target, and a
    // third field rejects the line.
    if (target.empty() || !NextField(line, &at).empty()) {
        return std::nullopt;
    }
    const std::optional<HttpEndpointC> named = ParseHttpEndpoint(name, 0);
    // The name must parse with nothing added or removed; a port ("api:80") or brackets make the
    // parsed host differ from the text.
    if (!named || named->host != name) {
        return std::nullopt;
    }
    // A bare IPv6 address holds colons but no port; any other form is an endpoint's text.
    const bool bareIpv6 =
        target.front() != '[' && std::count(target.begin(), target.end(), ':') > 1;
    const std::optional<HttpEndpointC> endpoint =
        bareIpv6 ? HttpEndpointC{std::string(target)} : ParseHttpEndpoint(target, 0);
    if (!endpoint) {
        return std::nullopt;
    }
    // The target must be a numeric address; a name there rejects the line.
    std::optional<HttpSocketAddressC> address = ParseNumericAddress(endpoint->host);
    if (!address) {
        return std::nullopt;
    }
    // The port counts only when the text wrote one, so an entry without one follows the endpoint's
    // port in Find instead of the parser's default of 80.
    const bool hasPort = target.front() == '['
                             ? target.find("]:") != std::string_view::npos
                             : !bareIpv6 && target.find(':') != std::string_view::npos;
    return EntryC{ToLower(name), *address,
                  hasPort ? std::optional<uint16_t>(endpoint->port) : std::nullopt};
}

HttpHostsC HttpHostsC::Parse(std::string_view text) {
    HttpHostsC hosts;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        if (std::optional<EntryC> entry = ParseLine(text.substr(0, end))) {
            const auto listed = [&](const EntryC& earlier) { return earlier.name == entry->name; };
            // A later line for a name that is already listed is dropped, so the first line wins.
            if (std::none_of(hosts.entries_.begin(), hosts.entries_.end(), listed)) {
                hosts.entries_.push_back(std::move(*entry));
            }
        }
        // The last line needs no newline, because the prefix removal stops at the text's end.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return hosts;
}

std::optional<HttpHostsC> HttpHostsC::ReadSetting() {
    const char* path = std::getenv(kHttpHostsVariable);
    if (path == nullptr) {
        return std::nullopt;
    }
    // An unset variable gives none, but a set one whose file cannot be read gives an empty list,
    // under which Find refuses every host but localhost and loopback addresses.
    std::ifstream file(path, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(file), {});
    return Parse(text);
}

HttpHostsC::Route HttpHostsC::Find(const HttpEndpointC& endpoint,
                                   HttpSocketAddressC* address) const {
    const std::string name = ToLower(endpoint.host);
    for (const EntryC& entry : entries_) {
        if (entry.name == name) {
            *address = entry.address;
            SetPort(entry.port.value_or(endpoint.port), address);
            return Route::kListed;
        }
    }
    // The name is compared after lowercasing, so "LocalHost" also goes to the resolver.
    if (name == kLocalhost) {
        return Route::kResolver;
    }
    const std::optional<HttpSocketAddressC> numeric = ParseNumericAddress(endpoint.host);
    return numeric && IsLoopback(*numeric) ? Route::kResolver : Route::kRefused;
}

bool HttpHostsC::IsLoopback(const HttpSocketAddressC& address) {
    if (address.address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address.address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address.address.ss_family != AF_INET6) {
        return false;
    }
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(&address.address)->sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

}  // namespace platform
