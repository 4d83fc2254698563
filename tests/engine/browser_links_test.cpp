/*
 * Tests ParseShownDocument, which turns a parsed HTML document and its frame documents into a tree
 * of LinkNodeC links. It marks the links that lie inside the current selection and can also gather
 * the documents' body text. Frame documents are supplied through FrameDocumentsI; here FakeFramesC
 * maps each document to the frames added for it, in the order they were added. One case measures
 * heap growth to check that text is not read when no text is asked for.
 */
#include "engine/pages/browser_links.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/crawl/crawl_types.h"
#include "engine/pages/document_links.h"
#include "platform/html/html_document.h"
#include "tests/engine/page_fixture.h"

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
#define FM_TEST_HEAP_OF_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in a nested #if because a __has_feature(...) call cannot be parsed by a compiler that
// lacks it.
#define FM_TEST_HEAP_OF_ASAN 1
#endif
#endif

#ifdef FM_TEST_HEAP_OF_ASAN
// AddressSanitizer's allocator, which takes the place of malloc's: the bytes allocated now.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using page_fixture::Children;
using page_fixture::NodeC;
using page_fixture::ReadPage;

std::unique_ptr<platform::HtmlDocumentC> LoadPage(const std::string& name) {
    return platform::HtmlDocumentC::Parse(ReadPage(name), "http://h/" + name);
}

// Frames as the tests lay them out: the frame documents of each document.
class FakeFramesC : public FrameDocumentsI {
public:
    std::vector<platform::HtmlDocumentC*> GetFrameDocuments(
        platform::HtmlDocumentC& document) override {
        // A document with no frames added gets an empty list. Documents are keyed by address, so
        // each parsed object is distinct.
        auto found = frames_.find(&document);
        return found != frames_.end() ? found->second : std::vector<platform::HtmlDocumentC*>();
    }
    void Add(platform::HtmlDocumentC& document, platform::HtmlDocumentC& frame) {
        frames_[&document].push_back(&frame);
    }

private:
    std::map<platform::HtmlDocumentC*, std::vector<platform::HtmlDocumentC*>> frames_;
};

// Selects the body's text from the first occurrence of `from` to the end of the first
// occurrence of `to`.
void SelectText(platform::HtmlDocumentC& document, const std::string& from, const std::string& to) {
    std::unique_ptr<platform::HtmlTextRangeC> range = document.CreateBodyRange();
    std::unique_ptr<platform::HtmlTextRangeC> end = document.CreateBodyRange();
    // Both ranges start out covering the whole body. range then moves to the first `from` and end
    // to the first `to`, and kEndToEnd extends range to end's end.
    ASSERT_TRUE(range->FindText(from));
    ASSERT_TRUE(end->FindText(to));
    ASSERT_TRUE(range->SetEndPoint(platform::HtmlEndPoints::kEndToEnd, *end));
    range->Select();
}

class ShownDocumentTest : public ::testing::Test {
protected:
    std::vector<NodeC> ReadLinks(platform::HtmlDocumentC& document) {
        std::unique_ptr<LinkNodeC> tree;
        // A null text pointer asks for links only.
        EXPECT_TRUE(ParseShownDocument(&document, frames_, LinkKind::kAnchor, &tree, nullptr));
        return tree != nullptr ? Children(*tree) : std::vector<NodeC>();
    }

    FakeFramesC frames_;
};

TEST_F(ShownDocumentTest, NothingSelectedMarksNothing) {
    std::unique_ptr<platform::HtmlDocumentC> page = LoadPage("selection.htm");
    // With nothing selected, the anchors and the image are listed in document order.
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/one.htm"},
                                  {LinkKind::kAnchor, "http://h/two.htm"},
                                  {LinkKind::kImage, "http://h/pic.jpg"}}),
              ReadLinks(*page));
}

TEST_F(ShownDocumentTest, OnlyTheLinksInsideTheSelectionAreMarked) {
    std::unique_ptr<platform::HtmlDocumentC> page = LoadPage("selection.htm");
    SelectText(*page, "second link", "second link");
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/one.htm", false},
                                  {LinkKind::kAnchor, "http://h/two.htm", true},
                                  {LinkKind::kImage, "http://h/pic.jpg", false}}),
              ReadLinks(*page));

    SelectText(*page, "second li", "second li");
    // A selection that covers only part of the link's text leaves the link unmarked.
    EXPECT_FALSE(ReadLinks(*page)[1].marked);

    SelectText(*page, "between", "end");
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/one.htm", false},
                                  {LinkKind::kAnchor, "http://h/two.htm", true},
                                  {LinkKind::kImage, "http://h/pic.jpg", true}}),
              ReadLinks(*page));
}

TEST_F(ShownDocumentTest, FramesFollowTheLinksOfTheirPage) {
    std::unique_ptr<platform::HtmlDocumentC> top = LoadPage("framed_top.htm");
    std::unique_ptr<platform::HtmlDocumentC> one = LoadPage("frame_one.htm");
    std::unique_ptr<platform::HtmlDocumentC> nested = LoadPage("frame_nested.htm");
    std::unique_ptr<platform::HtmlDocumentC> inner = LoadPage("frame_inner.htm");
    frames_.Add(*top, *one);
    frames_.Add(*top, *nested);
    frames_.Add(*nested, *inner);

    std::unique_ptr<LinkNodeC> tree;
    std::string text;
    ASSERT_TRUE(ParseShownDocument(top.get(), frames_, LinkKind::kAnchor, &tree, &text));
    ASSERT_NE(nullptr, tree);
    EXPECT_STREQ("http://h/framed_top.htm", tree->GetUrl().GetText());
    // The root holds the top page's address. Its children are the page's own anchor, then one
    // kFrame node per frame in the order the frames were added.
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/top.htm"},
                                  {LinkKind::kFrame, "http://h/frame_one.htm"},
                                  {LinkKind::kFrame, "http://h/frame_nested.htm"}}),
              Children(*tree));

    const LinkNodeC* oneNode = tree->GetFirstChild()->GetNextSibling();
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/one.htm"},
                                  {LinkKind::kImage, "http://h/one.jpg"}}),
              Children(*oneNode));
    const LinkNodeC* nestedNode = oneNode->GetNextSibling();
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/nested.htm"},
                                  {LinkKind::kFrame, "http://h/frame_inner.htm"}}),
              Children(*nestedNode));
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/inner.htm"}}),
              Children(*nestedNode->GetFirstChild()->GetNextSibling()));

    // The body texts are joined with single spaces in depth-first order: top, one, nested, inner.
    EXPECT_EQ(GetBodyText(*top) + " " + GetBodyText(*one) + " " + GetBodyText(*nested) + " " +
                  GetBodyText(*inner),
              text);

    std::string textOnly;
    // With no tree asked for, the text comes out the same.
    ASSERT_TRUE(ParseShownDocument(top.get(), frames_, LinkKind::kAnchor, nullptr, &textOnly));
    EXPECT_EQ(text, textOnly);
}

// The bytes that the program's heap holds now.
size_t HeapInUse() {
#ifdef FM_TEST_HEAP_OF_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    // uordblks is glibc's count of bytes in chunks now in use.
    return mallinfo2().uordblks;
#endif
}

TEST_F(ShownDocumentTest, ThePageAndItsFramesAreNotReadForTheirTextWhenNoneIsAsked) {
    // 500 links with 4,000 characters of text each: two million characters, which a reading of
    // the text (the body's text, or a text range for the selection's test) would take many
    // bytes each to hold.
    constexpr size_t kLinks = 500;
    const std::string words(4000, 'w');
    std::string html = "<body>";
    for (size_t i = 0; i < kLinks; ++i) {
        html += "<p><a href=\"/" + std::to_string(i) + ".jpg\">" + words + "</a></p>";
    }
    html += "</body>";

    for (bool asFrame : {false, true}) {
        SCOPED_TRACE(asFrame ? "the page is a frame" : "the page is shown");
        std::unique_ptr<platform::HtmlDocumentC> many =
            platform::HtmlDocumentC::Parse(html, "http://h/many.htm");
        std::unique_ptr<platform::HtmlDocumentC> framed = LoadPage("framed_top.htm");
        ASSERT_NE(nullptr, many);
        FakeFramesC frames;
        // Only `many` is added as a frame, so in the frame case it becomes the root's second
        // child, after the top page's anchor.
        frames.Add(*framed, *many);
        // Measured after parsing, so only the growth during ParseShownDocument is counted.
        const size_t before = HeapInUse();
        std::unique_ptr<LinkNodeC> tree;
        ASSERT_TRUE(ParseShownDocument(asFrame ? framed.get() : many.get(), frames,
                                       LinkKind::kAnchor, &tree, nullptr));
        const size_t grown = HeapInUse() - before;

        const LinkNodeC* page = asFrame ? tree->GetFirstChild()->GetNextSibling() : tree.get();
        ASSERT_NE(nullptr, page);
        EXPECT_STREQ("http://h/many.htm", page->GetUrl().GetText());
        const std::vector<NodeC> links = Children(*page);
        ASSERT_EQ(kLinks, links.size());
        EXPECT_EQ("http://h/499.jpg", links.back().address);
        EXPECT_FALSE(tree->AnyMarked());
        // The links, and less than a byte for each character of the text.
        EXPECT_LT(grown, kLinks * words.size());
    }
}

TEST_F(ShownDocumentTest, NoDocumentGivesFalse) {
    std::unique_ptr<LinkNodeC> tree =
        std::make_unique<LinkNodeC>(LinkKind::kAnchor, "http://old/", false);
    std::string text = "old";
    EXPECT_FALSE(ParseShownDocument(nullptr, frames_, LinkKind::kAnchor, &tree, &text));
    // Even on failure, the old tree is dropped and the text cleared.
    EXPECT_EQ(nullptr, tree);
    EXPECT_EQ("", text);
}

}  // namespace

}  // namespace engine
