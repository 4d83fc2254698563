/*
 * Tests the UTF-8 helpers. GetUtf8SequenceLength accepts only well-formed, shortest sequences
 * within the Unicode range and reports their code point. ReadUtf8Char advances past what it reads
 * and turns a byte that starts no valid sequence into the character of its value. AppendUtf8Char
 * writes sequences that both of the others read back.
 */
#include "platform/base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using platform::AppendUtf8Char;
using platform::GetUtf8SequenceLength;
using platform::ReadUtf8Char;

TEST(Utf8Test, SequenceLengthTakesWellFormedSequencesOnly) {
    struct Case {
        std::string_view bytes;
        size_t length;
        char32_t code;  // when the length is not 0
    } cases[] = {
        {"A", 1, U'A'},
        {"\xC3\xA9", 2, 0xE9},
        {"\xE2\x82\xAC", 3, 0x20AC},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"\xC3", 0, 0},                  // cut short
        {"\xE2\x82", 0, 0},              // cut short
        {"\xC3\x41", 0, 0},              // a trail byte missing
        {"\x80", 0, 0},                  // a trail byte alone
        {"\xC0\x80", 0, 0},              // overlong
        {"\xE0\x80\x80", 0, 0},          // overlong
        {"\xF0\x80\x80\x80", 0, 0},      // overlong
        {"\xED\xA0\x80", 0, 0},          // a surrogate
        {"\xF4\x90\x80\x80", 0, 0},      // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", 0, 0},  // no lead byte
    };
    for (const Case& c : cases) {
        // Starts at a value no valid case expects, so a length check that leaves the code unset is
        // caught.
        char32_t code = 0xFFFF;
        EXPECT_EQ(GetUtf8SequenceLength(c.bytes, 0, &code), c.length) << c.bytes;
        // The same length must come whether or not a place for the code point is given.
        EXPECT_EQ(GetUtf8SequenceLength(c.bytes, 0), c.length) << c.bytes;
        if (c.length != 0) {
            EXPECT_EQ(code, c.code) << c.bytes;
        }
    }
    // The sequence at a position within a longer text.
    EXPECT_EQ(GetUtf8SequenceLength("ab\xC3\xA9", 2), 2u);
}

TEST(Utf8Test, ReadTakesABrokenByteAsTheCharacterOfItsValue) {
    const std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xC3z\xC0\x80";
    std::u32string read;
    for (size_t at = 0; at < text.size();) {
        // Each call moves at past what it read. The lone lead byte before z and the overlong pair
        // each give one character per byte, such as 0xC3 and then z.
        read += ReadUtf8Char(text, &at);
    }
    EXPECT_EQ(read, std::u32string({U'a', 0xE9, 0x20AC, 0x1F600, 0xC3, U'z', 0xC0, 0x80}));
}

TEST(Utf8Test, AppendWritesTheShortestSequenceThatReadsBack) {
    for (const char32_t c :
         {U'\0', U'A', char32_t{0x7F}, char32_t{0x80}, char32_t{0xFF}, char32_t{0x7FF},
          char32_t{0x800}, char32_t{0xFFFD}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string text;
        AppendUtf8Char(c, &text);
        size_t at = 0;
        char32_t code = 0;
        // The whole appended text must be one valid sequence, which also rules out overlong forms,
        // since those get length 0.
        EXPECT_EQ(GetUtf8SequenceLength(text, 0, &code), text.size()) << static_cast<uint32_t>(c);
        EXPECT_EQ(code, c);
        EXPECT_EQ(ReadUtf8Char(text, &at), c);
        EXPECT_EQ(at, text.size());
    }
    std::string text = "x";
    AppendUtf8Char(0xE9, &text);
    EXPECT_EQ(text, "x\xC3\xA9");
}

}  // namespace
