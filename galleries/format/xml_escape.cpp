#include "galleries/format/xml_escape.h"

#include "platform/base/utf8.h"

namespace galleries {

namespace {

bool IsForbiddenControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// The text ends in U+FFFE or U+FFFF in UTF-8: EF BF BE or EF BF BF.
bool EndsInNonCharacter(const std::string& text) {
    const size_t size = text.size();
    return size >= 3 && text.compare(size - 3, 2, "\xEF\xBF") == 0 &&
           (text[size - 1] == '\xBE' || text[size - 1] == '\xBF');
}

bool IsXmlChar(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

std::string Escape(const std::string& text, bool attribute) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            case '\r':
                escaped += "&#13;";
                break;
            case '\t':
                escaped += attribute ? "&#9;" : "\t";
                break;
            case '\n':
                escaped += attribute ? "&#10;" : "\n";
                break;
            default:
                // Forbidden controls are dropped before the non-characters are looked for, and
                // these are looked for in what is kept, so that no drop joins the bytes of one.
                if (IsForbiddenControl(static_cast<unsigned char>(c))) {
                    break;
                }
                escaped += c;
                if (EndsInNonCharacter(escaped)) {
                    escaped.resize(escaped.size() - 3);
                }
                break;
        }
    }
    return escaped;
}

}  // namespace

std::string XmlEscape(const std::string& text) {
    return Escape(text, false);
}

std::string XmlEscapeAttribute(const std::string& text) {
    return Escape(text, true);
}

std::string MakeXmlCharacterData(std::string_view text) {
    std::string data;
    data.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const char32_t c = platform::ReadUtf8Char(text, &at);
        if (IsXmlChar(c)) {
            platform::AppendUtf8Char(c, &data);
        }
    }
    return data;
}

}  // namespace galleries
