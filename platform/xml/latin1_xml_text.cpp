/*
 * Converts between UTF-8 text and ISO-8859-1 bytes. Encoding copies ASCII runs whole, writes each
 * decoded code point up to 0xFF as one byte, and writes larger ones as decimal references.
 * Decoding widens each byte into its UTF-8 form.
 */
#include "platform/xml/latin1_xml_text.h"

#include <cstdint>

#include "platform/base/utf8.h"

namespace platform {

std::string EncodeLatin1XmlText(const std::string& utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        // A run of ASCII is the same bytes in both forms.
        size_t end = pos;
        while (end < utf8.size() && static_cast<uint8_t>(utf8[end]) < 0x80) {
            ++end;
        }
        // The run is appended in one call rather than byte by byte.
        bytes.append(utf8, pos, end - pos);
        pos = end;
        if (pos == utf8.size()) {
            break;
        }
        char32_t code = 0;
        const size_t length = GetUtf8SequenceLength(utf8, pos, &code);
        // A length of 0 marks an ill-formed sequence: only its first byte is copied, and decoding
        // resumes at the next byte.
        if (length == 0) {
            bytes += utf8[pos];
            ++pos;
            continue;
        }
        if (code <= 0xFF) {
            bytes += static_cast<char>(code);
        } else {
            // For example, U+20AC becomes the six bytes "&#8364;".
            bytes += "&#" + std::to_string(static_cast<uint32_t>(code)) + ";";
        }
        pos += length;
    }
    return bytes;
}

std::string DecodeLatin1Text(const std::string& latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        // A byte from 0x80 up becomes two UTF-8 bytes, so the result can be up to twice as long.
        AppendUtf8Char(static_cast<uint8_t>(c), &utf8);
    }
    return utf8;
}

}  // namespace platform
