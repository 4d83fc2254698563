/*
 * Tests BoundHtmlAttributes, which limits how many attributes each start tag keeps by cutting the
 * tag's text after the last kept attribute, and reports through an empty result that a page needs
 * no change. The first test checks hand-written pages against the exact text expected, covering
 * what hides a tag's end and what does not: quoted values, comments, script and style content,
 * doctypes and processing instructions. The second builds random pages from markup pieces and
 * parses each bounded page with libxml2 through ReadTree. It checks that no element gets more
 * attributes than the bound, and that KeepsAPrefixOfEachList finds the same tree as the unbounded
 * page, less attributes at the ends of lists.
 */
#include "platform/html/html_attribute_bound.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(HtmlAttributeBoundTest, StartTagsKeepTheirFirstAttributesAndNothingElseChanges) {
    const struct {
        const char* what;
        std::string page;
        std::string expected;  // empty: the page as it is
    } cases[] = {
        {"a page within the bound", "<p a b>x</p><img src=y.png alt='a > b'>", ""},
        {"attributes past the bound", "<p a b c d>x</p>", "<p a b >x</p>"},
        {"an empty element", "<p a b c d/>x", "<p a b />x"},
        {"a tag that the page's end cuts", "<p a b c d", "<p a b "},
        {"quoted values with \">\", \"/>\" and line breaks in them",
         "<p a=\"1>2\" b='/>' c=\"\n>\" d>x<i e f g>", "<p a=\"1>2\" b='/>' >x<i e f >"},
        {"values without quotes end at a blank or \">\" only", "<p a=x/ b=y c d>", "<p a=x/ b=y >"},
        {"\"=\" with blanks around it", "<p a = \"1\" b\n=\n'2' c d>", "<p a = \"1\" b\n=\n'2' >"},
        {"stray words and quotes count as the parser skips them", "<p \"a b\" c d>", "<p \"a b>"},
        {"a quote that opens no value does not hide the tag's end", "<p \"a>b c d e>", ""},
        {"a name of more than a hundred characters reads as two",
         "<p " + std::string(150, 'n') + " c>", "<p " + std::string(150, 'n') + " >"},
        {"end tags, comments and doctypes hold no attributes",
         "<!DOCTYPE html SYSTEM \"a>b c d e\"><!-- <p a b c d> --></p a b c d e>", ""},
        {"a comment ends at \"-->\" or \"--!>\", not at \"<!-->\"",
         "<!--><p a b c d>--><p e f g h><!-- --!><p i j k l>",
         "<!--><p a b c d>--><p e f ><!-- --!><p i j >"},
        {"script and style content up to their own end tag",
         "<script>if (a<b c d e) x = '</p a b c>';</SCRIPT ><style>p<b c d e>{}</style><p a b c>",
         "<script>if (a<b c d e) x = '</p a b c>';</SCRIPT ><style>p<b c d e>{}</style><p a b >"},
        {"a script that closes itself holds no script content", "<script a/><p a b c>",
         "<script a/><p a b >"},
        {"end tags of other elements inside script become its text",
         "<script></div><p a b c></scripts><p d e f></script><p g h i>",
         "<script>< div><p a b c>< scripts><p d e f></script><p g h >"},
        {"a start tag that closes a script or style element is read",
         "<script><noscript a b c></noscript><style><body d e f>",
         "<script><noscript a b ></noscript><style><body d e >"},
        {"processing instructions end at \">\"; without a name only \"<?\" is read",
         "<?xml a b c d><? <p a b c d>", "<?xml a b c d><? <p a b >"},
        {"a processing instruction whose name is not plain ASCII is text", "<?\xC3\xA9 <p a b c d>",
         "< \xC3\xA9 <p a b >"},
        {"after a doctype inside the page an end tag is text",
         "<p><!DOCTYPE x></i a b c d <p e f g>", "<p><!DOCTYPE x></i a b c d <p e f >"},
    };
    for (const auto& c : cases) {
        // With a bound of 2, "<p a b c d>x</p>" keeps a and b with the blank after b, and the text
        // from c up to the tag's end goes, giving "<p a b >x</p>".
        const std::optional<std::string> bounded = BoundHtmlAttributes(c.page, 2).text;
        // An empty expectation means no change, so the result must be empty, not a copy of the
        // page; a wrong result is printed after the case's name.
        if (c.expected.empty()) {
            EXPECT_FALSE(bounded) << c.what << ": " << bounded.value_or("");
        } else {
            // A missing result compares as "(unchanged)", so it fails against any expected text
            // and shows why.
            EXPECT_EQ(bounded.value_or("(unchanged)"), c.expected) << c.what;
        }
    }
    // The count covers every start tag: c and d from the p and g from the i make 3. The names h, i
    // and j on the end tag are not counted.
    EXPECT_EQ(BoundHtmlAttributes("<p a b c d><i e f g></p h i j>", 2).attributesLeftOut, 3u);
}

// What libxml2 made of a page, in document order: for each element, "E" and its name and the
// names of its attributes; for each text, "T" and the text.
std::vector<std::string> ReadTree(const std::string& page) {
    std::vector<std::string> tree;
    // Recovery keeps broken pages readable as a tree; errors and warnings stay quiet, and nothing
    // is loaded from the network.
    htmlDocPtr doc = htmlReadMemory(
        page.data(), static_cast<int>(page.size()), nullptr, "UTF-8",
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    // A page libxml2 cannot read at all gives an empty tree.
    if (doc == nullptr) {
        return tree;
    }
    // The walk uses an explicit stack of sibling chains, so page depth costs heap, not call stack;
    // it starts at the root element, so nodes before it are not listed.
    std::vector<xmlNode*> pending = {xmlDocGetRootElement(doc)};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        for (; node != nullptr; node = node->next) {
            if (node->type == XML_ELEMENT_NODE) {
                std::string entry = "E" + std::string(reinterpret_cast<const char*>(node->name));
                for (xmlAttr* attribute = node->properties; attribute;
                     attribute = attribute->next) {
                    entry += " " + std::string(reinterpret_cast<const char*>(attribute->name));
                }
                tree.push_back(entry);
                // The rest of the siblings go on the stack first and the children on top, and the
                // loop stops, so an element's children are listed before the siblings that follow
                // it.
                if (node->children != nullptr) {
                    pending.push_back(node->next);
                    pending.push_back(node->children);
                    break;
                }
            } else if (node->content != nullptr) {
                tree.push_back("T" + std::string(reinterpret_cast<const char*>(node->content)));
            }
        }
    }
    xmlFreeDoc(doc);
    return tree;
}

// Whether `bounded` is `whole` with some attributes of its elements left out from the end of
// their lists.
bool KeepsAPrefixOfEachList(const std::vector<std::string>& whole,
                            const std::vector<std::string>& bounded) {
    // A different number of entries means the trees differ in shape, not only in attributes.
    if (whole.size() != bounded.size()) {
        return false;
    }
    for (size_t i = 0; i < whole.size(); ++i) {
        const bool same = whole[i] == bounded[i];
        // A starts-with test on the bounded entry plus a blank: "Ep n0 n1" passes for "Ep n0 n1
        // n2", while the blank keeps "Ep n1" from passing for "Ep n10". Text entries must match
        // exactly.
        const bool shorter = whole[i][0] == 'E' && whole[i].rfind(bounded[i] + " ", 0) == 0;
        if (!same && !shorter) {
            return false;
        }
    }
    return true;
}

// Pages made of the pieces that decide how the parser reads markup, checked against libxml2
// itself: no element that it makes of a bounded page has more attributes than the bound, and the
// bounded page makes the same tree as the page with no bound, less attributes at the end of
// elements.
TEST(HtmlAttributeBoundTest, LibxmlNeverReadsMoreAttributesOnATagThanTheBound) {
    const std::vector<std::string> pieces = {
        "<p",        "<script",   "<style", "<SCRIPT", "<noscript",  "<body",
        "<frameset", "<div",      "<a",     "<_x",     "</p",        "</script",
        "</scripts", "</style",   "</div",  "</ ",     "</",         "<!--",
        "-->",       "--!>",      "--",     "-",       "<!DOCTYPE",  "<!doctype html",
        " SYSTEM ",  " PUBLIC ",  "<?",     "<?xml",   "<?\xC3\xA9", ">",
        "/>",        "/",         "=",      "\"",      "'",          " ",
        "\n",        "x",         "&amp;",  "&",       "\xC3\xA9",   "<",
        "!",         "<![CDATA[", "]]>"};
    // A fixed seed builds the same pages on every run, so a failure can be reproduced.
    std::mt19937 random(20240611);
    size_t boundedPages = 0;
    for (int page = 0; page < 3000; ++page) {
        std::string text;
        int names = 0;
        // Each page has 10 to 69 pieces.
        const int length = 10 + static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) {
            // Attribute names are all different, so that libxml2 keeps each one it reads.
            text += random() % 3 == 0 ? " n" + std::to_string(names++)
                                      : pieces[random() % pieces.size()];
        }
        // A bound of 3; an empty result means the page is parsed as written.
        const std::optional<std::string> bounded = BoundHtmlAttributes(text, 3).text;
        const std::vector<std::string> tree = ReadTree(bounded.value_or(text));
        for (const std::string& entry : tree) {
            if (entry[0] == 'E') {
                // ReadTree puts one blank before each attribute name and element names hold no
                // blank, so the number of blanks in an entry is its number of attributes.
                ASSERT_LE(std::count(entry.begin(), entry.end(), ' '), 3)
                    << "page: " << text << "\nread as: " << bounded.value_or(text);
            }
        }
        // No page here has as many as 1000 names, so this gives the page as the bound rewrites it
        // with nothing left out. The bound can rewrite markup even without dropping attributes
        // ("</div>" inside a script becomes "< div>"), so the comparison is against this page and
        // not against the raw one.
        const std::string unbounded = BoundHtmlAttributes(text, 1000).text.value_or(text);
        // Only pages where the bound left something out are compared, since otherwise both reads
        // come from the same text.
        if (bounded && bounded->size() < unbounded.size()) {
            ++boundedPages;
            EXPECT_TRUE(KeepsAPrefixOfEachList(ReadTree(unbounded), tree)) << "page: " << text;
        }
    }
    // Guards against random pages that seldom reach the bound: more than 100 of the 3000 pages
    // must have been cut.
    EXPECT_GT(boundedPages, 100u);
}

}  // namespace
}  // namespace platform
