/*
 * Builds the request object that goes on the wire. Any fragment is dropped first; then each byte
 * that IsKeptAsIs accepts is copied, and every other byte is percent-escaped by the platform
 * helper.
 */
#include "engine/request_object.h"

#include <cctype>

#include "platform/base/percent_encoding.h"

namespace {

bool IsHexDigit(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsKeptAsIs(std::string_view object, size_t at) {
    const char c = object[at];
    const auto u = static_cast<unsigned char>(c);
    // The u < 0x80 test stops a locale's isalnum from keeping bytes of multibyte text.
    if (u < 0x80 && std::isalnum(u) != 0) {
        return true;
    }
    if (std::string_view("~:/+@&?=._-").find(c) != std::string_view::npos) {
        return true;
    }
    // An escape needs both digits inside the text, so "a%zz" or a trailing "%4" has its "%"
    // escaped, e.g. "a%zz" becomes "a%25zz".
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
