/*
 * Turns a page's bytes in a named character set into UTF-8 text. UTF-8 and windows-1252 are
 * decoded here and every other set through iconv, falling back to windows-1252 when iconv cannot
 * open the set. Each path puts a replacement character in place of each byte it cannot decode and
 * goes on after it. Every NUL in the result is then replaced too.
 */
#include "platform/html/html_decode.h"

#include <iconv.h>
#include <strings.h>

#include <cerrno>
#include <cstdint>

#include "platform/base/utf8.h"

namespace platform {
namespace {

// Appended for each undecodable byte and for each NUL character.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The characters of the bytes 0x80 to 0x9F in windows-1252; the bytes it leaves undefined
// stand for the control characters of their own value.
constexpr uint16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::string DecodeWindows1252(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        // Only 0x80 to 0x9F go through the table; every other byte is the code point of its own
        // value, so 0xE9 becomes U+00E9 and 0x85 becomes kWindows1252High[5].
        AppendUtf8Char(byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte, &text);
    }
    return text;
}

std::string DecodeUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t length = GetUtf8SequenceLength(bytes, pos);
        // A byte that starts no valid sequence gives one replacement and is skipped alone, so a
        // broken three-byte sequence can give up to three replacements.
        if (length == 0) {
            text += kReplacement;
            ++pos;
        } else {
            text.append(bytes.substr(pos, length));
            pos += length;
        }
    }
    return text;
}

bool DecodeWithIconv(std::string_view bytes, const std::string& charset, std::string* text) {
    // A set iconv does not know makes this return false, and the caller then reads the bytes as
    // windows-1252.
    const iconv_t converter = iconv_open("UTF-8", charset.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    text->clear();
    text->reserve(bytes.size() * 2);
    // iconv takes a non-const input pointer but only reads through it and advances it.
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[4096];
    while (true) {
        char* out = buffer;
        size_t outLeft = sizeof(buffer);
        // With no input left, the call ends a shift state of the character set.
        const size_t result = inLeft > 0 ? iconv(converter, &in, &inLeft, &out, &outLeft)
                                         : iconv(converter, nullptr, nullptr, &out, &outLeft);
        // Whatever was converted before a full buffer or an error is kept before the error is
        // handled.
        text->append(buffer, static_cast<size_t>(out - buffer));
        if (result != static_cast<size_t>(-1)) {
            // Input is used up and the closing call produced nothing more, so decoding is
            // complete.
            if (inLeft == 0 && out == buffer) {
                break;
            }
            continue;
        }
        // The buffer filled; the next pass goes on with a fresh buffer from where this one
        // stopped.
        if (errno == E2BIG) {
            continue;
        }
        // An undecodable byte (or a sequence cut off by the end of the page).
        *text += kReplacement;
        ++in;
        --inLeft;
        // Resets the converter's state, so the byte after the skipped one is read from the initial
        // state.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    return true;
}

// U+0000 becomes U+FFFD: the parser would take it for the end of the page.
std::string ReplaceNulCharacters(std::string text) {
    // Most pages hold no NUL and are given back without a copy.
    if (text.find('\0') == std::string::npos) {
        return text;
    }
    std::string replaced;
    replaced.reserve(text.size() + 16);
    for (const char c : text) {
        if (c == '\0') {
            replaced += kReplacement;
        } else {
            replaced.push_back(c);
        }
    }
    return replaced;
}

std::string DecodeToUtf8(std::string_view bytes, const std::string& charset) {
    const auto is = [&charset](const char* name) { return strcasecmp(charset.c_str(), name) == 0; };
    if (is("UTF-8")) {
        // UTF-8 never goes through iconv, so each bad byte gets its own replacement; a leading
        // byte-order mark is dropped first.
        return DecodeUtf8(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
    }
    // A byte-order mark is dropped only when it matches the named byte order.
    if ((is("UTF-16LE") && bytes.starts_with("\xFF\xFE")) ||
        (is("UTF-16BE") && bytes.starts_with("\xFE\xFF"))) {
        bytes.remove_prefix(2);
    }
    std::string text;
    if (is("windows-1252") || !DecodeWithIconv(bytes, charset, &text)) {
        return DecodeWindows1252(bytes);
    }
    return text;
}

}  // namespace

std::string DecodeHtmlBytes(std::string_view bytes, const std::string& charset) {
    // Replacing NULs after decoding also catches NULs that the decoding itself produced, such as a
    // zero character in UTF-16.
    return ReplaceNulCharacters(DecodeToUtf8(bytes, charset));
}

}  // namespace platform
