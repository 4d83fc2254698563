// Reading and changing the page that a browser shows: its link tree and its plain-text
// addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/pages/browser_helpers.h"
#include "engine/pages/html_parser.h"
#include "engine/pages/text_link_highlighter.h"
#include "tests/engine/browser_page_fixture.h"
#include "tests/engine/http_crawl_fixture.h"
#include "tests/engine/page_fixture.h"

namespace engine {

namespace {

using browser_page::BrowserPageTest;
using browser_page::PageAddress;
using page_fixture::Children;
using page_fixture::NodeC;

// Adds an initialised HTML parser to the browser fixture; SetUp is used because a failed
// ASSERT_TRUE must end the set-up, which a constructor cannot do.
class ShownPageTest : public BrowserPageTest {
protected:
    void SetUp() override {
        BrowserPageTest::SetUp();
        parser = CreateHtmlParser();
        ASSERT_TRUE(parser->Init());
    }

    std::unique_ptr<HtmlParserI> parser;
};

TEST_F(ShownPageTest, FramedPageGivesItsLinksThenOneNodePerFrame) {
    Load(PageAddress("framed_top.htm"));
    std::unique_ptr<LinkNodeC> tree;
    std::string text;
    ASSERT_TRUE(parser->ParseDocument(browser.Get(), &tree, &text));
    ASSERT_NE(tree, nullptr);
    // The root stands for the loaded page itself: an anchor with the page's own address.
    EXPECT_EQ(tree->GetKind(), LinkKind::kAnchor);
    EXPECT_EQ(std::string(tree->GetUrl().GetText()), PageAddress("framed_top.htm"));
    // The top page's own links come first, then one frame node per frame, in page order.
    EXPECT_EQ(Children(*tree),
              std::vector<NodeC>({{LinkKind::kAnchor, PageAddress("top.htm")},
                                  {LinkKind::kFrame, PageAddress("frame_one.htm")},
                                  {LinkKind::kFrame, PageAddress("frame_nested.htm")}}));
    // The first child is the top page's anchor, so its next sibling is frame_one's node.
    const LinkNodeC* one = tree->GetFirstChild()->GetNextSibling();
    EXPECT_EQ(Children(*one), std::vector<NodeC>({{LinkKind::kAnchor, PageAddress("one.htm")},
                                                  {LinkKind::kImage, PageAddress("one.jpg")}}));
    const LinkNodeC* nested = one->GetNextSibling();
    EXPECT_EQ(Children(*nested),
              std::vector<NodeC>({{LinkKind::kAnchor, PageAddress("nested.htm")},
                                  {LinkKind::kFrame, PageAddress("frame_inner.htm")}}));
    // frame_nested's second child is the inner frame, so frames are read more than one level deep.
    EXPECT_EQ(Children(*nested->GetFirstChild()->GetNextSibling()),
              std::vector<NodeC>({{LinkKind::kAnchor, PageAddress("inner.htm")}}));

    // The top page's text, then the frames' texts in the order of the tree.
    const size_t top = text.find("Top text");
    const size_t oneText = text.find("One text");
    const size_t nestedText = text.find("Nested text");
    const size_t inner = text.find("Inner text");
    EXPECT_NE(top, std::string::npos) << text;
    EXPECT_LT(top, oneText) << text;
    EXPECT_LT(oneText, nestedText) << text;
    EXPECT_LT(nestedText, inner) << text;
    EXPECT_NE(inner, std::string::npos) << text;
}

TEST_F(ShownPageTest, OnlyTheSelectedAnchorIsMarked) {
    Load(PageAddress("selection.htm"));
    const PageObjectC<platform::HtmlDocumentC> document = GetHtmlDocument(browser.Get());
    std::unique_ptr<platform::HtmlTextRangeC> range = document->CreateBodyRange();
    // Selects the text of the second anchor, as a user would, before the page is parsed.
    ASSERT_TRUE(range->FindText("second link"));
    range->Select();

    std::unique_ptr<LinkNodeC> tree;
    // The text output may be null when only the tree is needed.
    ASSERT_TRUE(parser->ParseDocument(browser.Get(), &tree, nullptr));
    // The third field is the mark: only two.htm, whose text holds the selection, has it set.
    EXPECT_EQ(Children(*tree),
              std::vector<NodeC>({{LinkKind::kAnchor, PageAddress("one.htm"), false},
                                  {LinkKind::kAnchor, PageAddress("two.htm"), true},
                                  {LinkKind::kImage, PageAddress("pic.jpg"), false}}));
}

TEST_F(ShownPageTest, NoPageGivesFalseAndClearsTheOutputs) {
    // The outputs start filled so the test can see that a failed parse clears them.
    std::unique_ptr<LinkNodeC> tree =
        std::make_unique<LinkNodeC>(LinkKind::kAnchor, "http://old/", false);
    std::string text = "old";
    // No page has been loaded yet, so the browser has no document to read.
    EXPECT_FALSE(parser->ParseDocument(browser.Get(), &tree, &text));
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(parser->ParseDocument(nullptr, &tree, &text));
}

TEST_F(ShownPageTest, HighlightsTheAddressesOfTheShownPage) {
    HighlightTextLinks(*browser);  // no page: nothing happens
    Load(PageAddress("text_addresses.htm"));
    HighlightTextLinks(*browser);
    std::vector<std::string> made;
    for (platform::HtmlElementC* anchor :
         GetHtmlDocument(browser.Get())->GetElementsByTagName("a")) {
        // Anchors with target _blank are taken as the ones the highlighter made from plain-text
        // addresses.
        if (anchor->GetAttribute("target") == "_blank") {
            made.push_back(anchor->GetAttribute("href").value_or(""));
        }
    }
    EXPECT_NE(std::find(made.begin(), made.end(), "http://www.example.com/pics"), made.end());
    // The query string with its & stays part of one address.
    EXPECT_NE(std::find(made.begin(), made.end(), "http://secure.example.org/a?b=1&c=2"),
              made.end());
    // A bare file name is not turned into an address.
    EXPECT_EQ(std::find(made.begin(), made.end(), "http://readme.txt"), made.end());
}

// A start page whose elements nest a thousand deep (never closed, as on sloppy pages) is read
// to its end: the crawl that starts from its link tree follows the link after them.
TEST_F(ShownPageTest, AStartPageNestedAThousandDeepGivesTheCrawlItsLastLink) {
    // The crawl part needs the same environment and loopback server as the crawl tests.
    const http_crawl_fixture::CrawlEnvC env;
    const std::unique_ptr<test_support::HttpTestServerC> server =
        http_crawl_fixture::StartServer("127.0.0.1");
    ASSERT_TRUE(server);
    std::string page = "<html><body><a href=\"" + server->GetUrl("/first.jpg") + "\">first</a>";
    for (int i = 0; i < 1000; ++i) {
        page += "<div>";
    }
    page += "<a href=\"" + server->GetUrl("/last.jpg") + "\">last</a></body></html>";
    for (const char* picture : {"/first.jpg", "/last.jpg"}) {
        server->SetResponse(picture, test_support::HttpTestResponseC::Ok(
                                         http_crawl_fixture::Jpeg(90, 90), "image/jpeg"));
    }
    // The page is written to the scratch directory and loaded from disk, while its links point at
    // the loopback server.
    Load("file://" + env.GetScratch().Write("start.htm", page));
    std::unique_ptr<LinkNodeC> tree;
    ASSERT_TRUE(parser->ParseDocument(browser.Get(), &tree, nullptr));
    // Marks every node of the tree before it is handed to the crawl.
    tree->MarkAll();

    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    options.maxDepth = 2;
    options.requestTimeoutMs = static_cast<int32_t>(test_support::kWaitLimitMs);
    http_crawl_fixture::CrawlRecorderC recorder;
    const std::unique_ptr<CrawlerC> crawler = http_crawl_fixture::MakeHttpCrawler();
    crawler->Init(parser.get());
    crawler->SetOptions(options);
    crawler->AddObserver(&recorder);
    // Runs on this thread and returns when the crawl ends, so the results can be read right after.
    crawler->StartFromLinkTree(tree.get());
    EXPECT_EQ(recorder.Result(server->GetUrl("/first.jpg")), "done 0");
    EXPECT_EQ(recorder.Result(server->GetUrl("/last.jpg")), "done 0");
}

}  // namespace

}  // namespace engine
