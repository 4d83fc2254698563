/*
 * Small HTML name and text rules: ASCII-only case mapping that passes UTF-8 bytes unchanged,
 * white-space collapsing, case folding through the C.UTF-8 locale with an ASCII fallback, and the
 * lookup of void element names.
 */
#include "platform/html/html_names.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <unordered_set>

namespace platform {

std::string ToLowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        // Taking unsigned char keeps bytes of 0x80 and above from going negative; only A to Z
        // move.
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
            // A blank is marked only after output exists and is written only before a following
            // character, so "  a \n b  " becomes "a b".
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
    // Made once on the first call and never freed; null when the system lacks C.UTF-8.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (locale) {
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
    }
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

bool IsVoidHtmlElement(std::string_view name) {
    static const std::unordered_set<std::string_view> names = {
        "area", "base",  "basefont", "br",   "col",  "embed", "frame",  "hr",
        "img",  "input", "isindex",  "link", "meta", "param", "source", "wbr"};
    return names.count(name) > 0;
}

}  // namespace platform
