// The hosts setting of the HTTP client's name resolution, which keeps a process (and the
// programs it starts) on the addresses it names. When the environment variable
// FETCHMERE_HOSTS is set, it names a file of lines "NAME ADDRESS[:PORT]": a listed name
// connects to its address (and port, in place of the one asked for), the numeric loopback
// addresses and "localhost" resolve as usual, and every other name or address is refused
// without a lookup. A file that cannot be read lists nothing. When the variable is not set, the
// resolver answers for every name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/inet/http_endpoint.h"
#include "platform/inet/http_socket.h"

namespace platform {

inline constexpr char kHttpHostsVariable[] = "FETCHMERE_HOSTS";

class HttpHostsC {
public:
    enum class Route {
        kListed,    // the file names the host: connect to its address
        kResolver,  // a loopback address or "localhost": the resolver answers
        kRefused,   // anything else
    };

    // Reads the text of a hosts file. One entry a line: the name and the address, separated by
    // blanks or tabs; "#" begins a comment that runs to the line's end. The address is a
    // numeric IPv4 or IPv6 address, followed by ":PORT" for a port of its own (an IPv6 address
    // with a port in brackets: "[::1]:8080"). Names are compared without regard to case; a
    // line of another form, and a name listed before, are skipped.
    static HttpHostsC Parse(std::string_view text);

    // The setting of the environment; none when FETCHMERE_HOSTS is not set.
    static std::optional<HttpHostsC> ReadSetting();

    // Where connections to the endpoint go. For a listed host, `address` is the listed address
    // with the listed port, or with the endpoint's port when the line names none; the endpoint
    // itself (the Host header, the keep-alive route) keeps the name and port asked for.
    Route Find(const HttpEndpointC& endpoint, HttpSocketAddressC* address) const;

    // Whether the address lies on this machine's loopback interface (127.0.0.0/8, ::1, or
    // 127.0.0.0/8 mapped into IPv6).
    static bool IsLoopback(const HttpSocketAddressC& address);

private:
    struct EntryC {
        std::string name;  // in lower case
        HttpSocketAddressC address;
        std::optional<uint16_t> port;
    };

    static std::optional<EntryC> ParseLine(std::string_view line);

    std::vector<EntryC> entries_;
};

}  // namespace platform
