#include "engine/util/address.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/base/percent_encoding.h"

namespace engine {

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

namespace {

// SplitHttpUrl on views into the text.
bool SplitHttpUrlViews(std::string_view text, std::optional<std::string_view>* host,
                       std::optional<std::string_view>* path,
                       std::optional<std::string_view>* query) {
    host->reset();
    path->reset();
    query->reset();
    std::string_view rest;
    if (StartsWithIgnoringCase(text, "http://")) {
        rest = text.substr(7);
    } else if (StartsWithIgnoringCase(text, "https://")) {
        rest = text.substr(8);
    } else {
        return false;
    }
    const size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        *host = rest;
        *path = rest.substr(rest.size());
        return true;
    }
    *host = rest.substr(0, slash);
    const std::string_view afterSlash = rest.substr(slash + 1);
    const size_t question = afterSlash.find('?');
    if (question == std::string_view::npos) {
        *path = afterSlash;
    } else {
        *path = afterSlash.substr(0, question);
        *query = afterSlash.substr(question + 1);
    }
    return true;
}

// Leaves `to` untouched when the part is absent, which is why SplitHttpUrl resets all three first.
void CopyPart(const std::optional<std::string_view>& from, std::optional<std::string>* to) {
    if (from) {
        *to = std::string(*from);
    }
}

}  // namespace

bool SplitHttpUrl(std::string_view text, std::optional<std::string>* host,
                  std::optional<std::string>* path, std::optional<std::string>* query) {
    std::optional<std::string_view> hostView;
    std::optional<std::string_view> pathView;
    std::optional<std::string_view> queryView;
    const bool split = SplitHttpUrlViews(text, &hostView, &pathView, &queryView);
    host->reset();
    path->reset();
    query->reset();
    CopyPart(hostView, host);
    CopyPart(pathView, path);
    CopyPart(queryView, query);
    return split;
}

namespace {

constexpr std::string_view kHttpsPrefix = "https://";

}  // namespace

std::string MakeServerKey(std::string_view address) {
    std::optional<std::string> host;
    std::optional<std::string> path;
    std::optional<std::string> query;
    if (!SplitHttpUrl(address, &host, &path, &query) || host->empty()) {
        return {};
    }
    return StartsWithIgnoringCase(address, kHttpsPrefix) ? std::string(kHttpsPrefix) + *host
                                                         : *host;
}

bool IsHttpsServerKey(std::string_view key) {
    return key.starts_with(kHttpsPrefix);
}

std::string_view GetServerKeyHost(std::string_view key) {
    return IsHttpsServerKey(key) ? key.substr(kHttpsPrefix.size()) : key;
}

UrlC::UrlC(std::string_view text) {
    std::optional<std::string_view> host;
    std::optional<std::string_view> path;
    std::optional<std::string_view> query;
    SplitHttpUrlViews(text, &host, &path, &query);
    // The text; then the host, which the text does not end; then the path when a query
    // follows it. A path or query that runs to the end of the text is read in place.
    const bool pathCopied = query.has_value();
    const size_t size =
        text.size() + 1 + (host ? host->size() + 1 : 0) + (pathCopied ? path->size() + 1 : 0);
    // Offsets must stay below kNone, which marks an absent part, so a larger block is refused.
    if (size >= kNone) {
        throw std::length_error("address too long");
    }
    size_ = static_cast<uint32_t>(size);
    buffer_ = std::make_unique<char[]>(size);
    char* at = buffer_.get();
    // Copies the part with a NUL after it and returns the offset where it starts, advancing past
    // both.
    const auto append = [this, &at](std::string_view part) {
        std::memcpy(at, part.data(), part.size());
        at[part.size()] = '\0';
        const auto offset = static_cast<uint32_t>(at - buffer_.get());
        at += part.size() + 1;
        return offset;
    };
    append(text);
    if (host) {
        host_ = append(*host);
        // Without a query, the path runs to the text's end, so its NUL-ended bytes already sit in
        // the copied text at the same offset.
        path_ = pathCopied ? append(*path) : static_cast<uint32_t>(path->data() - text.data());
    }
    if (query) {
        // A query always runs to the end of the text, so it is read in place.
        query_ = static_cast<uint32_t>(query->data() - text.data());
    }
}

// Offsets are relative to the block, so copying its bytes keeps every part valid.
UrlC::UrlC(const UrlC& other)
    : buffer_(std::make_unique<char[]>(other.size_)),
      size_(other.size_),
      host_(other.host_),
      path_(other.path_),
      query_(other.query_) {
    std::memcpy(buffer_.get(), other.buffer_.get(), size_);
}

UrlC& UrlC::operator=(const UrlC& other) {
    if (this != &other) {
        // The copy is built before anything is touched, so a failed allocation leaves this object
        // unchanged.
        UrlC copy(other);
        std::swap(buffer_, copy.buffer_);
        size_ = copy.size_;
        host_ = copy.host_;
        path_ = copy.path_;
        query_ = copy.query_;
    }
    return *this;
}

namespace {

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsKeptAsIs(std::string_view object, size_t at) {
    const char c = object[at];
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && std::isalnum(u) != 0) {
        return true;
    }
    if (std::string_view("~:/+@&?=._-").find(c) != std::string_view::npos) {
        return true;
    }
    return c == '%' && at + 2 < object.size() && IsHexDigit(object[at + 1]) &&
           IsHexDigit(object[at + 2]);
}

}  // namespace

std::string EncodeRequestObject(std::string_view object) {
    // With no "#", find gives npos and the whole object is kept.
    object = object.substr(0, object.find('#'));
    std::string encoded;
    encoded.reserve(object.size());
    for (size_t at = 0; at < object.size(); ++at) {
        if (IsKeptAsIs(object, at)) {
            encoded += object[at];
            continue;
        }
        platform::AppendPercentEscape(static_cast<unsigned char>(object[at]), &encoded);
    }
    return encoded;
}

namespace {

constexpr std::string_view kMaskedPassword = "****";

// Where the host text of an address starts: after "scheme://" (npos for text without one).
size_t FindAuthorityStart(std::string_view address) {
    const size_t separator = address.find("://");
    // "://x" has no scheme, so it counts as having no host text.
    if (separator == std::string_view::npos || separator == 0) {
        return std::string_view::npos;
    }
    const bool isScheme = std::all_of(address.begin(), address.begin() + separator, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x80 && std::isalnum(u) != 0) || c == '+' || c == '-' || c == '.';
    });
    return isScheme ? separator + 3 : std::string_view::npos;
}

// Where the user information of the host text that starts at `from` ends: the position of
// the last "@" before the end of the host text, or npos when it holds none (or `from` is npos).
size_t FindLoginEnd(std::string_view text, size_t from) {
    if (from == std::string_view::npos) {
        return std::string_view::npos;
    }
    const size_t hostEnd = std::min(text.find_first_of("/?#", from), text.size());
    const size_t at = text.substr(0, hostEnd).rfind('@');
    return at != std::string_view::npos && at >= from ? at : std::string_view::npos;
}

// The text with the password of the user information that starts at `from` masked.
std::string MaskPassword(std::string_view text, size_t from) {
    const size_t at = FindLoginEnd(text, from);
    const size_t colon = text.find(':', from);
    // Unchanged when there is no "@", no ":" in the user information (a name only), or an empty
    // password as in "u:@h".
    if (at == std::string_view::npos || colon >= at || colon + 1 == at) {
        return std::string(text);
    }
    std::string masked(text.substr(0, colon + 1));
    masked += kMaskedPassword;
    masked += text.substr(at);
    return masked;
}

std::string MakeLoggedText(std::string_view text, size_t authorityStart) {
    const std::string masked = MaskPassword(text, authorityStart);
    // Masking happens before cutting, so a password never shows even partly; the cut counts bytes
    // of the masked text.
    const size_t shown = std::min(masked.size(), kMostAddressLength);
    std::string logged;
    logged.reserve(shown + 3);
    for (size_t at = 0; at < shown; ++at) {
        const auto u = static_cast<unsigned char>(masked[at]);
        // Bytes below 0x20 and DEL are escaped, e.g. a line feed becomes "%0A".
        if (u < 0x20 || u == 0x7f) {
            platform::AppendPercentEscape(u, &logged);
        } else {
            logged += masked[at];
        }
    }
    if (shown < masked.size()) {
        logged += "...";
    }
    return logged;
}

}  // namespace

std::string MakeRefererAddress(std::string_view address) {
    const size_t from = FindAuthorityStart(address);
    const size_t at = FindLoginEnd(address, from);
    if (at == std::string_view::npos) {
        return std::string(address);
    }
    return std::string(address.substr(0, from)) + std::string(address.substr(at + 1));
}

std::string MakeLoggedAddress(std::string_view address) {
    return MakeLoggedText(address, FindAuthorityStart(address));
}

std::string MakeLoggedHost(std::string_view host) {
    // A server name of an https server has its scheme in front (MakeServerKey).
    const size_t authorityStart = FindAuthorityStart(host);
    return MakeLoggedText(host, authorityStart == std::string_view::npos ? 0 : authorityStart);
}

}  // namespace engine
