#include "engine/url.h"

#include <strings.h>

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

// Any scheme other than http or https leaves all three parts none.
UrlC::UrlC(std::string_view text) : text_(text) {
    SplitHttpUrl(text_, &host_, &path_, &query_);
}
