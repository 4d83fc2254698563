#include "platform/base/percent_encoding.h"

namespace platform {
namespace {

bool IsKeptInPath(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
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
        // The byte is widened as unsigned so that bytes above 0x7F are tested and escaped as 0x80
        // to 0xFF rather than as negative values: 0xE9 gives "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if (IsKeptInPath(byte)) {
            encoded += c;
        } else {
            AppendPercentEscape(byte, &encoded);
        }
    }
    return encoded;
}

std::string PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both characters after the "%" must exist and be hex digits: "a%2fb" gives "a/b", while
        // "%G1" or a "%4" at the very end is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skips the two digits just consumed; the loop's ++i then moves past the second.
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::string MakeResAddress(std::string_view modulePath, const char* page) {
    std::string address = "res://" + PercentEncodePath(modulePath);
    if (page != nullptr) {
        address += '/';
        // The page is not escaped, so any "#" or "?" in it keeps its meaning in the address.
        address += page;
    }
    return address;
}

std::string MakeFileAddress(std::string_view path) {
    return "file://" + PercentEncodePath(path);
}

}  // namespace platform
