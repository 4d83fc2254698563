/*
 * Finds a leading URL scheme by scanning one letter, then letters, digits, "+", "-" or ".", and
 * requiring a ":" right after them. HasUrlScheme reuses that length and compares the scheme
 * case-insensitively with a lower-case name.
 */
#include "platform/inet/url_scheme.h"

namespace platform {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeChar(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

size_t GetUrlSchemeLength(std::string_view text) {
    if (text.empty() || !IsAsciiLetter(text[0])) {
        return 0;
    }
    size_t i = 1;
    while (i < text.size() && IsSchemeChar(text[i])) {
        ++i;
    }
    return (i < text.size() && text[i] == ':') ? i : 0;
}

bool HasUrlScheme(std::string_view address, std::string_view scheme) {
    const size_t length = GetUrlSchemeLength(address);
    if (length != scheme.size()) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        const char c = address[i];
        // Only the address is folded to lower case, so a `scheme` argument written with capitals
        // never matches.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
