#include "controller/download_call.h"

#include <strings.h>

#include "engine/util/local_address.h"

namespace {

constexpr char kDownloadPrefix[] = "download:";
constexpr char kDescriptionExtension[] = ".xml";

}  // namespace

std::optional<DownloadCallC> ParseDownloadCall(const std::string& text) {
    const size_t prefix = sizeof kDownloadPrefix - 1;
    if (text.compare(0, prefix, kDownloadPrefix) != 0) {
        return std::nullopt;
    }
    DownloadCallC call;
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
    std::string target = address.substr(prefixLength + 1);
    for (size_t at = 0; (at = target.find("%20", at)) != std::string::npos; ++at) {
        target.replace(at, 3, " ");
    }
    const std::string path = UrlToPath(target.c_str());
    const size_t extension = sizeof kDescriptionExtension - 1;
    const bool local = target.starts_with("file:") || target.starts_with("/");
    if (!local || path.size() <= extension ||
        strcasecmp(path.c_str() + path.size() - extension, kDescriptionExtension) != 0) {
        return std::nullopt;
    }
    return target;
}
