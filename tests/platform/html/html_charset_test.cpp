#include "platform/html/html_charset.h"

#include <gtest/gtest.h>

#include "platform/html/html_document.h"
#include "platform/html/html_element.h"

namespace platform {
namespace {

struct CharsetCase {
    const char* what;
    std::string bytes;
    const char* charset;
};

TEST(HtmlCharsetTest, DecidesAsTheBrowserReads) {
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
        {"declaration after the prescan", std::string(1100, ' ') + "<meta charset=koi8-r><p>x</p>",
         "UTF-8"},
    };
    for (const CharsetCase& c : cases) {
        EXPECT_EQ(DecideHtmlCharset(c.bytes), c.charset) << c.what;
    }
}

TEST(HtmlCharsetTest, TextsComeOutAsUtf8) {
    auto latin1 = HtmlDocumentC::Parse("<p title='\xE9t\xE9'>\x80 caf\xE9</p>", "");
    ASSERT_TRUE(latin1);
    HtmlElementC* p = latin1->GetElementsByTagName("p").at(0);
    EXPECT_EQ(p->GetAttribute("title"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(p->GetInnerText(), "\xE2\x82\xAC caf\xC3\xA9");

    auto koi8 = HtmlDocumentC::Parse("<meta charset=koi8-r><p>\xF0\xD2\xC9</p>", "");
    ASSERT_TRUE(koi8);
    EXPECT_EQ(koi8->GetCharset(), "koi8-r");
    EXPECT_EQ(koi8->GetBody()->GetInnerText(), "\xD0\x9F\xD1\x80\xD0\xB8");
}

}  // namespace
}  // namespace platform
