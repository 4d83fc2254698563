#include "engine/util/address.h"

#include <strings.h>

#include <cctype>

#include "platform/base/percent_encoding.h"

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace

bool SplitHttpUrl(std::string_view text, std::optional<std::string>* host,
                  std::optional<std::string>* path, std::optional<std::string>* query) {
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
        *host = std::string(rest);
        *path = std::string();
        return true;
    }
    *host = std::string(rest.substr(0, slash));
    const std::string_view afterSlash = rest.substr(slash + 1);
    const size_t question = afterSlash.find('?');
    if (question == std::string_view::npos) {
        *path = std::string(afterSlash);
    } else {
        *path = std::string(afterSlash.substr(0, question));
        *query = std::string(afterSlash.substr(question + 1));
    }
    return true;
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

UrlC::UrlC(std::string_view text) : text_(text) {
    SplitHttpUrl(text_, &host_, &path_, &query_);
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
