#include "platform/xml/latin1_xml_text.h"

#include <cstdint>

namespace platform {

namespace {

// Decodes the well-formed UTF-8 sequence at text[pos]; gives its length and code point, or 0
// when the bytes there are no well-formed sequence.
size_t DecodeUtf8At(const std::string& text, size_t pos, uint32_t* code) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[pos + i]); };
    const uint8_t lead = byte(0);
    size_t length;
    uint32_t value;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (pos + length > text.size()) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate || value > 0x10FFFF) {
        return 0;
    }
    *code = value;
    return length;
}

}  // namespace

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
        bytes.append(utf8, pos, end - pos);
        pos = end;
        if (pos == utf8.size()) {
            break;
        }
        uint32_t code = 0;
        const size_t length = DecodeUtf8At(utf8, pos, &code);
        if (length == 0) {
            bytes += utf8[pos];
            ++pos;
            continue;
        }
        if (code <= 0xFF) {
            bytes += static_cast<char>(code);
        } else {
            bytes += "&#" + std::to_string(code) + ";";
        }
        pos += length;
    }
    return bytes;
}

std::string DecodeLatin1Text(const std::string& latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

}  // namespace platform
