/*
 * Tests how page bytes become UTF-8 text. DecideHtmlCharset picks a character set from a
 * byte-order mark, a meta declaration early in the page, or whether the bytes are valid UTF-8; it
 * reads bytes that are not UTF-8 and carry no usable declaration as windows-1252. DecodeHtmlBytes
 * turns bytes of a named set into UTF-8, with U+FFFD for what cannot be decoded and for U+0000.
 * HtmlDocumentC::Parse applies both, so attributes and texts come out as UTF-8 and no undecodable
 * byte ends the page before the links after it.
 */
#include "platform/html/html_charset.h"

#include <gtest/gtest.h>

#include "platform/html/html_decode.h"
#include "platform/html/html_document.h"
#include "platform/html/html_element.h"

namespace platform {
namespace {

// One case: its label for failure messages, the page's bytes, and the character set name expected.
struct CharsetCase {
    const char* what;
    std::string bytes;
    const char* charset;
};

TEST(HtmlCharsetTest, DecidesAsTheBrowserReads) {
    // In the "declaration after the prescan" case, more than a thousand blanks push the meta
    // element too far in to count, so the valid bytes decide UTF-8. A declared set that the system
    // does not know is ignored the same way.
    const CharsetCase cases[] = {
        {"plain ASCII", "<p>hello</p>", "UTF-8"},
        {"valid UTF-8", "<p>caf\xC3\xA9</p>", "UTF-8"},
        {"Latin-1 bytes without a declaration", "<p>caf\xE9</p>", "windows-1252"},
        {"byte-order mark", "\xEF\xBB\xBF<p>x</p>", "UTF-8"},
        {"meta charset Latin-1", "<meta charset=\"ISO-8859-1\"><p>caf\xC3\xA9</p>", "windows-1252"},
        {"http-equiv content type",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=KOI8-R\"><p>x</p>",
         "koi8-r"},
        {"declared UTF-8 that the bytes break", "<meta charset=utf-8><p>caf\xE9</p>",
         "windows-1252"},
        {"unknown declaration", "<meta charset=x-no-such-set><p>caf\xC3\xA9</p>", "UTF-8"},
        {"Shift_JIS read as browsers read it", "<meta charset=\"Shift_JIS\"><p>x</p>",
         "windows-31j"},
        {"another name of Shift_JIS", "<meta charset=x-sjis><p>x</p>", "windows-31j"},
        {"declaration after the prescan", std::string(1100, ' ') + "<meta charset=koi8-r><p>x</p>",
         "UTF-8"},
    };
    for (const CharsetCase& c : cases) {
        EXPECT_EQ(DecideHtmlCharset(c.bytes), c.charset) << c.what;
    }
}

TEST(HtmlCharsetTest, TextsComeOutAsUtf8) {
    // No declaration and bytes that are not UTF-8 make this page windows-1252, so both the
    // attribute and the text are re-encoded rather than returned as the page's bytes.
    auto latin1 = HtmlDocumentC::Parse("<p title='\xE9t\xE9'>\x80 caf\xE9</p>", "");
    ASSERT_TRUE(latin1);
    HtmlElementC* p = latin1->GetElementsByTagName("p").at(0);
    EXPECT_EQ(p->GetAttribute("title"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(p->GetInnerText(), "\xE2\x82\xAC caf\xC3\xA9");

    // The declared koi8-r is honoured and reported by its lower-case name.
    auto koi8 = HtmlDocumentC::Parse("<meta charset=koi8-r><p>\xF0\xD2\xC9</p>", "");
    ASSERT_TRUE(koi8);
    EXPECT_EQ(koi8->GetCharset(), "koi8-r");
    EXPECT_EQ(koi8->GetBody()->GetInnerText(), "\xD0\x9F\xD1\x80\xD0\xB8");
}

// The resolved hrefs of the document's links, in document order.
std::vector<std::string> HrefsOf(HtmlDocumentC& document) {
    std::vector<std::string> hrefs;
    for (HtmlElementC* link : document.GetLinks()) {
        hrefs.push_back(link->GetHref());
    }
    return hrefs;
}

// No byte that a character set leaves undefined ends a page: the links after it are kept.
TEST(HtmlCharsetTest, UndecodableBytesNeverEndThePage) {
    // These links come after the bytes that cannot be decoded; if decoding stopped at such a byte,
    // they would be missing.
    const std::string links = "<a href=a.htm>a</a><a href=b.htm>b</a>";
    const std::vector<std::string> expected = {"http://h/a.htm", "http://h/b.htm"};
    const CharsetCase cases[] = {
        {"undeclared Shift_JIS", "<p>\x82\xA0\x81\x40\x8D\x9D\x8F\x90 \x82\xA2</p>" + links,
         "windows-1252"},
        {"declared Shift_JIS with a byte it does not define",
         "<meta charset=shift_jis><p>\x82\xA0\xFF\x82\xA2</p>" + links, "windows-31j"},
        {"a byte-order mark before bytes that are no UTF-8", "\xEF\xBB\xBF<p>\xFF\xC3</p>" + links,
         "UTF-8"},
        {"UTF-16 cut off in the middle of a character",
         std::string("\xFF\xFE<\0p\0>\0x\0", 10) + "\xD8", "UTF-16LE"},
    };
    for (const CharsetCase& c : cases) {
        auto document = HtmlDocumentC::Parse(c.bytes, "http://h/");
        ASSERT_TRUE(document) << c.what;
        EXPECT_EQ(document->GetCharset(), c.charset) << c.what;
        // Only the cases that carry the links are checked for them.
        if (c.bytes.find(links) != std::string::npos) {
            EXPECT_EQ(HrefsOf(*document), expected) << c.what;
        }
    }
}

TEST(HtmlCharsetTest, ALinkOfAShiftJisPageKeepsItsTilde) {
    auto document = HtmlDocumentC::Parse(
        "<meta charset=shift_jis><p>\x82\xA0</p><a href=\"/~user/a.htm\">a</a>", "http://h/");
    ASSERT_TRUE(document);
    // The declared shift_jis is read as windows-31j, which keeps the tilde in the href, so the
    // resolved address keeps it as well.
    EXPECT_EQ(HrefsOf(*document), std::vector<std::string>{"http://h/~user/a.htm"});
    EXPECT_EQ(document->GetElementsByTagName("p").at(0)->GetInnerText(), "\xE3\x81\x82");
}

TEST(HtmlCharsetTest, DecodesAsBrowsersDo) {
    const struct {
        const char* what;
        std::string bytes;
        const char* charset;
        std::string text;
    } cases[] = {
        {"windows-1252: the five undefined bytes are the controls of their value",
         "\x80\x81\x8D\x8F\x90\x9D\x9F\xE9", "windows-1252",
         "\xE2\x82\xAC\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC5\xB8\xC3\xA9"},
        {"UTF-8: each byte that is no character becomes U+FFFD", "a\xFF\xC3\xA9\xE2\x82z", "UTF-8",
         "a\xEF\xBF\xBD\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"UTF-8: the byte-order mark is dropped", "\xEF\xBB\xBFx", "UTF-8", "x"},
        {"Shift_JIS", "\x82\xA0\xFFx", "shift_jis", "\xE3\x81\x82\xEF\xBF\xBDx"},
        {"windows-31j: the tilde and the backslash stay", "\x82\xA0~\\", "windows-31j",
         "\xE3\x81\x82~\\"},
        {"UTF-16LE: mark dropped, a cut-off character is U+FFFD", std::string("\xFF\xFEx\0y", 5),
         "UTF-16LE", "x\xEF\xBF\xBD"},
        {"a character set the system does not know", "\x80", "x-no-such-set", "\xE2\x82\xAC"},
        {"UTF-8: U+0000 becomes U+FFFD", std::string("\0\0<p>\0", 6), "UTF-8",
         "\xEF\xBF\xBD\xEF\xBF\xBD<p>\xEF\xBF\xBD"},
        {"windows-1252: U+0000 becomes U+FFFD", std::string("\0\xE9", 2), "windows-1252",
         "\xEF\xBF\xBD\xC3\xA9"},
        {"UTF-16LE: U+0000 becomes U+FFFD", std::string("\0\0x\0", 4), "UTF-16LE", "\xEF\xBF\xBDx"},
    };
    // DecodeHtmlBytes takes the name directly, so names that DecideHtmlCharset never returns are
    // tested too. Given an unknown name, 0x80 decodes to the same output as in the windows-1252
    // case.
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeHtmlBytes(c.bytes, c.charset), c.text) << c.what;
    }
}

}  // namespace
}  // namespace platform
