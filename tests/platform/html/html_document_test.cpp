/*
 * Tests HtmlDocumentC and its elements as the rest of the program uses a parsed page: collections
 * in document order, addresses resolved against the page address or the first base element,
 * attribute reads and edits that ignore case, inner HTML, titles, frames, and lookup by id or by
 * name. Other tests check how the document stays within bounds. A growth limit refuses edits once
 * full and frees content that is replaced and no longer held. Each edit adds a capped number of
 * levels, while parsed nesting is read to any depth. A work bound and a node budget cut a parse,
 * which IsCut reports, and every start tag keeps a bounded number of attributes. LoadPage reads
 * named fixture pages.
 */
#include "platform/html/html_document.h"

#include <gtest/gtest.h>

#include "platform/html/html_attribute_bound.h"
#include "platform/html/html_element.h"
#include "platform/html/html_form_elements.h"
#include "platform/html/html_text_range.h"
#include "tests/platform/html/html_fixture.h"

namespace platform {
namespace {

using html_test::LoadPage;

// Tag names as the elements report them, in the order given.
std::vector<std::string> TagsOf(const std::vector<HtmlElementC*>& elements) {
    std::vector<std::string> tags;
    for (HtmlElementC* element : elements) {
        tags.push_back(element->GetTagName());
    }
    return tags;
}

// The resolved href of each element, in the order given.
std::vector<std::string> HrefsOf(const std::vector<HtmlElementC*>& elements) {
    std::vector<std::string> hrefs;
    for (HtmlElementC* element : elements) {
        hrefs.push_back(element->GetHref());
    }
    return hrefs;
}

TEST(HtmlDocumentTest, AllElementsInDocumentOrderWithUpperCaseTags) {
    // The comment makes no element, the parser adds HTML and BODY, and tag names come out upper
    // case whatever case the page used.
    auto doc = HtmlDocumentC::Parse("<p>a<a href=x><img src=y></a></p><!-- c --><Div>d</dIV>",
                                    "http://h/");
    ASSERT_TRUE(doc);
    EXPECT_EQ(TagsOf(doc->GetAll()),
              (std::vector<std::string>{"HTML", "BODY", "P", "A", "IMG", "DIV"}));
    // The A's only child is the IMG, and the IMG's parent is the A.
    EXPECT_EQ(doc->GetAll()[3]->GetChildren().at(0)->GetTagName(), "IMG");
    EXPECT_EQ(doc->GetAll()[4]->GetParent(), doc->GetAll()[3]);
    // The same element object every time.
    EXPECT_EQ(doc->GetAll()[2], doc->GetElementsByTagName("p").at(0));
}

TEST(HtmlDocumentTest, CollectionsOfLinksImagesAndAreas) {
    auto doc = LoadPage("links.htm", "http://site.example/dir/page.htm");
    ASSERT_TRUE(doc);
    // Anchors with an href (an empty one too) and areas with an href, in document order.
    EXPECT_EQ(TagsOf(doc->GetLinks()),
              (std::vector<std::string>{"A", "A", "A", "AREA", "AREA", "A", "A", "A", "A"}));
    EXPECT_EQ(doc->GetImages().size(), 3u);
    EXPECT_EQ(doc->GetElementsByTagName("AREA").size(), 3u);
    // The image inside the anchor is an element of its own, below the anchor.
    HtmlElementC* anchor = doc->GetLinks()[1];
    HtmlElementC* image = doc->GetImages()[0];
    // Something stands between the image and the anchor: the anchor is the image's grandparent.
    EXPECT_EQ(image->GetParent()->GetParent(), anchor);
}

TEST(HtmlDocumentTest, ResolvesHrefAndSrcAgainstThePageAddress) {
    auto doc = LoadPage("links.htm", "http://site.example/dir/page.htm");
    ASSERT_TRUE(doc);
    // Relative hrefs resolve against the page's directory, "/" against the host, and addresses
    // with a scheme of their own are kept.
    EXPECT_EQ(HrefsOf(doc->GetLinks()), (std::vector<std::string>{
                                            "http://site.example/dir/plain.htm",
                                            "http://site.example/dir/pic.htm",
                                            "",  // an empty href stays empty
                                            "http://site.example/dir/area1.htm",
                                            "http://site.example/area2.htm",
                                            "http://site.example/up/x.htm?q=1#f",
                                            "mailto:someone@example.com",
                                            "http://other.example/p",
                                            "http://site.example/dir/caf\xC3\xA9.htm",
                                        }));
    std::vector<HtmlElementC*> images = doc->GetImages();
    EXPECT_EQ(images[0]->GetSrc(), "http://site.example/dir/thumb.jpg");
    EXPECT_EQ(images[1]->GetSrc(), "");
    EXPECT_EQ(images[2]->GetSrc(), "http://site.example/dir/spaced.png");
    // An attribute that is missing resolves to nothing.
    EXPECT_EQ(doc->GetElementsByTagName("area")[2]->GetHref(), "");
}

TEST(HtmlDocumentTest, WithoutAnAddressLinksKeepTheirText) {
    // With no page address, GetHref still trims the blanks around the value but leaves the address
    // relative.
    auto doc = HtmlDocumentC::Parse("<a href=' rel/x.htm '>x</a>", "");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetLinks().at(0)->GetHref(), "rel/x.htm");
}

TEST(HtmlDocumentTest, FirstBaseElementDecides) {
    struct Case {
        const char* page;
        std::vector<std::string> links;
        std::string image;
    };
    const Case cases[] = {
        {"base_relative.htm",
         {"http://site.example/shared/a.htm", "http://abs.example/x"},
         "http://site.example/root.png"},
        {"base_absolute.htm",
         {"http://cdn.example/files/a.htm", "http://cdn.example/files/#frag"},
         "http://cdn.example/files/pics/b.jpg"},
    };
    for (const Case& c : cases) {
        auto doc = LoadPage(c.page, "http://site.example/dir/page.htm");
        ASSERT_TRUE(doc) << c.page;
        EXPECT_EQ(HrefsOf(doc->GetLinks()), c.links) << c.page;
        EXPECT_EQ(doc->GetImages().at(0)->GetSrc(), c.image) << c.page;
    }
    // A base that names no host is ignored.
    for (const char* base : {"http://", "https:///files/", "http://:80/", "ftp://"}) {
        auto page = HtmlDocumentC::Parse(
            std::string("<base href='") + base + "'><a href=a.htm>a</a><a href=/b.htm>b</a>",
            "http://site.example/dir/page.htm");
        ASSERT_TRUE(page) << base;
        EXPECT_EQ(HrefsOf(page->GetLinks()),
                  (std::vector<std::string>{"http://site.example/dir/a.htm",
                                            "http://site.example/b.htm"}))
            << base;
    }
    // A base element changed later counts from then on.
    auto doc = LoadPage("base_absolute.htm", "http://site.example/dir/page.htm");
    doc->GetElementsByTagName("base").at(0)->SetAttribute("href", "/moved/");
    EXPECT_EQ(doc->GetLinks().at(0)->GetHref(), "http://site.example/moved/a.htm");
    doc->GetElementsByTagName("base").at(0)->RemoveAttribute("href");
    EXPECT_EQ(doc->GetLinks().at(0)->GetHref(), "http://site.example/dir/a.htm");
}

TEST(HtmlDocumentTest, AttributesWithEntitiesEmptyValuesAndAnyCase) {
    auto doc = LoadPage("links.htm", "http://site.example/");
    ASSERT_TRUE(doc);
    HtmlElementC* entity = doc->GetLinks()[8];
    EXPECT_EQ(entity->GetAttribute("TITLE"), "<Caf\xC3\xA9 & b\xC3\xA4r>");
    EXPECT_EQ(entity->GetAttribute("data-x"), "\xE2\x98\xBA");
    // A missing attribute is std::nullopt, while an empty one is "", as the empty href below
    // shows.
    EXPECT_EQ(entity->GetAttribute("alt"), std::nullopt);

    HtmlElementC* box = doc->GetElementsByTagName("input").at(0);
    EXPECT_EQ(box->GetAttribute("checked"), "checked");
    EXPECT_EQ(doc->GetLinks()[2]->GetAttribute("href"), "");
    EXPECT_EQ(box->GetName(), "box");
    EXPECT_EQ(box->GetId(), "");

    box->SetAttribute("Data-Note", "a \"quoted\" & <odd> value");
    EXPECT_EQ(box->GetAttribute("DATA-NOTE"), "a \"quoted\" & <odd> value");
    // A name in another case replaces the one value rather than adding a second attribute.
    box->SetAttribute("DATA-note", "second");
    EXPECT_EQ(box->GetAttribute("data-note"), "second");
    // RemoveAttribute reports whether there was an attribute to remove, so a second call returns
    // false.
    EXPECT_TRUE(box->RemoveAttribute("CHECKED"));
    EXPECT_FALSE(box->RemoveAttribute("checked"));
    EXPECT_EQ(box->GetAttribute("checked"), std::nullopt);

    // The document's HTML carries the new value, escaped.
    auto again = HtmlDocumentC::Parse(doc->GetHtml(), "http://site.example/");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetElementsByTagName("input").at(0)->GetAttribute("data-note"), "second");
    EXPECT_EQ(again->GetLinks()[8]->GetAttribute("title"), "<Caf\xC3\xA9 & b\xC3\xA4r>");
}

TEST(HtmlDocumentTest, FramesetPage) {
    auto doc = LoadPage("frames.htm", "http://site.example/view/view.htm");
    ASSERT_TRUE(doc);
    HtmlElementC* body = doc->GetBody();
    ASSERT_TRUE(body);
    // On a frameset page, GetBody returns the FRAMESET, and the frames are its children.
    EXPECT_EQ(body->GetTagName(), "FRAMESET");
    std::vector<HtmlElementC*> frames = doc->GetFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0]->GetName(), "info");
    EXPECT_EQ(frames[0]->GetSrc(), "http://site.example/view/info.htm");
    EXPECT_EQ(frames[1]->GetSrc(), "http://site.example/view/sub/main.htm");
    EXPECT_EQ(frames[0]->GetParent(), body);
    EXPECT_EQ(body->GetAttribute("rows"), "51,*");
}

TEST(HtmlDocumentTest, InlineFrames) {
    auto doc = LoadPage("iframes.htm", "http://site.example/a/b.htm");
    ASSERT_TRUE(doc);
    std::vector<HtmlElementC*> frames = doc->GetFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0]->GetTagName(), "IFRAME");
    EXPECT_EQ(frames[0]->GetSrc(), "http://site.example/a/inner.htm");
    EXPECT_EQ(frames[1]->GetSrc(), "http://other.example/page.htm");
    EXPECT_EQ(frames[2]->GetSrc(), "");
    // A frame's own content is not the page's text.
    EXPECT_EQ(doc->GetBody()->GetInnerText(), "Before after");
}

TEST(HtmlDocumentTest, ElementsByIdAndByNameWithIndex) {
    auto doc = LoadPage("form.htm", "http://site.example/");
    ASSERT_TRUE(doc);
    // Four elements carry the name Mode: three in the first form, one in the second.
    for (size_t i = 0; i < 4; ++i) {
        // FindElement counts ids and names alike, in document order, and matches case exactly:
        // "mode" finds nothing, and index 4 is past the four matches.
        HtmlElementC* mode = doc->FindElement("Mode", i);
        ASSERT_TRUE(mode) << i;
        EXPECT_EQ(mode->GetName(), "Mode");
    }
    EXPECT_EQ(doc->FindElement("Mode", 1)->GetAttribute("value"), "b");
    EXPECT_EQ(doc->FindElement("Mode", 4), nullptr);
    EXPECT_EQ(doc->FindElement("mode"), nullptr);
    // An id and a name count alike, in document order.
    EXPECT_EQ(doc->FindElement("Twice", 0)->GetTagName(), "DIV");
    EXPECT_EQ(doc->FindElement("Twice", 1)->GetTagName(), "SPAN");
    // "dup" finds the same element through its name, which GetElementById ignores.
    EXPECT_EQ(doc->FindElement("dup"), doc->FindElement("Twice"));
    EXPECT_EQ(doc->GetElementById("Twice")->GetTagName(), "DIV");
    EXPECT_EQ(doc->GetElementById("dup"), nullptr);
    EXPECT_EQ(doc->GetElementById("second")->GetTagName(), "FORM");
}

TEST(HtmlDocumentTest, TitleReadAndSet) {
    auto doc = LoadPage("links.htm", "");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetTitle(), "Links page");
    doc->SetTitle("pic <1>.jpg");
    EXPECT_EQ(doc->GetTitle(), "pic <1>.jpg");

    auto untitled = HtmlDocumentC::Parse("<p>x</p>", "");
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->GetTitle(), "");
    untitled->SetTitle("New");
    EXPECT_EQ(untitled->GetTitle(), "New");
    // Setting a title on a page without one creates both a head and a title.
    EXPECT_NE(untitled->GetHtml().find("<head><title>New</title></head>"), std::string::npos);
    // The title is no text of the body.
    EXPECT_EQ(untitled->GetBody()->GetInnerText(), "x");
}

TEST(HtmlDocumentTest, InnerHtmlSetReparsesInPlace) {
    auto doc = HtmlDocumentC::Parse("<div id=LABEL><i>old</i></div><p>after</p>",
                                    "http://site.example/d/");
    ASSERT_TRUE(doc);
    HtmlElementC* label = doc->GetElementById("LABEL");
    HtmlElementC* old = label->GetChildren().at(0);
    // The new content is parsed in place: attribute values are serialised with double quotes, and
    // the links collection now holds the new anchor.
    ASSERT_TRUE(label->SetInnerHtml("<b>x</b> &amp; <a href='y.htm'>y</a>"));
    EXPECT_EQ(label->GetInnerHtml(), "<b>x</b> &amp; <a href=\"y.htm\">y</a>");
    EXPECT_EQ(label->GetInnerText(), "x & y");
    EXPECT_EQ(HrefsOf(doc->GetLinks()), (std::vector<std::string>{"http://site.example/d/y.htm"}));
    // The replaced element stays usable, out of the tree.
    EXPECT_EQ(old->GetParent(), nullptr);
    EXPECT_EQ(old->GetInnerText(), "old");
    // Block elements are joined with "\r\n" in the inner text.
    EXPECT_EQ(doc->GetBody()->GetInnerText(), "x & y\r\nafter");

    EXPECT_TRUE(label->SetInnerHtml("plain.jpg"));
    EXPECT_EQ(label->GetInnerHtml(), "plain.jpg");
    EXPECT_FALSE(doc->GetElementsByTagName("body")[0]->GetChildren().empty());
    HtmlElementC* image = doc->CreateElement("img");
    ASSERT_TRUE(image);
    // An img takes no content, so SetInnerHtml refuses it.
    EXPECT_FALSE(image->SetInnerHtml("<b>no</b>"));
}

TEST(HtmlDocumentTest, ReplacedContentThatNothingHoldsIsFreedAndEditsStayWithinTheLimit) {
    auto doc = HtmlDocumentC::Parse("<div id=out>start</div><p id=kept>kept</p>", "");
    ASSERT_TRUE(doc);
    // 64 KiB. Two hundred rounds of about 7000 bytes each would come to far more if replaced
    // content were kept.
    doc->SetGrowthLimit(64 << 10);
    HtmlElementC* out = doc->GetElementById("out");
    const std::string block = "<p>" + std::string(4000, 'x') + "</p><i>y</i>";
    // Content replaced again and again, as a timer would: what was replaced is freed, so the
    // document never fills.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(out->SetInnerHtml(block)) << i;
        ASSERT_TRUE(out->SetInnerHtml(std::string(3000, 'z'))) << i;
    }
    EXPECT_FALSE(doc->IsFull());

    // What an element object still reaches is kept, valid, and counted.
    HtmlElementC* held = nullptr;
    int edits = 0;
    // Each round hands out an element object for the new first child. Content such an object
    // reaches stays counted, so the document fills within a hundred rounds, and the failed set
    // leaves the last content and its holder in place.
    while (out->SetInnerHtml(block)) {
        held = out->GetChildren().at(0);
        ASSERT_LT(++edits, 100);
    }
    EXPECT_TRUE(doc->IsFull());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetParent(), out);
    EXPECT_EQ(held->GetInnerText(), std::string(4000, 'x'));
    // A full document makes no new elements.
    EXPECT_EQ(doc->CreateElement("div"), nullptr);
    // Reading and taking content out still work.
    EXPECT_EQ(doc->GetElementById("kept")->GetInnerText(), "kept");
    EXPECT_TRUE(doc->GetElementById("kept")->RemoveAttribute("id"));

    // New elements count as well.
    auto fresh = HtmlDocumentC::Parse("<body></body>", "");
    // 16 KiB; empty spans alone fill it, after more than ten.
    fresh->SetGrowthLimit(16 << 10);
    int made = 0;
    while (fresh->CreateElement("span") != nullptr) {
        ASSERT_LT(++made, 1000);
    }
    EXPECT_GT(made, 10);
}

TEST(HtmlDocumentTest, AttributesAndTextsSetCountAgainstTheGrowthLimit) {
    auto doc = HtmlDocumentC::Parse(
        "<body><p id=p>p</p><form><input id=field></form><select><option id=o>o</select>", "");
    ASSERT_TRUE(doc);
    doc->SetGrowthLimit(64 << 10);
    HtmlElementC* p = doc->GetElementById("p");
    const std::string value(4000, 'v');
    // The same attribute set again and again replaces its value: nothing grows.
    for (int i = 0; i < 100; ++i) {
        // Replacing an attribute's value with one of the same size adds nothing, so a hundred sets
        // never fill the document.
        ASSERT_TRUE(p->SetAttribute("title", value)) << i;
    }
    EXPECT_FALSE(doc->IsFull());
    int set = 0;
    while (p->SetAttribute("a" + std::to_string(set), value)) {
        ASSERT_LT(++set, 100);
    }
    EXPECT_GE(set, 10);
    EXPECT_TRUE(doc->IsFull());
    // The set that failed added nothing.
    EXPECT_FALSE(p->GetAttribute("a" + std::to_string(set)));
    // What would add to a full document is refused, and changes nothing.
    auto* field = dynamic_cast<HtmlInputElementC*>(doc->GetElementById("field"));
    auto* option = dynamic_cast<HtmlOptionElementC*>(doc->GetElementById("o"));
    ASSERT_TRUE(field && option);
    EXPECT_FALSE(field->SetValue(value));
    EXPECT_FALSE(field->SetChecked(true));
    EXPECT_FALSE(option->SetText(value));
    EXPECT_FALSE(option->SetValue(value));
    EXPECT_FALSE(doc->SetTitle("title"));
    // Replacing "o" with "p" takes no more room, so it is allowed while full.
    EXPECT_TRUE(option->SetText("p"));
    EXPECT_EQ(field->GetValue(), "");
    EXPECT_FALSE(field->IsChecked());
    EXPECT_EQ(option->GetText(), "p");
    // The refused SetTitle left no title behind.
    EXPECT_EQ(doc->GetTitle(), "");
    // What takes nothing more still works, and removing makes room again.
    EXPECT_TRUE(p->SetAttribute("a0", "short"));
    EXPECT_TRUE(p->RemoveAttribute("a1"));
    EXPECT_TRUE(p->RemoveAttribute("a2"));
    EXPECT_FALSE(doc->IsFull());
    EXPECT_TRUE(field->SetValue("filled"));
    EXPECT_EQ(field->GetValue(), "filled");
}

// What one edit adds takes no more levels than the limit; edits inside what earlier ones made
// nest on, and the whole tree is read as ever.
TEST(HtmlDocumentTest, EachEditAddsNoMoreLevelsThanTheLimit) {
    auto doc = HtmlDocumentC::Parse("<div id=top></div><select id=list></select>", "");
    ASSERT_TRUE(doc);
    const auto depthOf = [](HtmlElementC* element) {
        size_t depth = 0;
        for (; element; element = element->GetParent()) {
            ++depth;
        }
        return depth;
    };
    const auto deepest = [](HtmlElementC* element) {
        while (!element->GetChildren().empty()) {
            element = element->GetChildren().back();
        }
        return element;
    };
    std::string levels;
    // Each SetInnerHtml gets a hundred more levels than the limit, so the limit is what cuts them.
    for (size_t i = 0; i < kMaxHtmlEditLevels + 100; ++i) {
        levels += "<div>";
    }
    // Content set again and again inside what the last set made.
    HtmlElementC* at = doc->GetElementById("top");
    const size_t top = depthOf(at);
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(at->SetInnerHtml("x" + levels));
        HtmlElementC* below = deepest(at);
        // deepest follows last children down, so it reaches the innermost div the edit kept,
        // exactly kMaxHtmlEditLevels below the element edited.
        EXPECT_EQ(depthOf(below) - depthOf(at), kMaxHtmlEditLevels);
        at = below;
    }
    // The limit applies to each edit, not to the depth reached, so ten edits nest ten times as
    // deep.
    EXPECT_EQ(depthOf(at), top + 10 * kMaxHtmlEditLevels);
    // Options that hold lists of their own, each added to the list inside the one before.
    auto* list = dynamic_cast<HtmlSelectElementC*>(doc->GetElementById("list"));
    ASSERT_TRUE(list);
    for (int added = 0; added < 10; ++added) {
        auto* option = dynamic_cast<HtmlOptionElementC*>(doc->CreateElement("option"));
        ASSERT_TRUE(option);
        // 200 divs of five characters each, then an empty select that becomes the list for the
        // next option.
        ASSERT_TRUE(option->SetInnerHtml(levels.substr(0, 200 * 5) + "<select></select>"));
        ASSERT_TRUE(list->AddOption(option));
        list = dynamic_cast<HtmlSelectElementC*>(deepest(option));
        ASSERT_TRUE(list);
    }
    // The whole tree is read as ever.
    EXPECT_NE(doc->GetHtml().find("<div id=\"top\">x<div>"), std::string::npos);
    EXPECT_EQ(doc->GetBody()->GetInnerText().substr(0, 1), "x");
}

// A page whose elements nest a hundred thousand deep (as unclosed elements make them) is read to
// its end, and every reading and editing of it walks the whole depth.
TEST(HtmlDocumentTest, APageNestedAHundredThousandDeepIsReadAndEditedWhole) {
    // None of the divs is closed, so each nests inside the one before.
    constexpr int kDepth = 100000;
    std::string page = "<html><body><p id=first>first <b>words</b></p>";
    for (int i = 0; i < kDepth; ++i) {
        page += "<div>";
    }
    page += "<span id=deep>deep text</span> <a id=last href=\"last.htm\">last</a>";
    const auto doc = HtmlDocumentC::Parse(page, "http://site.example/");
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->IsCut());
    ASSERT_NE(doc->GetElementById("last"), nullptr);
    EXPECT_EQ(doc->GetLinks().size(), 1u);
    EXPECT_EQ(doc->GetElementById("last")->GetHref(), "http://site.example/last.htm");
    EXPECT_EQ(doc->GetElementsByTagName("div").size(), static_cast<size_t>(kDepth));
    const std::string html = doc->GetHtml();
    EXPECT_NE(html.find("<span id=\"deep\">deep text</span> <a id=\"last\" href=\"last.htm\">"),
              std::string::npos);
    size_t closed = 0;
    for (size_t at = html.find("</div>"); at != std::string::npos;
         at = html.find("</div>", at + 1)) {
        ++closed;
    }
    // The serialisation closes every div.
    EXPECT_EQ(closed, static_cast<size_t>(kDepth));
    const std::string text = doc->GetBody()->GetInnerText();
    EXPECT_EQ(text.substr(0, 11), "first words");
    EXPECT_EQ(text.substr(text.size() - 14), "deep text last");

    // A range from the first paragraph into the deepest element, read as HTML and replaced.
    std::unique_ptr<HtmlTextRangeC> range = doc->CreateBodyRange();
    ASSERT_TRUE(range);
    const std::string whole = range->GetHtmlText();
    EXPECT_NE(whole.find("<span id=\"deep\">deep text</span>"), std::string::npos);
    ASSERT_TRUE(range->FindText("words"));
    std::unique_ptr<HtmlTextRangeC> deep = doc->CreateBodyRange();
    ASSERT_TRUE(deep->FindText("deep"));
    ASSERT_TRUE(range->SetEndPoint(HtmlEndPoints::kEndToEnd, *deep));
    // The elements that the range cuts through stand with their tags around what it holds.
    const std::string across = range->GetHtmlText();
    EXPECT_EQ(across.substr(0, 40), "<p id=\"first\"><b>words</b></p><div><div>");
    EXPECT_NE(across.find("<div><span id=\"deep\">deep</span></div></div>"), std::string::npos);
    // 57 characters for the paragraph and the span ("<p id=\"first\">" 14, "<b>words</b>" 12,
    // "</p>" 4, the span 27), plus "<div>" and "</div>" for each div the range cuts through.
    EXPECT_EQ(across.size(), 57 + kDepth * (5 + 6));
    ASSERT_TRUE(range->PasteHtml("<i>joined</i>"));
    EXPECT_EQ(doc->GetBody()->GetInnerText(), "first\r\njoined\r\ntext last");
    // Pasting over the range removes only text and the elements wholly inside it, so every div it
    // cut through stays.
    EXPECT_EQ(doc->GetElementsByTagName("div").size(), static_cast<size_t>(kDepth));

    // Text deep down replaced by a link, as Create Links does.
    std::unique_ptr<HtmlTextRangeC> body = doc->CreateBodyRange();
    ASSERT_TRUE(body->FindText("last"));
    // Each entry replaces the body text between a start and an end with HTML.
    ASSERT_TRUE(doc->ReplaceBodyText(
        {{body->GetStart(), body->GetEnd(), "<a id=made href=\"made.htm\"><b>last</b></a>"}}));
    ASSERT_NE(doc->GetElementById("made"), nullptr);
    EXPECT_EQ(doc->GetElementById("made")->GetInnerText(), "last");
}

// The parser looks through its open elements for every misplaced tag: among elements nested
// twenty thousand deep, five thousand misplaced end tags would take it a hundred million steps,
// past its bound, and end the tree there; a thousand do not.
TEST(HtmlDocumentTest, MisplacedTagsAmongDeepElementsEndTheParseAtItsWorkBound) {
    const auto page = [](int misplaced) {
        std::string text = "<html><body>";
        for (int i = 0; i < 20000; ++i) {
            text += "<span>";
        }
        for (int i = 0; i < misplaced; ++i) {
            text += "</b>";
        }
        return text + "<p id=after>after</p></body></html>";
    };
    const auto whole = HtmlDocumentC::Parse(page(1000), "");
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->IsCut());
    EXPECT_NE(whole->GetElementById("after"), nullptr);

    const auto cut = HtmlDocumentC::Parse(page(5000), "");
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->IsCut());
    EXPECT_EQ(cut->GetCutReason(),
              "it has too many misplaced tags among elements nested 20002 deep");
    EXPECT_EQ(cut->GetElementById("after"), nullptr);
    // What was read before the cut stays in the tree.
    EXPECT_EQ(cut->GetElementsByTagName("span").size(), 20000u);
}

TEST(HtmlDocumentTest, APageOfMoreNodesThanTheParseMakesEndsEarly) {
    std::string page = "<html><body><!-- links -->";
    for (int i = 0; i < 1000; ++i) {
        page += "<a href=\"p" + std::to_string(i) + ".htm\">link " + std::to_string(i) + "</a>\n";
    }
    page += "<p id=last>last</p></body></html>";
    // Each link is four nodes: the element, its href, its text and the line feed after it.
    const auto whole = HtmlDocumentC::Parse(page, "http://site.example/", 5000);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->IsCut());
    EXPECT_EQ(whole->GetLinks().size(), 1000u);
    EXPECT_NE(whole->GetElementById("last"), nullptr);

    // A budget of 300 allows at most 75 links of four nodes each, fewer after the nodes before
    // them, hence 70 to 75. The body is still there.
    const auto cut = HtmlDocumentC::Parse(page, "http://site.example/", 300);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->IsCut());
    const size_t links = cut->GetLinks().size();
    EXPECT_GE(links, 70u);
    EXPECT_LE(links, 75u);
    EXPECT_EQ(cut->GetElementById("last"), nullptr);
    EXPECT_NE(cut->GetBody(), nullptr);
}

// " a0 a1 ..." with `count` attribute names.
std::string ManyAttributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += " a" + std::to_string(i);
    }
    return text;
}

// An element with the attribute a<n> and not a<n+1>, as the attribute bound leaves it when it had
// one more attribute before a0.
void ExpectKeepsUpTo(const HtmlElementC* element, size_t last) {
    ASSERT_TRUE(element);
    EXPECT_TRUE(element->GetAttribute("a" + std::to_string(last)));
    EXPECT_FALSE(element->GetAttribute("a" + std::to_string(last + 1)));
}

TEST(HtmlDocumentTest, AStartTagKeepsNoMoreAttributesThanTheBoundAndThePageGoesOn) {
    // id plus 200000 names is 200001 attributes; the element keeps id and a0 up to
    // a(kMaxHtmlAttributes-2), kMaxHtmlAttributes in all.
    const std::string crowded = "<p id=crowded" + ManyAttributes(200000) + ">text</p>";
    const std::string rest = "<p id=after><a href=later.htm>later</a></p>";
    auto page = HtmlDocumentC::Parse("<html><body>" + crowded + rest, "http://site.example/");
    ASSERT_TRUE(page);
    ExpectKeepsUpTo(page->GetElementById("crowded"), kMaxHtmlAttributes - 2);
    EXPECT_EQ(page->GetAttributesLeftOut(), 200001 - kMaxHtmlAttributes);
    EXPECT_EQ(page->GetElementById("after")->GetInnerText(), "later");
    EXPECT_EQ(HrefsOf(page->GetLinks()), std::vector<std::string>{"http://site.example/later.htm"});

    // The same set as an element's content.
    auto edited = HtmlDocumentC::Parse("<div id=out></div>", "http://site.example/");
    ASSERT_TRUE(edited);
    // Content set through SetInnerHtml is bounded the same way.
    ASSERT_TRUE(edited->GetElementById("out")->SetInnerHtml(crowded + rest));
    ExpectKeepsUpTo(edited->GetElementById("crowded"), kMaxHtmlAttributes - 2);
    EXPECT_EQ(HrefsOf(edited->GetLinks()),
              std::vector<std::string>{"http://site.example/later.htm"});
}

TEST(HtmlDocumentTest, QuotedValuesCommentsAndScriptsHideNoTagEnds) {
    const std::string many = ManyAttributes(300);
    const std::string comment = "<!-- <p" + many + "> -->";
    const std::string script = "var tag = '<p" + many + ">'; if (1 < 2) { tag += \"x>\"; }";
    auto doc = HtmlDocumentC::Parse("<html><head><script>" + script + "</script></head><body>" +
                                        comment + "<p id=quoted title=\"1 > 0\"" + many +
                                        ">q</p><p id=plain" + many + ">p</p>",
                                    "");
    ASSERT_TRUE(doc);
    // Two attributes before a0 each.
    HtmlElementC* quoted = doc->GetElementById("quoted");
    // title comes before a0, so one name fewer is kept here; its quoted ">" neither ends the tag
    // nor counts as an attribute.
    ExpectKeepsUpTo(quoted, kMaxHtmlAttributes - 3);
    EXPECT_EQ(quoted->GetAttribute("title"), "1 > 0");
    ExpectKeepsUpTo(doc->GetElementById("plain"), kMaxHtmlAttributes - 2);
    // Script content and the comment pass through unbounded and unchanged.
    EXPECT_EQ(doc->GetElementsByTagName("script").at(0)->GetInnerHtml(), script);
    EXPECT_NE(doc->GetHtml().find(comment), std::string::npos);
}

TEST(HtmlDocumentTest, SerialisesTheDocument) {
    auto doc = LoadPage("links.htm", "http://site.example/dir/page.htm");
    ASSERT_TRUE(doc);
    std::string html = doc->GetHtml();
    EXPECT_EQ(html.rfind("<html>\n<head><title>", 0), 0u) << html;
    // Attribute values stay as they were written, escaped only where HTML needs it.
    EXPECT_NE(
        html.find("<a href=\"caf\xC3\xA9.htm\" title=\"&lt;Caf\xC3\xA9 &amp; b\xC3\xA4r&gt;\""),
        std::string::npos)
        << html;
    // The src keeps its blanks in the HTML, though GetSrc trims them when it resolves.
    EXPECT_NE(html.find("<img src=\"  spaced.png  \">"), std::string::npos) << html;
    auto again = HtmlDocumentC::Parse(html, "http://site.example/dir/page.htm");
    ASSERT_TRUE(again);
    EXPECT_EQ(HrefsOf(again->GetLinks()), HrefsOf(doc->GetLinks()));
    EXPECT_EQ(again->GetBody()->GetInnerText(), doc->GetBody()->GetInnerText());
}

TEST(HtmlDocumentTest, BrokenAndEmptyPagesParseQuietly) {
    // Anything the parser printed would show up here; the test expects nothing.
    testing::internal::CaptureStderr();
    auto broken = HtmlDocumentC::Parse("<p>< <a href=x>one</b></table>&bogus; <img src=", "");
    std::vector<std::unique_ptr<HtmlDocumentC>> empty;
    for (const char* page : {"", "   \n ", "<!-- only a comment -->"}) {
        empty.push_back(HtmlDocumentC::Parse(page, ""));
    }
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->GetLinks().size(), 1u);
    for (const auto& doc : empty) {
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->GetBody());
        EXPECT_EQ(doc->GetBody()->GetInnerText(), "");
        EXPECT_TRUE(doc->GetLinks().empty());
        // Empty pages still get a body and a body range.
        EXPECT_TRUE(doc->CreateBodyRange());
    }
}

// NUL characters never end a page: what follows them is parsed.
TEST(HtmlDocumentTest, PagesWithNulCharactersParseToTheirEnd) {
    using namespace std::string_literals;
    const struct {
        const char* what;
        std::string page;
    } cases[] = {
        {"NUL bytes first", "\0\0<p>one <a href=a.htm>a</a></p>"s},
        {"NUL bytes around a \"<\"", "\0\0<\0\0\0<p>one <a href=a.htm>a</a>"s},
        {"a NUL byte inside the text", "<p>one\0 <a href=a.htm>a</a>"s},
        {"a byte-order mark, then NUL", "\xEF\xBB\xBF\0<p>one <a href=a.htm>a</a>"s},
    };
    for (const auto& c : cases) {
        auto doc = HtmlDocumentC::Parse(c.page, "http://h/");
        ASSERT_TRUE(doc) << c.what;
        EXPECT_EQ(HrefsOf(doc->GetLinks()), std::vector<std::string>{"http://h/a.htm"}) << c.what;
        ASSERT_TRUE(doc->GetBody()) << c.what;
        EXPECT_NE(doc->GetBody()->GetInnerText().find("one"), std::string::npos) << c.what;
    }
}

TEST(HtmlDocumentTest, ScriptsNeverRunAndNothingIsFetched) {
    // The doctype names an address on the local machine; the parse still completes. Neither the
    // onload handler nor document.write runs, so no written link appears and the body text stays
    // "static".
    auto doc = HtmlDocumentC::Parse(
        "<!DOCTYPE html SYSTEM \"http://127.0.0.1:9/never.dtd\">"
        "<body onload=\"document.body.innerHTML='changed'\">"
        "<script>document.write('<a href=written>w</a>')</script><p>static</p></body>",
        "http://site.example/");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->GetLinks().empty());
    EXPECT_EQ(doc->GetBody()->GetInnerText(), "static");
}

}  // namespace
}  // namespace platform
