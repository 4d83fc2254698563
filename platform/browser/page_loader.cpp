/*
 * Turns typed text into a loadable address and reads that address's content. MakePageAddress trims
 * and validates the text, and LoadPageContent then dispatches on the lowercased scheme to the
 * built-in about, file and res handling or to a loader from the process-wide registry. The
 * registry is a map keyed by lowercase scheme under one mutex.
 */
#include "platform/browser/page_loader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/base/percent_encoding.h"
#include "platform/browser/res_address.h"
#include "platform/inet/url_crack.h"
#include "platform/inet/url_scheme.h"

namespace platform {

namespace {

constexpr char kBlankAddress[] = "about:blank";

std::mutex loadersMutex;

std::map<std::string, PageLoaderF>& Loaders() {
    static std::map<std::string, PageLoaderF> loaders;
    return loaders;
}

std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && ToLower(text.substr(text.size() - end.size())) == end;
}

// Returns a copy of the function, not a reference, so the caller runs it after the lock is
// released; a loader can then call SetPageLoader without deadlocking the non-recursive mutex. An
// unknown scheme gives an empty function.
PageLoaderF FindLoader(const std::string& scheme) {
    std::lock_guard lock(loadersMutex);
    const auto found = Loaders().find(ToLower(scheme));
    return found != Loaders().end() ? found->second : PageLoaderF();
}

bool IsOwnScheme(const std::string& scheme) {
    return scheme == "about" || scheme == "file" || scheme == "res";
}

bool ReadFile(const std::string& path, std::string* bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        return false;
    }
    *bytes = content.str();
    return true;
}

bool LoadFileAddress(const std::string& address, PageContentC* content) {
    UrlPartsC parts;
    if (!CrackUrl(address, UrlEscapes::kDecode, {}, &parts) ||
        (!parts.host.empty() && ToLower(parts.host) != "localhost") || parts.path.empty()) {
        return false;
    }
    return ReadFile(parts.path, &content->bytes);
}

}  // namespace

// The key is lowercased first, so "FILE" is ignored just like "file"; an empty loader erases the
// entry.
void SetPageLoader(const std::string& scheme, PageLoaderF loader) {
    const std::string key = ToLower(scheme);
    if (IsOwnScheme(key)) {
        return;
    }
    std::lock_guard lock(loadersMutex);
    if (loader) {
        Loaders()[key] = std::move(loader);
    } else {
        Loaders().erase(key);
    }
}

bool MakePageAddress(const std::string& text, std::string* address) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return false;
    }
    // The last non-blank is found from the back and is at least `first`, so the length is at least
    // 1 and trimmed[0] is valid.
    const std::string trimmed = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (trimmed[0] == '/') {
        *address = MakeFileAddress(trimmed);
        return true;
    }
    const size_t schemeLength = GetUrlSchemeLength(trimmed);
    if (schemeLength < 2) {  // no scheme, or a drive letter
        return false;
    }
    const std::string scheme = ToLower(trimmed.substr(0, schemeLength));
    if (scheme == "about") {
        if (ToLower(trimmed) != kBlankAddress) {
            return false;
        }
        *address = kBlankAddress;
        return true;
    }
    UrlPartsC parts;
    if (!CrackUrl(trimmed, UrlEscapes::kKeep, {}, &parts)) {
        return false;
    }
    if (scheme == "res" && parts.host.empty()) {
        return false;
    }
    // The loader only has to exist now; LoadPageContent looks it up again, so a loader removed in
    // between yields the generic failure there.
    if (!IsOwnScheme(scheme) && !FindLoader(scheme)) {
        return false;
    }
    *address = trimmed;
    return true;
}

bool LoadPageContent(const std::string& address, PageContentC* content) {
    *content = {};
    const std::string scheme = ToLower(address.substr(0, GetUrlSchemeLength(address)));
    if (scheme == "about") {
        content->bytes = kBlankPageHtml;
        return true;
    }
    if (scheme == "file") {
        if (!LoadFileAddress(address, content)) {
            content->failure = "no such file";
            return false;
        }
        return true;
    }
    if (scheme == "res") {
        const std::optional<std::string_view> resource = FindResAddressResource(address);
        if (!resource) {
            content->failure = "no such resource";
            return false;
        }
        content->bytes.assign(*resource);
        return true;
    }
    const PageLoaderF loader = FindLoader(scheme);
    if (!loader || !loader(address, content)) {
        // Keeps the loader's own reason when it set one; a missing loader and a silent failure
        // share this text.
        if (content->failure.empty()) {
            content->failure = "the page could not be fetched";
        }
        return false;
    }
    return true;
}

bool IsXmlPage(const std::string& address, const std::string& contentType) {
    UrlPartsC parts;
    if (CrackUrl(address, UrlEscapes::kDecode, {}, &parts) && EndsWithNoCase(parts.path, ".xml")) {
        return true;
    }
    // Parameters and trailing blanks are dropped before comparing: "Application/XHTML+XML ;
    // charset=utf-8" becomes "application/xhtml+xml", which ends in "+xml".
    const std::string type = ToLower(contentType.substr(0, contentType.find(';')));
    const size_t end = type.find_last_not_of(' ');
    const std::string bare = end == std::string::npos ? std::string() : type.substr(0, end + 1);
    return bare == "text/xml" || bare == "application/xml" || EndsWithNoCase(bare, "+xml");
}

}  // namespace platform
