/*
 * Splits an address into its scheme, user, password, host, port, path and the query with the
 * fragment. CrackUrl finds the scheme and looks it up in kKnownSchemes for its kind and default
 * port. It then cuts off the extra part, then the authority, which SplitNetworkAuthority splits
 * further for network schemes. Decoding, the host check and the length limits run last, on the
 * finished parts. The caller's parts are written only when every check passes.
 */
#include "platform/inet/url_crack.h"

#include "platform/base/percent_encoding.h"
#include "platform/inet/url_scheme.h"

namespace platform {
namespace {

char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToLowerAscii(a[i]) != ToLowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

struct KnownSchemeC {
    const char* name;
    UrlScheme kind;
    uint16_t defaultPort;
};

constexpr KnownSchemeC kKnownSchemes[] = {
    {"ftp", UrlScheme::kFtp, 21},      {"http", UrlScheme::kHttp, 80},
    {"https", UrlScheme::kHttps, 443}, {"file", UrlScheme::kFile, 0},
    {"res", UrlScheme::kRes, 0},
};

// Schemes whose authority holds user information and a port besides the host.
bool IsNetworkScheme(UrlScheme kind) {
    return kind == UrlScheme::kFtp || kind == UrlScheme::kHttp || kind == UrlScheme::kHttps;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = ToLowerAscii(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// The length of the module path at the start of a res: address's body (after "res://").
size_t GetResModuleLength(std::string_view body) {
    // Walks the "/"-separated components from the start. The first component longer than ".so"
    // that ends in it closes the module, which ends just before the "/" after that component.
    // "lib/x.so/p.htm" gives 8, the length of "lib/x.so"; "mod/page" has no such component and
    // gives 3, at the first "/".
    size_t start = 0;
    while (true) {
        size_t slash = body.find('/', start);
        std::string_view component = body.substr(start, slash - start);
        if (component.size() > 3 && EqualsNoCase(component.substr(component.size() - 3), ".so")) {
            return slash == std::string_view::npos ? body.size() : slash;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    size_t first = body.find('/');
    return first == std::string_view::npos ? body.size() : first;
}

bool IsIpv6LiteralChar(char c) {
    return HexValue(c) >= 0 || c == ':' || c == '.';
}

// A network host is a name without ":", "[" or "]", or an IPv6 address in brackets.
bool IsNetworkHost(std::string_view host) {
    if (!host.starts_with('[')) {
        return host.find_first_of(":[]") == std::string_view::npos;
    }
    if (host.size() < 3 || !host.ends_with(']')) {
        return false;
    }
    // The text inside the brackets may hold only hex digits, ":" and "."; "[]" fails the size
    // check before it.
    const std::string_view address = host.substr(1, host.size() - 2);
    for (const char c : address) {
        if (!IsIpv6LiteralChar(c)) {
            return false;
        }
    }
    return true;
}

// Splits "user:password@host:port" into `parts`; false for a port that is not a number up to
// 65535.
bool SplitNetworkAuthority(std::string_view authority, UrlPartsC* parts) {
    // The last "@" ends the user information, so an "@" before it stays in the user or the
    // password. The first ":" splits the user from the password, so a password may hold ":".
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
        std::string_view userInfo = authority.substr(0, at);
        size_t colon = userInfo.find(':');
        parts->user = userInfo.substr(0, colon);
        if (colon != std::string_view::npos) {
            parts->password = userInfo.substr(colon + 1);
        }
        authority.remove_prefix(at + 1);
    }
    size_t colon = authority.rfind(':');
    size_t bracket = authority.rfind(']');
    // A ":" starts the port only when it comes after any "]": "[::1]:8080" gives port 8080, while
    // "[::1]" has no port. For "host:" the digits are empty, so the default port stays and
    // portGiven stays false.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        std::string_view digits = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        if (!digits.empty()) {
            uint32_t port = 0;
            for (char c : digits) {
                if (c < '0' || c > '9') {
                    return false;
                }
                port = port * 10 + static_cast<uint32_t>(c - '0');
                // Checked after each digit, so the value never grows far past the range: "70000"
                // fails at its fifth digit.
                if (port > 65535) {
                    return false;
                }
            }
            parts->port = static_cast<uint16_t>(port);
            parts->portGiven = true;
        }
    }
    parts->host = authority;
    return true;
}

bool WithinLimits(const UrlPartsC& parts, const UrlPartLimitsC& limits) {
    return parts.host.size() <= limits.host && parts.path.size() <= limits.path &&
           parts.extra.size() <= limits.extra;
}

}  // namespace

bool CrackUrl(std::string_view url, UrlEscapes escapes, const UrlPartLimitsC& limits,
              UrlPartsC* parts) {
    if (url.empty()) {
        return false;
    }
    UrlPartsC cracked;
    size_t schemeLength = GetUrlSchemeLength(url);
    // A length of 0 means there is no scheme, and 1 means a drive letter; in both cases the whole
    // text is the path.
    if (schemeLength < 2) {
        cracked.path = url;
        if (!WithinLimits(cracked, limits)) {
            return false;
        }
        *parts = std::move(cracked);
        return true;
    }

    std::string_view scheme = url.substr(0, schemeLength);
    // The names differ, so at most one entry matches; an unknown scheme keeps kind kUnknown and
    // port 0.
    for (const KnownSchemeC& known : kKnownSchemes) {
        if (EqualsNoCase(scheme, known.name)) {
            cracked.kind = known.kind;
            cracked.port = known.defaultPort;
        }
    }
    for (char c : scheme) {
        cracked.scheme += ToLowerAscii(c);
    }

    std::string_view body = url.substr(schemeLength + 1);
    if (size_t extra = body.find_first_of("?#"); extra != std::string_view::npos) {
        cracked.extra = body.substr(extra);
        body = body.substr(0, extra);
    }
    if (body.starts_with("//")) {
        body.remove_prefix(2);
        size_t hostEnd =
            cracked.kind == UrlScheme::kRes ? GetResModuleLength(body) : body.find('/');
        if (hostEnd == std::string_view::npos) {
            hostEnd = body.size();
        }
        std::string_view authority = body.substr(0, hostEnd);
        if (IsNetworkScheme(cracked.kind)) {
            if (!SplitNetworkAuthority(authority, &cracked)) {
                return false;
            }
        } else {
            cracked.host = authority;
        }
        body.remove_prefix(hostEnd);
        // An http or https address with an authority but no path stands for "/".
        if (body.empty() &&
            (cracked.kind == UrlScheme::kHttp || cracked.kind == UrlScheme::kHttps)) {
            body = "/";
        }
    }
    cracked.path = body;

    // Decoding comes after the split, so an escaped "%3A" never splits a part; a host that decodes
    // to hold ":" is refused by the host check below.
    if (escapes == UrlEscapes::kDecode) {
        for (std::string* part :
             {&cracked.user, &cracked.password, &cracked.host, &cracked.path, &cracked.extra}) {
            *part = PercentDecode(*part);
        }
    }
    if (IsNetworkScheme(cracked.kind) && !IsNetworkHost(cracked.host)) {
        return false;
    }
    if (!WithinLimits(cracked, limits)) {
        return false;
    }
    *parts = std::move(cracked);
    return true;
}

}  // namespace platform
