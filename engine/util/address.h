// Web addresses: an address split once into the parts that the crawl and the galleries read,
// the crawl's names of servers, the object that a request puts on the wire, and the forms in
// which an address that may hold a login is passed on as a referer or written to the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Splits an "http://" or "https://" address (scheme compared without regard to case). False,
// with all three parts none, for any other text. Otherwise `host` is the text after the scheme
// up to the first "/" (user information and port included), `path` the text after that "/" up
// to the first "?" after it (empty when there is no "/"), and `query` the text after that "?"
// (none when there is no such "?"). A "#" fragment stays in the path or the query.
bool SplitHttpUrl(std::string_view text, std::optional<std::string>* host,
                  std::optional<std::string>* path, std::optional<std::string>* query);

// The name of the server that serves an address in a crawl: its host text (with any port) for
// http, and "https://" in front of it for https, so that the two schemes of one host are two
// servers. Empty for an address without a host.
std::string MakeServerKey(std::string_view address);
// Whether a server name made by MakeServerKey is https, and its host text.
bool IsHttpsServerKey(std::string_view key);
std::string_view GetServerKeyHost(std::string_view key);

// The path and query of an HTTP request as they go on the wire: the object cut at its first
// "#" (a fragment is never sent), then percent-encoded: every byte but ASCII letters and digits,
// the characters ~ : / + @ & ? = . _ - and a "%" that starts an escape (two hexadecimal digits)
// becomes "%" and two upper-case hexadecimal digits.
std::string EncodeRequestObject(std::string_view object);

// An address as a request names it as its referring page: the user information before the
// host (a name, or a name and password, ended by "@") is left out, so that a login given in a
// page's address never reaches the servers that its links lead to.
std::string MakeRefererAddress(std::string_view address);

// The longest address that the crawl follows (about the longest request line that web servers
// commonly take), and the longest part of an address or host that a log line shows.
inline constexpr size_t kMostAddressLength = 8192;

// An address as a log line shows it: the password of its user information (the text between
// the first ":" and the last "@" before the host) replaced by "****", every control character
// written as "%" and two hexadecimal digits so that no address can start a line of its own,
// and, past kMostAddressLength bytes, cut and ended with "...". The address itself is
// not changed: only what is written is.
std::string MakeLoggedAddress(std::string_view address);
// The same for a server's host text, which may begin with user information, or for a server
// name made by MakeServerKey.
std::string MakeLoggedHost(std::string_view host);

class UrlC {
public:
    explicit UrlC(std::string_view text);
    UrlC(const UrlC& other);
    UrlC& operator=(const UrlC& other);
    ~UrlC() = default;

    // The whole address, unchanged.
    const char* GetText() const { return buffer_.get(); }
    // The parts, none (null) when absent: all three for an address that is not "http://" or
    // "https://"; host and path are present together.
    const char* GetHost() const { return Get(host_); }
    const char* GetPath() const { return Get(path_); }
    const char* GetQuery() const { return Get(query_); }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    const char* Get(uint32_t offset) const {
        return offset == kNone ? nullptr : buffer_.get() + offset;
    }

    // One block for the text and the parts, each ended by a NUL (a link tree keeps one address
    // per link, so each costs one allocation and little more than its text); the parts by
    // their offsets in it, kNone when absent.
    std::unique_ptr<char[]> buffer_;
    uint32_t size_ = 0;
    uint32_t host_ = kNone;
    uint32_t path_ = kNone;
    uint32_t query_ = kNone;
};

}  // namespace engine
