// Reading and writing the characters of UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The length of the well-formed UTF-8 sequence at bytes[pos] (1 to 4), with its character in
// `code` (when given); 0 when there is none there: a byte that starts no sequence, a sequence cut
// short or broken, an overlong form, a surrogate or a character above U+10FFFF.
size_t GetUtf8SequenceLength(std::string_view bytes, size_t pos, char32_t* code = nullptr);

// Reads the character of UTF-8 text at `*at` and moves `*at` past it; a byte that starts no
// well-formed sequence is read as the character of its own value.
char32_t ReadUtf8Char(std::string_view text, size_t* at);

// Appends the character's UTF-8 sequence (1 to 4 bytes).
void AppendUtf8Char(char32_t c, std::string* out);

// Whether the byte continues a sequence (10xxxxxx) instead of starting a character.
inline bool IsUtf8TrailByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The characters of UTF-8 text, counted as the bytes that are no trail bytes.
size_t CountUtf8Chars(std::string_view text);

// The byte offset of the character at `index`, characters counted as CountUtf8Chars counts them;
// the text's size for an index at or past its end.
size_t GetUtf8CharOffset(std::string_view text, size_t index);

}  // namespace platform
