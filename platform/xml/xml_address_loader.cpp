/*
 * Turns a location into bytes. A location without a scheme is read as a file path, and a "file:"
 * address is turned into a local path and read. Any other scheme goes to a loader found in a
 * process-wide map keyed by the lower-case scheme. One mutex guards the map; the loader is copied
 * out under it and called after it is released, so a slow load does not hold up registrations.
 */
#include "platform/xml/xml_address_loader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/base/percent_encoding.h"

namespace platform {

namespace {

// Guards the map returned by Loaders(), both when setting and when looking up.
std::mutex loadersMutex;

std::map<std::string, XmlAddressLoaderF>& Loaders() {
    static std::map<std::string, XmlAddressLoaderF> loaders;
    return loaders;
}

std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The scheme of an address (lower case), or empty for a plain path. A single letter before
// the colon is a drive letter, not a scheme.
std::string SchemeOf(const std::string& location) {
    const size_t colon = location.find(':');
    if (colon == std::string::npos || colon < 2 ||
        !std::isalpha(static_cast<unsigned char>(location[0]))) {
        return {};
    }
    for (size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(location[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return ToLower(location.substr(0, colon));
}

// The local path of a "file:" address, or empty when it names another host.
std::string FileAddressToPath(const std::string& address) {
    // Callers reach here only when SchemeOf gave "file", so the first five characters are "file:"
    // in some letter case.
    std::string rest = address.substr(5);  // after "file:"
    if (rest.rfind("//", 0) == 0) {
        rest = rest.substr(2);
        const size_t slash = rest.find('/');
        const std::string host = rest.substr(0, slash);
        if (slash == std::string::npos || (!host.empty() && ToLower(host) != "localhost")) {
            return {};
        }
        // The leading slash stays, so the result is an absolute path.
        rest = rest.substr(slash);
    }
    // A query or a fragment is not part of the path; "#" and "?" in a name come escaped.
    return PercentDecode(rest.substr(0, rest.find_first_of("?#")));
}

bool ReadFileBytes(const std::string& path, std::string* bytes, std::string* reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *reason = "The file \"" + path + "\" cannot be opened.";
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        *reason = "The file \"" + path + "\" cannot be read.";
        return false;
    }
    *bytes = content.str();
    return true;
}

}  // namespace

void SetXmlAddressLoader(const std::string& scheme, XmlAddressLoaderF loader) {
    std::lock_guard<std::mutex> lock(loadersMutex);
    // An empty function removes the entry instead of storing one that cannot be called.
    if (loader) {
        Loaders()[ToLower(scheme)] = std::move(loader);
    } else {
        Loaders().erase(ToLower(scheme));
    }
}

bool ReadXmlLocation(const std::string& location, std::string* bytes, std::string* reason) {
    // Cleared first, so a failure never leaves bytes from an earlier call.
    bytes->clear();
    const std::string scheme = SchemeOf(location);
    if (scheme.empty()) {
        return ReadFileBytes(location, bytes, reason);
    }
    if (scheme == "file") {
        const std::string path = FileAddressToPath(location);
        if (path.empty()) {
            *reason = "The address \"" + location + "\" names no local file.";
            return false;
        }
        return ReadFileBytes(path, bytes, reason);
    }
    XmlAddressLoaderF loader;
    {
        std::lock_guard<std::mutex> lock(loadersMutex);
        const auto found = Loaders().find(scheme);
        if (found != Loaders().end()) {
            loader = found->second;
        }
    }
    if (!loader) {
        *reason = "Addresses of the scheme \"" + scheme + "\" cannot be loaded.";
        return false;
    }
    if (!loader(location, bytes)) {
        // Whatever a failing loader wrote partway is discarded.
        bytes->clear();
        *reason = "The address \"" + location + "\" cannot be loaded.";
        return false;
    }
    return true;
}

}  // namespace platform
