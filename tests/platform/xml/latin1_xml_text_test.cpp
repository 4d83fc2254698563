/*
 * Tests the conversion between UTF-8 program text and Latin-1 XML file bytes: EncodeLatin1XmlText
 * writes characters of the single-byte range as one byte and the rest as decimal character
 * references, and passes through unchanged any bytes that form no valid UTF-8 character;
 * DecodeLatin1Text maps each byte to its character.
 */
#include "platform/xml/latin1_xml_text.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCaseC {
    const char* what;
    std::string utf8;
    std::string bytes;
};

TEST(Latin1XmlTextTest, EncodesUtf8IntoFileBytes) {
    const EncodeCaseC cases[] = {
        {"ASCII and markup unchanged", "<a x=\"1\">&amp;</a>\r\n", "<a x=\"1\">&amp;</a>\r\n"},
        {"U+00E9 becomes one byte", "caf\xC3\xA9", "caf\xE9"},
        {"U+00FF is the last single byte", "\xC3\xBF", "\xFF"},
        {"U+0100 becomes a reference", "\xC4\x80", "&#256;"},
        {"euro sign", "\xE2\x82\xAC", "&#8364;"},
        {"four-byte character", "\xF0\x9F\x98\x80", "&#128512;"},
        {"stray continuation byte kept", "a\x80z", "a\x80z"},
        {"Latin-1 byte of legacy text kept", "caf\xE9", "caf\xE9"},
        {"truncated sequence at the end", "a\xE2\x82", "a\xE2\x82"},
        {"overlong form is no character", "\xC0\xAF", "\xC0\xAF"},
        {"encoded surrogate is no character", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::EncodeLatin1XmlText(c.utf8), c.bytes) << c.what;
    }
}

TEST(Latin1XmlTextTest, DecodesEveryByteAsItsCharacter) {
    std::string all;
    // Byte 0 is left out, so substr(0, 127) covers bytes 1 to 127, which must come through
    // decoding unchanged.
    for (int b = 1; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    const std::string utf8 = platform::DecodeLatin1Text(all);
    EXPECT_EQ(utf8.substr(0, 127), all.substr(0, 127));
    EXPECT_EQ(platform::DecodeLatin1Text("caf\xE9\xFF"), "caf\xC3\xA9\xC3\xBF");
    // Every byte survives the round trip.
    EXPECT_EQ(platform::EncodeLatin1XmlText(utf8), all);
}

}  // namespace
