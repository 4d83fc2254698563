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

}  // namespace platform
