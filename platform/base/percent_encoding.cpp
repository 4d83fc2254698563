#include "platform/base/percent_encoding.h"

namespace platform {
namespace {

bool IsKeptInPath(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

}  // namespace

void AppendPercentEscape(unsigned char byte, std::string* out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    *out += '%';
    *out += kHex[byte >> 4];
    *out += kHex[byte & 0x0F];
}

std::string PercentEncodePath(std::string_view path) {
    std::string encoded;
    encoded.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsKeptInPath(byte)) {
            encoded += c;
        } else {
            AppendPercentEscape(byte, &encoded);
        }
    }
    return encoded;
}

}  // namespace platform
