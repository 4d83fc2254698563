/*
 * Escapes text for hand-written XML by copying it byte by byte. The five markup characters become
 * entities, and the bytes that XML 1.0 forbids are dropped.
 */
#include "galleries/xml_escape.h"

namespace {

bool IsForbiddenControl(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// U+FFFE and U+FFFF in UTF-8: EF BF BE and EF BF BF.
bool IsForbiddenNonCharacterAt(const std::string& text, size_t pos) {
    // The length test guards the third byte, so a lone EF BF at the very end of the text is copied
    // unchanged.
    return text.compare(pos, 2, "\xEF\xBF") == 0 && pos + 2 < text.size() &&
           (text[pos + 2] == '\xBE' || text[pos + 2] == '\xBF');
}

}  // namespace

std::string XmlEscape(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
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
            default:
                if (IsForbiddenNonCharacterAt(text, pos)) {
                    // Skips the sequence's other two bytes; the loop's ++pos skips the first, so
                    // all three are dropped.
                    pos += 2;
                } else if (!IsForbiddenControl(static_cast<unsigned char>(c))) {
                    escaped += c;
                }
                break;
        }
    }
    return escaped;
}
