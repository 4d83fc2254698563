// Cracking an address into its parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

enum class UrlScheme {
    kUnknown,  // a scheme the cracker does not know, or no scheme at all (a plain path)
    kFtp,
    kHttp,
    kHttps,
    kFile,
    kRes,
};

// The parts of a cracked address. Parts that the address lacks are empty.
struct UrlPartsC {
    std::string scheme;  // the scheme name in lower case, without ":"; empty for a plain path
    UrlScheme kind = UrlScheme::kUnknown;
    std::string user;
    std::string password;
    std::string host;        // for res: the module's path (see CrackUrl)
    uint16_t port = 0;       // the explicit port, else the scheme's default (0 when it has none)
    bool portGiven = false;  // the address names its port
    std::string path;        // with its leading "/"; the whole text for a plain path
    std::string extra;       // the query and the fragment, from the "?" or "#" that starts them
};

// The longest part of each kind that a crack accepts; a longer part makes the crack fail.
struct UrlPartLimitsC {
    static constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();
    size_t host = kNoLimit;
    size_t path = kNoLimit;
    size_t extra = kNoLimit;
};

enum class UrlEscapes {
    kKeep,    // the parts are given as written
    kDecode,  // every "%" followed by two hexadecimal digits becomes the byte it stands for
};

// Cracks `url` into `parts`; false when the text is empty, when an explicit port is not a
// number from 0 to 65535, when the host of an http, https or ftp address holds ":", "[" or "]"
// other than as the brackets around an IPv6 address, or when a part is longer than its limit
// (both checked after decoding).
//
// - "scheme://authority/path?query#fragment": the authority of http, https and ftp addresses
//   holds "user:password@" and ":port" as well as the host; other schemes take the whole
//   authority as the host. The extra part starts at the first "?" or "#" after the authority.
//   An http or https address with an authority but no path has the path "/".
// - "scheme:rest" without "//": no host; the rest up to the extra part is the path.
// - res: addresses name a module and a page in it: "res://" + module path + "/" + page. On this
//   platform a module path holds "/" itself, so the module ends with the first "/"-separated
//   component whose name ends in ".so" (without regard to case): "res:///opt/app/download.so/
//   a.htm" has the host "/opt/app/download.so" and the path "/a.htm". Without such a component
//   the module ends at the first "/".
// - A text that does not start with a scheme, or whose scheme is a single letter (a drive
//   letter, as in "C:\dir"), is a plain path: kind kUnknown, empty scheme, and the whole text,
//   never decoded, as the path.
bool CrackUrl(std::string_view url, UrlEscapes escapes, const UrlPartLimitsC& limits,
              UrlPartsC* parts);

}  // namespace platform
