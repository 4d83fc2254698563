#include "engine/util/local_address.h"

#include <string_view>

#include "platform/base/percent_encoding.h"
#include "platform/inet/url_crack.h"

namespace engine {

namespace {

// The longest host name and path that the addresses of the plug-in's pages may have.
constexpr size_t kMaxPartLength = 260;

std::string ToCompareForm(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A file address's path as a local path: an absolute path keeps its leading "/" ("/home/u"),
// a drive form loses it ("/C:/x" gives "C:/x").
std::string_view ToLocalPath(std::string_view path) {
    bool driveForm = path.size() >= 3 && path[0] == '/' && path[2] == ':' &&
                     ((path[1] >= 'a' && path[1] <= 'z') || (path[1] >= 'A' && path[1] <= 'Z'));
    return driveForm ? path.substr(1) : path;
}

// The normal forms of the page's own address and of `address`; false when the address is not
// one that can name a page of the plug-in. With `withExtra`, the address's query and fragment
// stay in its form.
bool MakeCompareForms(const char* moduleOrFolder, const char* page, const char* address,
                      bool withExtra, std::string* own, std::string* other) {
    if (address == nullptr) {
        return false;
    }
    platform::UrlPartLimitsC limits;
    limits.host = kMaxPartLength;
    limits.path = kMaxPartLength;
    platform::UrlPartsC parts;
    if (!platform::CrackUrl(address, platform::UrlEscapes::kDecode, limits, &parts)) {
        return false;
    }
    std::string extra = withExtra ? parts.extra : std::string();
    if (parts.kind == platform::UrlScheme::kRes) {
        *own = MakeResUrl(moduleOrFolder, page);
        std::string_view path = parts.path;
        if (path.starts_with('/')) {
            path.remove_prefix(1);
        }
        std::string addressPage = std::string(path) + extra;
        *other =
            MakeResUrl(parts.host.c_str(), addressPage.empty() ? nullptr : addressPage.c_str());
    } else if (parts.kind == platform::UrlScheme::kFile) {
        *own = MakeFileUrl(moduleOrFolder, page);
        *other = MakeFileUrl((std::string(ToLocalPath(parts.path)) + extra).c_str(), nullptr);
    } else if (parts.kind == platform::UrlScheme::kUnknown && parts.scheme.empty()) {
        *own = MakeFileUrl(moduleOrFolder, page);
        *other = MakeFileUrl(address, nullptr);
    } else {
        return false;
    }
    *own = ToCompareForm(std::move(*own));
    *other = ToCompareForm(std::move(*other));
    return true;
}

}  // namespace

std::string MakeResUrl(const char* module, const char* page) {
    return platform::MakeResAddress(module != nullptr ? module : "", page);
}

std::string MakeFileUrl(const char* folder, const char* page) {
    if (folder == nullptr) {
        return {};
    }
    std::string path = folder;
    if (path.starts_with("file://")) {
        path = platform::PercentDecode(ToLocalPath(std::string_view(path).substr(7)));
    }
    if (page != nullptr) {
        path += '/';
        path += page;
    }
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return platform::MakeFileAddress(path);
}

bool IsSameUrl(const char* moduleOrFolder, const char* page, const char* address) {
    std::string own;
    std::string other;
    return MakeCompareForms(moduleOrFolder, page, address, false, &own, &other) && own == other;
}

bool IsSameUrlPrefix(const char* moduleOrFolder, const char* page, const char* address,
                     size_t* length) {
    if (length != nullptr) {
        *length = 0;
    }
    std::string own;
    std::string other;
    if (!MakeCompareForms(moduleOrFolder, page, address, true, &own, &other)) {
        return false;
    }
    if (own == other) {
        return true;
    }
    if (!other.starts_with(own)) {
        return false;
    }
    if (length != nullptr) {
        *length = own.size();
    }
    return true;
}

std::string UrlToPath(const char* address) {
    if (address == nullptr) {
        return {};
    }
    std::string url = address;
    if (!url.starts_with("file://")) {
        url.insert(0, "file://");
    }
    platform::UrlPartLimitsC limits;
    limits.path = kMaxPartLength;
    platform::UrlPartsC parts;
    if (!platform::CrackUrl(url, platform::UrlEscapes::kDecode, limits, &parts)) {
        return {};
    }
    return parts.path;
}

}  // namespace engine
