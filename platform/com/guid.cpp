/*
 * Converts GUIDs between GuidC and the braced 38-character text form. Small helpers each read one
 * expected character or a fixed number of hex digits and move a shared position forward. ParseGuid
 * fills a local GuidC and copies it out only after the closing brace has been read, so any failure
 * leaves the caller's value as it was.
 */
#include "platform/com/guid.h"

#include <cstdio>

namespace platform {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // -1 marks any character that is not a hexadecimal digit, and ReadHex treats it as failure.
    return -1;
}

// Reads `digits` hexadecimal digits at `pos` and moves past them.
bool ReadHex(std::string_view text, size_t* pos, size_t digits, uint64_t* value) {
    // Checked before reading, so a short tail fails instead of reading past the view, and the
    // position stays where it was.
    if (*pos + digits > text.size()) {
        return false;
    }
    uint64_t result = 0;
    for (size_t i = 0; i < digits; ++i) {
        const int digit = HexDigit(text[*pos + i]);
        if (digit < 0) {
            return false;
        }
        result = result * 16 + static_cast<uint64_t>(digit);
    }
    *pos += digits;
    *value = result;
    return true;
}

bool ReadChar(std::string_view text, size_t* pos, char expected) {
    if (*pos >= text.size() || text[*pos] != expected) {
        return false;
    }
    ++*pos;
    return true;
}

}  // namespace

bool ParseGuid(std::string_view text, GuidC* guid) {
    // 38 is 32 digits, four dashes and two braces. The parser never checks for characters after
    // the closing brace, so this length test is what rejects a longer text with a valid start.
    if (guid == nullptr || text.size() != 38) {
        return false;
    }
    GuidC result;
    size_t pos = 0;
    uint64_t value = 0;
    if (!ReadChar(text, &pos, '{') || !ReadHex(text, &pos, 8, &value)) {
        return false;
    }
    result.data1 = static_cast<uint32_t>(value);
    if (!ReadChar(text, &pos, '-') || !ReadHex(text, &pos, 4, &value)) {
        return false;
    }
    result.data2 = static_cast<uint16_t>(value);
    if (!ReadChar(text, &pos, '-') || !ReadHex(text, &pos, 4, &value)) {
        return false;
    }
    result.data3 = static_cast<uint16_t>(value);
    if (!ReadChar(text, &pos, '-')) {
        return false;
    }
    for (size_t i = 0; i < result.data4.size(); ++i) {
        // The last eight bytes are written as 4 and 12 digits, so the dash comes before the third
        // byte: in "-89AB-CDEF0123...", 0x89 and 0xAB come before it.
        if (i == 2 && !ReadChar(text, &pos, '-')) {
            return false;
        }
        if (!ReadHex(text, &pos, 2, &value)) {
            return false;
        }
        result.data4[i] = static_cast<uint8_t>(value);
    }
    if (!ReadChar(text, &pos, '}')) {
        return false;
    }
    *guid = result;
    return true;
}

std::string FormatGuid(const GuidC& guid) {
    // 38 characters of text plus the terminating null.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(guid.data1), static_cast<unsigned>(guid.data2),
                  static_cast<unsigned>(guid.data3), guid.data4[0], guid.data4[1], guid.data4[2],
                  guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    return text;
}

}  // namespace platform
