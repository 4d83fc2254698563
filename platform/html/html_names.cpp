#include "platform/html/html_names.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <unordered_set>

namespace platform {

std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return lower;
}

std::string ToUpperAscii(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    });
    return upper;
}

std::string CollapseHtmlWhiteSpace(std::string_view text) {
    std::string result;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            blank = !result.empty();
        } else {
            if (blank) {
                result.push_back(' ');
                blank = false;
            }
            result.push_back(c);
        }
    }
    return result;
}

char32_t FoldCase(char32_t c) {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (locale) {
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
    }
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

char32_t ReadUtf8Char(std::string_view text, size_t* at) {
    unsigned char lead = static_cast<unsigned char>(text[*at]);
    size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    bool complete = length > 1 && *at + length <= text.size();
    for (size_t k = 1; complete && k < length; ++k) {
        complete = (static_cast<unsigned char>(text[*at + k]) & 0xC0) == 0x80;
    }
    if (!complete) {
        ++*at;
        return lead;
    }
    char32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        code = (code << 6) | (static_cast<unsigned char>(text[*at + k]) & 0x3F);
    }
    *at += length;
    return code;
}

void AppendUtf8Char(char32_t c, std::string* out) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsVoidHtmlElement(std::string_view name) {
    static const std::unordered_set<std::string_view> names = {
        "area", "base",  "basefont", "br",   "col",  "embed", "frame",  "hr",
        "img",  "input", "isindex",  "link", "meta", "param", "source", "wbr"};
    return names.count(name) > 0;
}

}  // namespace platform
