#include "engine/util/local_address.h"

#include <algorithm>
#include <optional>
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

// The normal form of an address that can name a page of the plug-in.
struct AddressFormC {
    bool resource = false;  // a res: address, else a file: address or a plain path
    std::string text;
};

// The normal form of `address`; none when it is not one that can name a page of the plug-in.
// With `withExtra`, the address's query and fragment stay in its form.
std::optional<AddressFormC> MakeAddressForm(std::string_view address, bool withExtra) {
    platform::UrlPartLimitsC limits;
    limits.host = kMaxPartLength;
    limits.path = kMaxPartLength;
    platform::UrlPartsC parts;
    if (!platform::CrackUrl(address, platform::UrlEscapes::kDecode, limits, &parts)) {
        return std::nullopt;
    }
    std::string extra = withExtra ? parts.extra : std::string();
    AddressFormC form;
    if (parts.kind == platform::UrlScheme::kRes) {
        form.resource = true;
        std::string_view path = parts.path;
        const bool slash = path.starts_with('/');
        if (slash) {
            path.remove_prefix(1);
        }
        // A "/" behind the module stays: "res://m/" is the module's address with an empty page.
        std::string addressPage = std::string(path) + extra;
        form.text = MakeResUrl(parts.host.c_str(),
                               addressPage.empty() && !slash ? nullptr : addressPage.c_str());
    } else if (parts.kind == platform::UrlScheme::kFile) {
        form.text = MakeFileUrl((std::string(ToLocalPath(parts.path)) + extra).c_str(), nullptr);
    } else if (parts.kind == platform::UrlScheme::kUnknown && parts.scheme.empty()) {
        form.text = MakeFileUrl(std::string(address).c_str(), nullptr);
    } else {
        return std::nullopt;
    }
    form.text = ToCompareForm(std::move(form.text));
    return form;
}

// The normal form of the page's own address, made the way an address of the kind names it.
std::string MakeOwnForm(const char* moduleOrFolder, const char* page, bool resource) {
    return ToCompareForm(resource ? MakeResUrl(moduleOrFolder, page)
                                  : MakeFileUrl(moduleOrFolder, page));
}

// The length of the shortest beginning of `address` whose normal form is `own`; none when no
// beginning has it. The address may spell the page's address otherwise than the normal form
// does (a blank where the form has "%20", "%41" where it has "a"), so the length is that of the
// address's own spelling. Each character of the normal form comes from one to three characters
// of the address (a plain path gains "file://" in front), which bounds the beginnings tried.
std::optional<size_t> FindPrefixLength(std::string_view address, const std::string& own) {
    const size_t shortest = std::max<size_t>(1, own.size() > 8 ? (own.size() - 8) / 3 : 0);
    const size_t longest = std::min(address.size(), own.size() * 3 + 1);
    for (size_t length = shortest; length <= longest; ++length) {
        const std::optional<AddressFormC> form = MakeAddressForm(address.substr(0, length), true);
        if (form && form->text == own) {
            return length;
        }
    }
    return std::nullopt;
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
    if (address == nullptr) {
        return false;
    }
    const std::optional<AddressFormC> other = MakeAddressForm(address, false);
    return other && MakeOwnForm(moduleOrFolder, page, other->resource) == other->text;
}

bool IsSameUrlPrefix(const char* moduleOrFolder, const char* page, const char* address,
                     size_t* length) {
    if (length != nullptr) {
        *length = 0;
    }
    if (address == nullptr) {
        return false;
    }
    const std::optional<AddressFormC> other = MakeAddressForm(address, true);
    if (!other) {
        return false;
    }
    const std::string own = MakeOwnForm(moduleOrFolder, page, other->resource);
    if (own == other->text) {
        return true;
    }
    if (!other->text.starts_with(own)) {
        return false;
    }
    const std::optional<size_t> prefix = FindPrefixLength(address, own);
    if (!prefix) {
        return false;
    }
    if (length != nullptr) {
        *length = *prefix;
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
