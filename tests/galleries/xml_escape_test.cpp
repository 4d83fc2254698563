#include "galleries/format/xml_escape.h"

#include <gtest/gtest.h>

using galleries::MakeXmlCharacterData;
using galleries::XmlEscape;
using galleries::XmlEscapeAttribute;

namespace {

struct EscapeCaseC {
    const char* what;
    std::string text;
    std::string escaped;
};

TEST(XmlEscapeTest, Table) {
    const EscapeCaseC cases[] = {
        {"empty", "", ""},
        {"nothing special", "Cats and dogs", "Cats and dogs"},
        {"two ampersands", "&&", "&amp;&amp;"},
        {"an entity is escaped once", "&amp;", "&amp;amp;"},
        {"four specials in order", "<'\">", "&lt;&apos;&quot;&gt;"},
        {"tab and line feed kept, a carriage return as a reference", "a\tb\nc\rd", "a\tb\nc&#13;d"},
        {"forbidden controls dropped", std::string("a\x01\x08\x0B\x0C\x0E\x1F", 7) + "b", "ab"},
        {"NUL dropped", std::string("a\0b", 3), "ab"},
        {"DEL kept",
         "a\x7F"
         "b",
         "a\x7F"
         "b"},
        {"U+FFFE and U+FFFF dropped",
         "a\xEF\xBF\xBE\xEF\xBF\xBF"
         "b",
         "ab"},
        {"a control inside the bytes of U+FFFF dropped first",
         "a\xEF\xBF\x01\xBF"
         "b",
         "ab"},
        {"U+FFFE inside the bytes of U+FFFF", "\xEF\xBF\xEF\xBF\xBE\xBF", ""},
        {"a control between U+FFFE and text", "\xEF\xBF\xBE\x02\xBF", "\xBF"},
        {"U+FFFD kept", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},
        {"non-ASCII unchanged", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"mixed", "a&b<c\x02", "a&amp;b&lt;c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XmlEscape(c.text), c.escaped) << c.what;
    }
}

// In an attribute value a parser reads tab, line feed and carriage return as blanks: all three
// are written as references there. The rest is escaped as for element texts.
TEST(XmlEscapeTest, AttributeValues) {
    EXPECT_EQ(XmlEscapeAttribute("a\tb\nc\r\nd"), "a&#9;b&#10;c&#13;&#10;d");
    EXPECT_EQ(XmlEscapeAttribute(std::string("<'&\">\x01", 6)), "&lt;&apos;&amp;&quot;&gt;");
    EXPECT_EQ(XmlEscapeAttribute("caf\xC3\xA9"), "caf\xC3\xA9");
}

// Texts set into documents: what is no UTF-8 is taken byte by byte as ISO-8859-1, what XML does
// not allow is dropped, the rest stays.
TEST(XmlEscapeTest, CharacterDataForDocuments) {
    const EscapeCaseC cases[] = {
        {"plain", "/home/u/Cats", "/home/u/Cats"},
        {"UTF-8 kept", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x88",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x88"},
        {"an ISO-8859-1 byte", "Caf\xE9", "Caf\xC3\xA9"},
        {"a sequence cut short", "D\xC3", "D\xC3\x83"},
        {"a surrogate's bytes", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
        {"controls dropped, tab, line feed and carriage return kept",
         std::string("a\x01\tb\nc\rd\0e", 10), "a\tb\nc\rde"},
        {"U+FFFE and U+FFFF dropped",
         "a\xEF\xBF\xBE\xEF\xBF\xBF"
         "b",
         "ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeXmlCharacterData(c.text), c.escaped) << c.what;
    }
}

}  // namespace
