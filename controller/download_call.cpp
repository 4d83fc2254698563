/*
 * Splits a "download:" call into one or two addresses, and checks that a GoTo target names a local
 * ".xml" file, returning that file's address rebuilt from its decoded path.
 */
#include "controller/download_call.h"

#include <strings.h>

#include "engine/util/local_address.h"
#include "platform/base/percent_encoding.h"

using engine::UrlToPath;

namespace controller {

namespace {

constexpr char kDownloadPrefix[] = "download:";
constexpr char kDescriptionExtension[] = ".xml";

}  // namespace

std::optional<DownloadCallC> ParseDownloadCall(const std::string& text) {
    // sizeof counts the terminating zero, so one is taken off to get the prefix length.
    const size_t prefix = sizeof kDownloadPrefix - 1;
    if (text.compare(0, prefix, kDownloadPrefix) != 0) {
        return std::nullopt;
    }
    DownloadCallC call;
    // The search starts after the prefix and stops at the first star: "download:a*b*c" gives
    // address "a" and secondAddress "b*c".
    const size_t star = text.find('*', prefix);
    if (star == std::string::npos) {
        call.address = text.substr(prefix);
    } else {
        call.address = text.substr(prefix, star - prefix);
        call.secondAddress = text.substr(star + 1);
    }
    return call;
}

std::optional<std::string> GetGoToTarget(const std::string& address, size_t prefixLength) {
    // The prefix is followed by "?" and the target.
    if (prefixLength + 1 >= address.size()) {
        return std::nullopt;
    }
    const std::string target = address.substr(prefixLength + 1);
    // Whether the target is local is judged on the text before decoding.
    const bool local = target.starts_with("file:") || target.starts_with("/");
    // The escapes are decoded once, here: a folder named "x%20y" stays so named.
    const std::string path = UrlToPath(target.c_str());
    const size_t extension = sizeof kDescriptionExtension - 1;
    // The path must be longer than ".xml" and end with it in any case: "a.XML" passes, ".xml"
    // alone does not.
    if (!local || path.size() <= extension ||
        strcasecmp(path.c_str() + path.size() - extension, kDescriptionExtension) != 0) {
        return std::nullopt;
    }
    return platform::MakeFileAddress(path);
}

}  // namespace controller
