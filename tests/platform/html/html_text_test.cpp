// innerText and innerHTML as the browser gives them.
#include <gtest/gtest.h>

#include "platform/html/html_document.h"
#include "platform/html/html_element.h"
#include "tests/platform/html/html_fixture.h"

namespace platform {
namespace {

// Loads blocks.htm through the fixture with an empty second argument. The expected text shows that
// each block ends with CRLF, table cells are joined by a tab, the spacing of preformatted text is
// kept and the last line has no line end.
TEST(HtmlTextTest, BodyTextOfMixedBlocks) {
    auto doc = html_test::LoadPage("blocks.htm", "");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetBody()->GetInnerText(),
              "Heading one\r\n"
              "Loose text bold italic\r\n"
              "First paragraph\r\n"
              "second line\r\n"
              "Outer\r\n"
              "inner\r\n"
              "tail\r\n"
              "one\r\n"
              "two\r\n"
              "a1\ta2\r\n"
              "b1\tb2\r\n"
              "  kept   as\r\n"
              "  is\r\n"
              "Caf\xC3\xA9 & more");
    // innerText turns the paragraph's br into CRLF and collapses the source line break and spaces
    // to one space. innerHTML keeps that raw newline and the spaces and gives the break back as
    // "<br>".
    HtmlElementC* p = doc->GetElementsByTagName("p").at(0);
    EXPECT_EQ(p->GetInnerText(), "First paragraph\r\nsecond line");
    EXPECT_EQ(p->GetInnerHtml(), "First\n     paragraph<br>second line");
}

TEST(HtmlTextTest, WhiteSpaceAndBreaks) {
    struct Case {
        const char* html;
        const char* text;
    };
    // Each fragment is parsed on its own as a whole document. Empty paragraphs add no line. A span
    // of only a space still separates "a" and "b". Comments, style, script, select and textarea
    // add nothing. Each &nbsp; stays as the two bytes shown and is not collapsed. The empty cell
    // adds no second tab. Empty input gives empty text.
    const Case cases[] = {
        {"  a  <b> b </b>  c  ", "a b c"},
        {"a<br><br>b", "a\r\n\r\nb"},
        {"<br>a", "\r\na"},
        {"<p>a</p><p></p><p>b</p>", "a\r\nb"},
        {"a<span> </span>b", "a b"},
        {"a<!-- hidden --><style>x{}</style><script>y()</script>b", "ab"},
        {"<form>A<select><option>o</option></select><textarea>t</textarea>B</form>", "AB"},
        {"x&nbsp;&nbsp;y", "x\xC2\xA0\xC2\xA0y"},
        {"<table><tr><td>a</td><td></td><td>c</td></tr></table>", "a\tc"},
        {"", ""},
    };
    for (const Case& c : cases) {
        auto doc = HtmlDocumentC::Parse(c.html, "");
        ASSERT_TRUE(doc) << c.html;
        // Streaming c.html labels a failure with the fragment that caused it.
        EXPECT_EQ(doc->GetBody()->GetInnerText(), c.text) << c.html;
    }
}

}  // namespace
}  // namespace platform
