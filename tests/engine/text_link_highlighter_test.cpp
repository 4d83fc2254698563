/*
 * Tests HighlightTextLinks, which wraps addresses found in a document's text in bold, coloured
 * links, and MakeLinkHtml, which writes such a link as markup. Documents are parsed from a body
 * text. Highlight runs the highlighter, fails if any link ended up inside another, and returns
 * each anchor's shown text and href in document order. An injected HighlightClockC decides when
 * the time cap ends a run, and kFrozenClock means it never does.
 */
#include "engine/pages/text_link_highlighter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/html/html_element.h"
#include "tests/engine/page_fixture.h"

namespace engine {

namespace {

using Links = std::vector<std::pair<std::string, std::string>>;  // shown text, href

// A clock that moves on by `step` each time it is read.
HighlightClockC SteppingClock(uint32_t start, uint32_t step) {
    // The shared counter lets every copy of the clock read the same time. std::exchange returns
    // the current reading and then advances it by step, so the first reading is start.
    auto now = std::make_shared<uint32_t>(start);
    return {[now, step] { return std::exchange(*now, *now + step); }};
}

// With a step of 0, time never moves on, so the cap never ends a run.
const HighlightClockC kFrozenClock = SteppingClock(0, 0);

std::unique_ptr<platform::HtmlDocumentC> ParseBody(const std::string& body) {
    return platform::HtmlDocumentC::Parse("<html><body>" + body + "</body></html>", "");
}

Links LinksOf(platform::HtmlDocumentC& document) {
    Links links;
    // Anchors come in document order, and a missing href is recorded as "".
    for (platform::HtmlElementC* anchor : document.GetElementsByTagName("a")) {
        links.emplace_back(anchor->GetInnerText(), anchor->GetAttribute("href").value_or(""));
    }
    return links;
}

// Whether some link lies inside another.
bool HasNestedLinks(platform::HtmlDocumentC& document) {
    for (platform::HtmlElementC* anchor : document.GetElementsByTagName("a")) {
        // Climbs every ancestor of every anchor, up to the root.
        for (platform::HtmlElementC* up = anchor->GetParent(); up != nullptr;
             up = up->GetParent()) {
            if (up->HasTagName("a")) {
                return true;
            }
        }
    }
    return false;
}

Links Highlight(const std::string& body, const HighlightClockC& clock = kFrozenClock) {
    std::unique_ptr<platform::HtmlDocumentC> document = ParseBody(body);
    HighlightTextLinks(document.get(), clock);
    EXPECT_FALSE(HasNestedLinks(*document)) << body;
    return LinksOf(*document);
}

TEST(HighlightTextLinksTest, LinksTheAddressesOfTheText) {
    struct CaseC {
        const char* body;
        Links links;
    };
    const CaseC cases[] = {
        {"Visit www.example.com/pics/a.html today",
         {{"www.example.com/pics/a.html", "http://www.example.com/pics/a.html"}}},
        {"www.example.com/first in the body",
         {{"www.example.com/first", "http://www.example.com/first"}}},
        {"Read readme.txt now", {}},
        {"Go to example.com/start", {{"example.com/start", "http://example.com/start"}}},
        {"Secure <b>https://secure.example.org/a</b>",
         {{"https://secure.example.org/a", "http://secure.example.org/a"}}},
        {"Query www.a.com/q?x=1&amp;y=2", {{"www.a.com/q?x=1&y=2", "http://www.a.com/q?x=1&y=2"}}},
        {"Broken a..b.example.com", {}},
        {"Files ftp://files.example.com/pub", {}},
        {"www.a.com/x one www.a.com/x two www.a.com/x",
         {{"www.a.com/x", "http://www.a.com/x"},
          {"www.a.com/x", "http://www.a.com/x"},
          {"www.a.com/x", "http://www.a.com/x"}}},
        {"<a href=\"http://www.linked.example.com/\">www.linked.example.com</a>",
         {{"www.linked.example.com", "http://www.linked.example.com/"}}},
        {"<a href=\"/p\">see www.partly.example.com</a>/x", {{"see www.partly.example.com", "/p"}}},
        {"www.<a href=\"/p\">a</a>.com/x", {{"a", "/p"}}},
        {"www.a.com/x and www.a.com",
         {{"www.a.com/x", "http://www.a.com/x"}, {"www.a.com", "http://www.a.com"}}},
        {"www.a.com and www.a.com/x",
         {{"www.a.com", "http://www.a.com"}, {"www.a.com/x", "http://www.a.com/x"}}},
        {"Case WWW.A.COM/X", {{"WWW.A.COM/X", "http://WWW.A.COM/X"}}},
    };
    for (const CaseC& c : cases) {
        EXPECT_EQ(c.links, Highlight(c.body)) << c.body;
    }
}

// The filler is at least 10050 characters, so from the last address the first lies beyond one
// search's reach and only the last is linked.
TEST(HighlightTextLinksTest, ASearchReachesBackTenThousandCharacters) {
    std::string filler;
    while (filler.size() < 10050) {
        filler += "filler ";
    }
    // The last occurrence is found from the end; the one before lies further back than one
    // search reaches from there.
    EXPECT_EQ(Links({{"www.a.com/x", "http://www.a.com/x"}}),
              Highlight("www.a.com/x " + filler + "www.a.com/x"));
    // With 9000 characters of filler, the first address is within reach and both are linked.
    EXPECT_EQ(2u, Highlight("www.a.com/x " + filler.substr(0, 9000) + "www.a.com/x").size());
}

TEST(HighlightTextLinksTest, LinksEveryOccurrenceOnALargePage) {
    std::string body;
    Links expected;
    for (int i = 0; i < 3000; ++i) {
        const std::string address = "h" + std::to_string(i % 3) + ".example.com/p";
        // Addresses are separated by line breaks, italic elements or blanks, so the occurrences
        // fall into many separate text pieces.
        body += (i % 7 == 0 ? "<br>" : i % 5 == 0 ? " <i>x</i> " : " ") + address;
        expected.emplace_back(address, "http://" + address);
    }
    std::unique_ptr<platform::HtmlDocumentC> document = ParseBody(body);
    const std::string text = document->GetBody()->GetInnerText();
    HighlightTextLinks(document.get(), kFrozenClock);
    EXPECT_EQ(expected, LinksOf(*document));
    // Wrapping adds elements but no characters, so the page's inner text is unchanged.
    EXPECT_EQ(text, document->GetBody()->GetInnerText());
    EXPECT_FALSE(HasNestedLinks(*document));
}

// The link is nested a > b > font, with target _blank and the colour #EFAD11, and its shown text
// stays as it was.
TEST(HighlightTextLinksTest, LinkIsBoldColouredAndOpensANewWindow) {
    std::unique_ptr<platform::HtmlDocumentC> document = ParseBody("at www.example.com/x");
    HighlightTextLinks(document.get(), kFrozenClock);
    std::vector<platform::HtmlElementC*> anchors = document->GetElementsByTagName("a");
    ASSERT_EQ(1u, anchors.size());
    EXPECT_EQ("_blank", anchors[0]->GetAttribute("target").value_or(""));
    std::vector<platform::HtmlElementC*> fonts = document->GetElementsByTagName("font");
    ASSERT_EQ(1u, fonts.size());
    EXPECT_EQ("#EFAD11", fonts[0]->GetAttribute("color").value_or(""));
    ASSERT_NE(nullptr, fonts[0]->GetParent());
    EXPECT_TRUE(fonts[0]->GetParent()->HasTagName("b"));
    EXPECT_EQ(anchors[0], fonts[0]->GetParent()->GetParent());
    EXPECT_EQ("at www.example.com/x", document->GetBody()->GetInnerText());
}

TEST(HighlightTextLinksTest, NoDocumentOrNoTextChangesNothing) {
    // A null document is accepted and does nothing, and an empty body yields no links.
    HighlightTextLinks(nullptr, kFrozenClock);
    EXPECT_TRUE(Highlight("").empty());
}

// The characters <, >, & and " are written as entities in both the shown text and the href.
TEST(MakeLinkHtmlTest, EscapesTheTextAndTheAddress) {
    EXPECT_EQ(
        "<A href=\"http://www.a.com/x\" target=_blank><B><FONT COLOR=#EFAD11>www.a.com/x"
        "</FONT></B></A>",
        MakeLinkHtml("www.a.com/x", "http://www.a.com/x"));
    EXPECT_EQ(
        "<A href=\"http://a/&quot;&gt;&lt;i&gt;&amp;\" target=_blank><B><FONT "
        "COLOR=#EFAD11>&lt;script&gt;&amp;&quot;</FONT></B></A>",
        MakeLinkHtml("<script>&\"", "http://a/\"><i>&"));
}

TEST(HighlightTimeCapTest, NothingStartsOnceTheCapHasPassed) {
    // Read once for the start, then every reading is past the cap.
    auto readings = std::make_shared<int>(0);
    // The first reading, 0, is the start, and every later reading is 500001, so the highlighter
    // starts no work and nothing is linked.
    HighlightClockC late{[readings] { return (*readings)++ == 0 ? 0u : 500001u; }};
    EXPECT_TRUE(Highlight("www.a.com/x www.b.com/y", late).empty());
}

// The second address would start at a reading of 750000, past the cap, so only the first address
// is linked.
TEST(HighlightTimeCapTest, TheCapEndsTheRunPartWay) {
    // Start at 0; the first text and its one occurrence start at 250000 and 500000, which is
    // not past the cap; every later reading is.
    EXPECT_EQ(Links({{"aa.example.com/x", "http://aa.example.com/x"}}),
              Highlight("aa.example.com/x bb.example.com/y", SteppingClock(0, 250000)));
}

TEST(HighlightTimeCapTest, TheTickCountMayWrap) {
    // The readings go 0xFFFFFFF0, 0xFFFFFFF7 and 0xFFFFFFFE, then wrap to 5. Both addresses are
    // still linked, so a wrapped reading is not taken as a long elapsed time.
    EXPECT_EQ(2u, Highlight("www.a.com/x www.b.com/y", SteppingClock(0xFFFFFFF0u, 7)).size());
}

TEST(HighlightTimeCapTest, ASmallerCapStopsSooner) {
    HighlightClockC clock = SteppingClock(0, 1);
    // With a cap of 0, the first reading after the start, one later, is already past it, so
    // nothing is linked.
    clock.capMs = 0;
    EXPECT_TRUE(Highlight("www.a.com/x", clock).empty());
}

TEST(HighlightFixtureTest, LinksTheAddressesOfAPage) {
    // The document's address is given, and an address inside an existing link keeps that link's
    // href, trailing slash included.
    std::unique_ptr<platform::HtmlDocumentC> document = platform::HtmlDocumentC::Parse(
        page_fixture::ReadPage("text_addresses.htm"), "http://h/text_addresses.htm");
    HighlightTextLinks(document.get(), kFrozenClock);
    EXPECT_EQ(
        Links({{"www.example.com/pics", "http://www.example.com/pics"},
               {"www.example.com/pics", "http://www.example.com/pics"},
               {"https://secure.example.org/a?b=1&c=2", "http://secure.example.org/a?b=1&c=2"},
               {"www.linked.example.com", "http://www.linked.example.com/"},
               {"www.example.com/pics", "http://www.example.com/pics"},
               {"example.net/start", "http://example.net/start"},
               {"ex.example.com/pre", "http://ex.example.com/pre"},
               {"www.quoted.example.com/x", "http://www.quoted.example.com/x"}}),
        LinksOf(*document));
}

// Every page ends, and a second run finds nothing more to link.
TEST(HighlightFixtureTest, EveryPageEndsAndIsLinkedOnce) {
    // Runs over every file in the pages folder. A second run on the same document must leave the
    // links unchanged, so links already made are not wrapped again.
    for (const auto& entry : std::filesystem::directory_iterator(FM_PAGES_DIR)) {
        const std::string name = entry.path().filename().string();
        std::unique_ptr<platform::HtmlDocumentC> document =
            platform::HtmlDocumentC::Parse(page_fixture::ReadPage(name), "http://h/" + name);
        ASSERT_NE(nullptr, document) << name;
        HighlightTextLinks(document.get(), kFrozenClock);
        const Links once = LinksOf(*document);
        EXPECT_FALSE(HasNestedLinks(*document)) << name;
        HighlightTextLinks(document.get(), kFrozenClock);
        EXPECT_EQ(once, LinksOf(*document)) << name;
    }
}

}  // namespace

}  // namespace engine
