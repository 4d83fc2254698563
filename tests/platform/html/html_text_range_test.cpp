/*
 * Tests text ranges over the body text of the highlight.htm page and of small inline pages. A
 * range holds two character offsets into the body's inner text, where each \r\n line break counts
 * as a single character, so the page's text spans offsets 0 to 147. The tests move, compare,
 * search, paste into and bookmark ranges, and they check that ranges still alive follow edits made
 * through other ranges or through elements. The fixture parses the page anew and builds a
 * whole-body range for every test. Most tests work on a duplicate of that range so the stored one
 * stays unchanged.
 */
#include "platform/html/html_text_range.h"

#include <gtest/gtest.h>

#include "platform/html/html_document.h"
#include "platform/html/html_element.h"
#include "platform/html/html_selection.h"
#include "tests/platform/html/html_fixture.h"

namespace platform {
namespace {

constexpr char kAddress[] = "www.example.com/a";
// Pasted in place of each address. Its visible text is the 17-character address itself, so after a
// paste the body's text keeps its length and later offsets stay the same.
constexpr char kLink[] =
    "<A href=http://www.example.com/a target=_blank><B><FONT COLOR=#EFAD11>www.example.com/a"
    "</FONT></B></A>";

class HtmlTextRangeTest : public testing::Test {
protected:
    void SetUp() override {
        doc_ = html_test::LoadPage("highlight.htm", "http://site.example/");
        ASSERT_TRUE(doc_);
        body_ = doc_->CreateBodyRange();
        ASSERT_TRUE(body_);
    }

    // A range over the body's text from `start` to `end`.
    std::unique_ptr<HtmlTextRangeC> RangeAt(int start, int end) {
        std::unique_ptr<HtmlTextRangeC> range = doc_->CreateBodyRange();
        // Both moves are relative. Moving the end first keeps the start from pushing it:
        // RangeAt(4, 7) gives 4..7, whereas moving the start first would push the end to 4 and
        // then on to 11.
        range->Collapse(true);
        range->MoveEnd(HtmlTextUnit::kCharacter, end);
        range->MoveStart(HtmlTextUnit::kCharacter, start);
        return range;
    }

    int Compare(const HtmlTextRangeC& a, HtmlEndPoints how, const HtmlTextRangeC& b) {
        // The result is only ever -1, 0 or 1, so 99 makes a failed compare show up as a second
        // mismatch.
        int result = 99;
        EXPECT_TRUE(a.CompareEndPoints(how, b, &result));
        return result;
    }

    std::unique_ptr<HtmlDocumentC> doc_;
    std::unique_ptr<HtmlTextRangeC> body_;
};

TEST_F(HtmlTextRangeTest, BodyRangeCoversTheBodyText) {
    EXPECT_EQ(body_->GetText(),
              "See www.example.com/a for news and www.example.com/a again.\r\n"
              "Mirror: www.example.com/a and docs at www.example.org/docs\r\n"
              "Last WWW.EXAMPLE.COM/A here.");
    EXPECT_EQ(body_->GetText(), doc_->GetBody()->GetInnerText());
}

TEST_F(HtmlTextRangeTest, MovesByCharactersAndWholeText) {
    auto range = RangeAt(4, 7);
    EXPECT_EQ(range->GetText(), "www");
    // A line break is one character.
    range = RangeAt(59, 60);
    EXPECT_EQ(range->GetText(), "\r\n");
    // Moves stop at the edges of the text and return only the distance actually moved: 59 back to
    // 0, and 87 forward from 60 to 147.
    EXPECT_EQ(range->MoveStart(HtmlTextUnit::kCharacter, -1000), -59);
    EXPECT_EQ(range->MoveEnd(HtmlTextUnit::kCharacter, 1000), 147 - 60);
    EXPECT_EQ(range->GetText(), body_->GetText());
    // The start pushes the end ahead of it, and the other way round.
    EXPECT_EQ(range->MoveStart(HtmlTextUnit::kCharacter, 200), 147);
    EXPECT_EQ(range->GetText(), "");
    // A text-edit move jumps to one end of the whole text and counts as a single unit. The first
    // move takes the end to 0, pushing the start with it. The second has nowhere to go and returns
    // 0.
    EXPECT_EQ(range->MoveEnd(HtmlTextUnit::kTextEdit, -1), -1);
    EXPECT_EQ(range->MoveEnd(HtmlTextUnit::kTextEdit, -1), 0);
    EXPECT_EQ(range->MoveStart(HtmlTextUnit::kTextEdit, 1), 1);
    EXPECT_EQ(Compare(*range, HtmlEndPoints::kStartToEnd, *body_), 0);
}

TEST_F(HtmlTextRangeTest, CompareAndSetEndPoints) {
    auto a = RangeAt(5, 10);
    auto b = RangeAt(10, 15);
    struct Case {
        HtmlEndPoints how;
        int ab;
        int ba;
    };
    // With a at 5..10 and b at 10..15, each value is the sign of the first range's named point
    // against the second's. For kStartToEnd, a's start 5 against b's end 15 gives -1, and b's
    // start 10 against a's end 10 gives 0.
    const Case cases[] = {
        {HtmlEndPoints::kStartToStart, -1, 1},
        {HtmlEndPoints::kStartToEnd, -1, 0},
        {HtmlEndPoints::kEndToStart, 0, 1},
        {HtmlEndPoints::kEndToEnd, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Compare(*a, c.how, *b), c.ab) << static_cast<int>(c.how);
        EXPECT_EQ(Compare(*b, c.how, *a), c.ba) << static_cast<int>(c.how);
    }
    EXPECT_EQ(Compare(*a, HtmlEndPoints::kStartToStart, *a), 0);

    // Moves a's end to b's end, which stretches a to 5..15.
    a->SetEndPoint(HtmlEndPoints::kEndToEnd, *b);
    EXPECT_EQ(a->GetText(), RangeAt(5, 15)->GetText());
    a->SetEndPoint(HtmlEndPoints::kStartToEnd, *b);  // past the end: the end follows
    EXPECT_EQ(Compare(*a, HtmlEndPoints::kStartToEnd, *a), 0);
    // a is now collapsed at 15, the same point as b's end.
    EXPECT_EQ(Compare(*a, HtmlEndPoints::kStartToEnd, *b), 0);

    auto other = html_test::LoadPage("highlight.htm", "")->CreateBodyRange();
    int result = 0;
    EXPECT_FALSE(a->CompareEndPoints(HtmlEndPoints::kStartToStart, *other, &result));
    EXPECT_FALSE(a->SetEndPoint(HtmlEndPoints::kStartToStart, *other));
}

TEST_F(HtmlTextRangeTest, FindsForwardAndBackwardWithinBounds) {
    auto range = body_->Duplicate();
    // Forward from the start, without regard to case by default.
    ASSERT_TRUE(range->FindText("WWW.Example.com/A"));
    // The match starts at 4, right after "See ". The default search ignores case, so the
    // mixed-case string still finds the lower-case address.
    EXPECT_EQ(Compare(*range, HtmlEndPoints::kStartToStart, *RangeAt(4, 4)), 0);
    EXPECT_EQ(range->GetText(), kAddress);

    // Backwards from the end: the last occurrence, in upper case.
    range = body_->Duplicate();
    range->Collapse(false);
    // A negative count searches backwards over up to that many characters. Collapsing to the end
    // first makes the search start at 147.
    ASSERT_TRUE(range->FindText(kAddress, -10000));
    EXPECT_EQ(range->GetText(), "WWW.EXAMPLE.COM/A");
    // The flag searches backwards too; matching case skips the upper-case one.
    range = body_->Duplicate();
    ASSERT_TRUE(range->FindText(kAddress, 0,
                                HtmlTextRangeC::kFindBackwards | HtmlTextRangeC::kFindMatchCase));
    // 68 is the address on the second line (the line starts at 60, plus 8 for "Mirror: ").
    // Matching case skips the upper-case one on the third line, so this is the last lower-case
    // address.
    EXPECT_EQ(Compare(*range, HtmlEndPoints::kStartToStart, *RangeAt(68, 68)), 0);

    // Within an element's text only.
    range->MoveToElementText(*doc_->GetElementsByTagName("div").at(0));
    EXPECT_EQ(range->GetText(), "Mirror: www.example.com/a and docs at www.example.org/docs");
    auto inDiv = range->Duplicate();
    ASSERT_TRUE(inDiv->FindText(kAddress));
    EXPECT_FALSE(inDiv->FindText("again"));  // the failed search leaves the range
    EXPECT_EQ(inDiv->GetText(), kAddress);
    // The range now spans only the div's text, so text outside it is found neither forwards nor
    // backwards.
    EXPECT_FALSE(range->FindText("here"));
    EXPECT_FALSE(range->FindText("See", -10000));

    // A limit on the characters searched.
    range = body_->Duplicate();
    range->Collapse(false);
    // The upper-case address fills 124..141 (the third line starts at 119, plus 5 for "Last ").
    // Twenty characters back from 147 reach only 127 and miss its start. Thirty reach 117 and
    // cover it.
    EXPECT_FALSE(range->FindText(kAddress, -20));
    EXPECT_TRUE(range->FindText(kAddress, -30));
    range = RangeAt(4, 4);
    // Forward from 4, sixteen characters stop at 20, one short of the address, which ends at 21.
    EXPECT_FALSE(range->FindText(kAddress, 16));
    EXPECT_TRUE(range->FindText(kAddress, 17));

    // A search across a line break, written either way.
    range = body_->Duplicate();
    EXPECT_TRUE(range->FindText("again.\r\nMirror"));
    range = body_->Duplicate();
    // The line break can be written as \n alone, and case is still ignored across it.
    EXPECT_TRUE(range->FindText("again.\nmirror"));
    EXPECT_FALSE(body_->Duplicate()->FindText(""));
}

TEST_F(HtmlTextRangeTest, HtmlTextOfARange) {
    auto range = body_->Duplicate();
    ASSERT_TRUE(range->FindText("Mirror: www"));
    // The address in the div sits inside the bold element, so the markup wraps the part of it
    // within the range in its own <b>.
    EXPECT_EQ(range->GetHtmlText(), "Mirror: <b>www</b>");
    range = body_->Duplicate();
    ASSERT_TRUE(range->FindText("e.com/a and"));
    EXPECT_EQ(range->GetHtmlText(), "<b>e.com/a</b> and");
    range->Collapse(true);
    EXPECT_EQ(range->GetHtmlText(), "");
    EXPECT_EQ(doc_->GetElementsByTagName("b").size(), 1u);  // nothing was changed
}

TEST_F(HtmlTextRangeTest, PasteThenFindAgainForwardEnds) {
    std::string expected = body_->GetText();
    // Every address is replaced, the upper-case one too because the search ignores case. The
    // link's text is in lower case, so that is the only place where the body text changes.
    expected.replace(expected.find("WWW.EXAMPLE.COM/A"), 17, kAddress);
    auto range = body_->Duplicate();
    int replaced = 0;
    // Each paste leaves the range collapsed after the new link, so the next search starts past it
    // and never finds the link's own text. The cap of 10 ends the loop if that were not so.
    while (range->FindText(kAddress) && replaced < 10) {
        ASSERT_TRUE(range->PasteHtml(kLink));
        ++replaced;
    }
    EXPECT_EQ(replaced, 4);
    EXPECT_EQ(doc_->GetBody()->GetInnerText(), expected);
    std::vector<HtmlElementC*> links = doc_->GetLinks();
    ASSERT_EQ(links.size(), 4u);
    for (HtmlElementC* link : links) {
        EXPECT_EQ(link->GetHref(), "http://www.example.com/a");
        EXPECT_EQ(link->GetAttribute("target"), "_blank");
        // No link ends up inside another link, which shows that no pasted link was searched and
        // replaced again.
        EXPECT_EQ(link->GetParent()->GetTagName() == "A", false);
    }
}

TEST_F(HtmlTextRangeTest, PasteBackwardsThroughBookmarks) {
    // The highlighter's loop: search backwards from the end, replace, go on before the
    // replaced text.
    auto range = body_->Duplicate();
    range->Collapse(false);
    std::vector<std::string> found;
    while (range->FindText(kAddress, -10000) && found.size() < 10) {
        found.push_back(range->GetHtmlText());
        // The bookmark is taken before the paste. Because the link's text is as long as the
        // address, the saved offsets afterwards cover the new link's text.
        std::string bookmark = range->GetBookmark();
        ASSERT_TRUE(range->PasteHtml(kLink));
        ASSERT_TRUE(range->MoveToBookmark(bookmark));
        EXPECT_EQ(range->GetText(), kAddress);  // now the link's text
        // Collapsing to the start makes the next backward search begin before the replaced text,
        // so each address is found once, from last to first.
        range->Collapse(true);
    }
    // The upper-case address on the last line is found first, and the others follow in reverse
    // text order.
    EXPECT_EQ(found, (std::vector<std::string>{"WWW.EXAMPLE.COM/A", kAddress, kAddress, kAddress}));
    EXPECT_EQ(doc_->GetLinks().size(), 4u);
    // The link inside the bold text sits inside it.
    HtmlElementC* bold = doc_->GetElementsByTagName("div").at(0)->GetChildren().at(0);
    EXPECT_EQ(bold->GetChildren().at(0)->GetTagName(), "A");
}

TEST_F(HtmlTextRangeTest, OtherRangesFollowAPaste) {
    auto again = body_->Duplicate();
    ASSERT_TRUE(again->FindText("again"));
    auto first = body_->Duplicate();
    ASSERT_TRUE(first->FindText("See www"));
    // The new text is 21 characters longer than "See www" (28 against 7). The check below shows
    // that the later range "again" is shifted to match.
    ASSERT_TRUE(first->PasteHtml("<i>Look at the long address</i> www"));
    EXPECT_EQ(again->GetText(), "again");
    // The pasting range is collapsed after its new content, so moving the start back 4 takes in
    // the last pasted characters, " www".
    EXPECT_EQ(first->GetText(), "");
    first->MoveStart(HtmlTextUnit::kCharacter, -4);
    EXPECT_EQ(first->GetText(), " www");

    // A range inside replaced text moves to where that text was.
    auto inside = body_->Duplicate();
    ASSERT_TRUE(inside->FindText("news"));
    auto outer = body_->Duplicate();
    ASSERT_TRUE(outer->FindText("for news and"));
    ASSERT_TRUE(outer->PasteHtml("with"));
    // inside lay within the replaced "for news and", so it collapses to where that text began.
    // Moving its end 4 then takes in "with".
    EXPECT_EQ(inside->GetText(), "");
    inside->MoveEnd(HtmlTextUnit::kCharacter, 4);
    EXPECT_EQ(inside->GetText(), "with");
    EXPECT_EQ(again->GetText(), "again");

    // Setting an element's content moves the ranges behind it too.
    auto last = body_->Duplicate();
    ASSERT_TRUE(last->FindText("here"));
    // The div's text shrinks from 58 characters to 5, and the range on the last line's "here"
    // moves back with it.
    doc_->GetElementsByTagName("div").at(0)->SetInnerHtml("short");
    EXPECT_EQ(last->GetText(), "here");
}

// Replacing many stretches at once gives the document that pasting into each, from the last
// to the first, gives; live ranges follow the same way.
TEST_F(HtmlTextRangeTest, ReplacingStretchesAtOnceIsPastingEachFromTheLast) {
    const std::string text = body_->GetText();
    struct StretchC {
        std::string find;  // the first occurrence of it, from `after` on
        size_t after;
        std::string html;
    };
    // Starting points 0 and 10 pick the two addresses on the first line, at 4 and at 35.
    const std::vector<StretchC> stretches = {
        {"See", 0, "<i>Look</i>"},        // at the start of a text node
        {"www.example.com/a", 0, kLink},  // two in one text node
        {"www.example.com/a", 10, kLink},
        {"again.", 0, "<b>x</b>y"},                  // up to the end of a text node
        {"e.com/a and", 0, "plain"},                 // out of a bold element
        {"docs", 0, ""},                             // removed
        {"Last WWW.EXAMPLE.COM/A here.", 0, kLink},  // a whole paragraph's text
    };
    // Every offset is taken from the unchanged document, so all of them refer to the original
    // text.
    std::vector<std::pair<size_t, size_t>> offsets;
    for (const StretchC& stretch : stretches) {
        auto range = body_->Duplicate();
        range->MoveStart(HtmlTextUnit::kCharacter, static_cast<int>(stretch.after));
        ASSERT_TRUE(range->FindText(stretch.find)) << stretch.find;
        offsets.emplace_back(range->GetStart(), range->GetEnd());
    }
    std::unique_ptr<HtmlDocumentC> pasted =
        html_test::LoadPage("highlight.htm", "http://site.example/");
    // Going from the last stretch to the first keeps each earlier stretch's offsets valid, because
    // a paste only shifts the text after it. This second copy of the page is the expected result.
    for (size_t i = stretches.size(); i-- > 0;) {
        HtmlTextRangeC range(*pasted, offsets[i].first, offsets[i].second);
        ASSERT_TRUE(range.PasteHtml(stretches[i].html));
    }
    // These ranges are made before the replacement. news and mirror lie between stretches, and
    // inside lies within the removed "docs".
    auto news = body_->Duplicate();
    ASSERT_TRUE(news->FindText("for news"));
    auto mirror = body_->Duplicate();
    ASSERT_TRUE(mirror->FindText("Mirror"));
    auto inside = body_->Duplicate();
    ASSERT_TRUE(inside->FindText("ocs"));
    std::vector<HtmlTextReplacementC> replacements;
    for (size_t i = stretches.size(); i-- > 0;) {  // in any order
        replacements.push_back({offsets[i].first, offsets[i].second, stretches[i].html});
    }
    // This entry overlaps the second stretch, and the next one lies beyond the 147-character text.
    // The call still succeeds and matches the pasted page, so neither of them takes effect.
    replacements.push_back({offsets[1].first + 2, offsets[1].second, "overlaps"});
    replacements.push_back({text.size() + 5, text.size() + 9, "outside"});
    ASSERT_TRUE(doc_->ReplaceBodyText(replacements));
    EXPECT_EQ(doc_->GetHtml(), pasted->GetHtml());
    EXPECT_EQ(news->GetText(), "for news");
    EXPECT_EQ(mirror->GetText(), "Mirror");
    EXPECT_EQ(inside->GetText(), "");
    // Three of the stretches paste kLink.
    EXPECT_EQ(doc_->GetLinks().size(), 3u);
}

TEST_F(HtmlTextRangeTest, Bookmarks) {
    auto range = RangeAt(10, 25);
    std::string bookmark = range->GetBookmark();
    auto other = body_->Duplicate();
    ASSERT_TRUE(other->MoveToBookmark(bookmark));
    EXPECT_EQ(other->GetText(), range->GetText());
    // Each string is rejected: an empty one, one without the prefix, one with the start after the
    // end, one with a non-number and one with an extra field. Afterwards the range still holds the
    // text given by the good bookmark.
    for (const char* bad : {"", "10:25", "FMBM:25:10", "FMBM:1:x", "FMBM:1:2:3"}) {
        EXPECT_FALSE(other->MoveToBookmark(bad)) << bad;
    }
    EXPECT_EQ(other->GetText(), range->GetText());
}

TEST_F(HtmlTextRangeTest, Selection) {
    HtmlSelectionC& selection = doc_->GetSelection();
    // With nothing selected, CreateRange still returns a collapsed range.
    EXPECT_EQ(selection.GetType(), "None");
    auto empty = selection.CreateRange();
    ASSERT_TRUE(empty);
    EXPECT_EQ(Compare(*empty, HtmlEndPoints::kStartToEnd, *empty), 0);

    // A selection over exactly the second paragraph's text: only elements inside it are
    // in the selection, as the page parser decides it.
    auto chosen = body_->Duplicate();
    ASSERT_TRUE(chosen->MoveToElementText(*doc_->GetElementsByTagName("div").at(0)));
    chosen->Select();
    EXPECT_EQ(selection.GetType(), "Text");
    auto selected = selection.CreateRange();
    EXPECT_EQ(selected->GetText(), chosen->GetText());
    std::vector<std::string> inSelection;
    // A child of the body counts as selected when its whole text lies between the selection's
    // start and end.
    for (HtmlElementC* element : doc_->GetBody()->GetChildren()) {
        auto of = body_->Duplicate();
        ASSERT_TRUE(of->MoveToElementText(*element));
        if (Compare(*selected, HtmlEndPoints::kStartToStart, *of) <= 0 &&
            Compare(*selected, HtmlEndPoints::kEndToEnd, *of) >= 0) {
            inSelection.push_back(element->GetTagName());
        }
    }
    EXPECT_EQ(inSelection, (std::vector<std::string>{"DIV"}));

    selection.Empty();
    EXPECT_EQ(selection.GetType(), "None");
    // Selecting a collapsed range leaves the type "None", so only a range with text gives "Text".
    chosen->Collapse(true);
    chosen->Select();
    EXPECT_EQ(selection.GetType(), "None");
}

TEST_F(HtmlTextRangeTest, RangeOutlivingItsDocumentFails) {
    // Once the document is destroyed, the range reports itself invalid and each operation fails or
    // returns empty or null.
    doc_.reset();
    EXPECT_FALSE(body_->IsValid());
    EXPECT_EQ(body_->GetText(), "");
    EXPECT_FALSE(body_->FindText("www"));
    EXPECT_FALSE(body_->PasteHtml("x"));
    EXPECT_EQ(body_->Duplicate(), nullptr);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(HtmlTextRangePasteTest, ReplacesTextAcrossElementsAndBlocks) {
    struct Case {
        const char* page;
        const char* find;
        const char* html;
        const char* pastedText;
        const char* bodyHtml;
    };
    // Elements that the range cuts through keep what lies outside it; the new content goes
    // where the range started, after the element that its start cut through.
    const Case cases[] = {
        {"<p>go www.exa<i>mple.com/x</i> now</p>", "www.example.com/x", "<a href=l>L</a>", "L",
         "<p>go <a href=\"l\">L</a><i></i> now</p>"},
        {"<p>one two</p><p>three</p>", "two\r\nthree", "<b>2-3</b>", "2-3",
         "<p>one </p><b>2-3</b><p></p>"},
        {"<p>A<br>B</p>", "A\r\nB", "x", "x", "<p>x</p>"},
    };
    // In the three pages, the found range cuts through an inline element, spans two paragraphs, or
    // covers a line break made by <br>. In the last case the <br> goes away with the replaced
    // text.
    for (const Case& c : cases) {
        auto doc = HtmlDocumentC::Parse(c.page, "");
        ASSERT_TRUE(doc) << c.page;
        auto range = doc->CreateBodyRange();
        ASSERT_TRUE(range->FindText(c.find)) << c.page;
        ASSERT_TRUE(range->PasteHtml(c.html)) << c.page;
        EXPECT_EQ(doc->GetBody()->GetInnerHtml(), c.bodyHtml) << c.page;
        // The range is collapsed just after the new content.
        auto pasted = doc->CreateBodyRange();
        ASSERT_TRUE(pasted->FindText(c.pastedText)) << c.page;
        int compared = 9;
        // The pasting range's start is compared with the end of the new content as found by a
        // fresh range.
        ASSERT_TRUE(range->CompareEndPoints(HtmlEndPoints::kStartToEnd, *pasted, &compared));
        EXPECT_EQ(compared, 0) << c.page;
        EXPECT_EQ(range->GetText(), "") << c.page;
    }
}

TEST(HtmlTextRangePasteTest, PastesIntoACollapsedRangeAndFindsNonAsciiText) {
    auto doc = HtmlDocumentC::Parse("<p>Na\xC3\xAFve CAF\xC3\x89 \xE2\x98\xBA end</p>", "");
    ASSERT_TRUE(doc);
    auto range = doc->CreateBodyRange();
    // The default search ignores case beyond ASCII too. The search string's bytes differ from the
    // page's, and the found range reports the page's own spelling.
    ASSERT_TRUE(range->FindText("caf\xC3\xA9"));
    EXPECT_EQ(range->GetText(), "CAF\xC3\x89");
    range = doc->CreateBodyRange();
    ASSERT_TRUE(range->FindText("\xE2\x98\xBA"));
    range->Collapse(false);
    // Pasting into a collapsed range removes nothing. The new content goes right after the found
    // character.
    ASSERT_TRUE(range->PasteHtml("<i>!</i>"));
    EXPECT_EQ(doc->GetBody()->GetInnerText(), "Na\xC3\xAFve CAF\xC3\x89 \xE2\x98\xBA! end");
    // A character counts once however many bytes it takes, so moving back 2 takes in the
    // three-byte character and the pasted "!".
    range->MoveStart(HtmlTextUnit::kCharacter, -2);
    EXPECT_EQ(range->GetText(), "\xE2\x98\xBA!");
}

}  // namespace
}  // namespace platform
