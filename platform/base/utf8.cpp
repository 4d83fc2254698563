/*
 * Decodes and encodes UTF-8 with bit arithmetic on lead and trail bytes. ReadUtf8Char builds on
 * the strict check of GetUtf8SequenceLength and falls back to one byte per invalid lead.
 * CountUtf8Chars and GetUtf8CharOffset instead count every byte that is not a trail byte, so on
 * malformed text their counts can differ from the steps ReadUtf8Char takes.
 */
#include "platform/base/utf8.h"

#include <cstdint>

namespace platform {

size_t GetUtf8SequenceLength(std::string_view bytes, size_t pos, char32_t* code) {
    const auto lead = static_cast<uint8_t>(bytes[pos]);
    size_t trail = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        if (code != nullptr) {
            *code = lead;
        }
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3;
        value = lead & 0x07;
    } else {
        return 0;
    }
    // The last trail byte sits at pos + trail, so it must be below the size: a three-byte lead at
    // pos 8 of a 10-byte text is cut short.
    if (pos + trail >= bytes.size()) {
        return 0;
    }
    for (size_t k = 1; k <= trail; ++k) {
        const auto next = static_cast<uint8_t>(bytes[pos + k]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // For E2 82 AC the value goes 0x2, then 0x82, then 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points above U+10FFFF.
    if ((trail == 2 && value < 0x800) || (trail == 3 && value < 0x10000) || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    if (code != nullptr) {
        *code = value;
    }
    return trail + 1;
}

char32_t ReadUtf8Char(std::string_view text, size_t* at) {
    char32_t code = 0;
    const size_t length = GetUtf8SequenceLength(text, *at, &code);
    if (length == 0) {
        // An invalid byte still advances by one, so a loop over ReadUtf8Char always progresses;
        // `*at` must be below the text's size, because the lead byte is read unchecked.
        return static_cast<unsigned char>(text[(*at)++]);
    }
    *at += length;
    return code;
}

size_t CountUtf8Chars(std::string_view text) {
    size_t count = 0;
    for (const char c : text) {
        count += IsUtf8TrailByte(c) ? 0 : 1;
    }
    return count;
}

size_t GetUtf8CharOffset(std::string_view text, size_t index) {
    size_t seen = 0;
    for (size_t offset = 0; offset < text.size(); ++offset) {
        // The post-increment compares before counting, so index 0 matches the first byte that is
        // not a trail byte.
        if (!IsUtf8TrailByte(text[offset]) && seen++ == index) {
            return offset;
        }
    }
    return text.size();
}

void AppendUtf8Char(char32_t c, std::string* out) {
    // U+00E9 takes the second branch and gives C3 A9.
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

}  // namespace platform
