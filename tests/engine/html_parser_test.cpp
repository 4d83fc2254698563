#include "engine/pages/html_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/crawl/crawl_types.h"
#include "engine/pages/document_links.h"
#include "engine/util/address.h"
#include "engine/util/log_file.h"
#include "platform/html/html_document.h"
#include "tests/engine/page_fixture.h"
#include "tests/support/scratch_dir.h"

namespace engine {

namespace {

using page_fixture::Children;
using page_fixture::NodeC;
using page_fixture::ReadPage;

class HtmlParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        parser_ = CreateHtmlParser();
        ASSERT_TRUE(parser_->Init());
    }

    // The links of a fixture page parsed at `address`.
    std::vector<NodeC> LinksOf(const std::string& page, const std::string& address,
                               bool isRedirectPage = false) {
        std::unique_ptr<LinkNodeC> tree;
        EXPECT_TRUE(parser_->Parse(address, ReadPage(page), isRedirectPage, &tree, nullptr));
        if (tree == nullptr) {
            return {};
        }
        EXPECT_EQ(LinkKind::kAnchor, tree->GetKind());
        EXPECT_STREQ(address.c_str(), tree->GetUrl().GetText());
        EXPECT_FALSE(tree->IsMarked());
        return Children(*tree);
    }

    std::unique_ptr<HtmlParserI> parser_;
};

TEST_F(HtmlParserTest, MarkerLinkOfTheClientsRedirectPageIsARedirect) {
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kRedirect, "http://h/x"}}),
              LinksOf("redirect_marker.htm", "http://h/a/", true));
}

TEST_F(HtmlParserTest, MarkerTextWrittenByAPageIsAnOrdinaryAnchor) {
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/x"}}),
              LinksOf("redirect_marker.htm", "http://h/a/"));
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/escape"},
                                  {LinkKind::kAnchor, "http://h/inner"},
                                  {LinkKind::kImageAnchor, "http://h/pic"},
                                  {LinkKind::kImage, "http://h/pic.jpg"}}),
              LinksOf("marker_in_page.htm", "http://h/a/"));
}

TEST_F(HtmlParserTest, AnchorAroundAnImageIsFollowedByTheImage) {
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kImageAnchor, "http://h/big.jpg"},
                                  {LinkKind::kImage, "http://h/small.jpg"}}),
              LinksOf("anchor_image.htm", "http://h/index.htm"));
}

TEST_F(HtmlParserTest, EmptyAttributesAddNoNode) {
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/kept.htm"}}),
              LinksOf("empty_attributes.htm", "http://h/"));
    EXPECT_TRUE(LinksOf("no_links.htm", "http://h/").empty());
}

TEST_F(HtmlParserTest, LinksResolveAgainstThePageAddress) {
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/root.htm"},
                                  {LinkKind::kAnchor, "http://h/dir/sibling.htm"},
                                  {LinkKind::kAnchor, "http://h/up.htm"},
                                  {LinkKind::kAnchor, "http://other.example/abs.htm"},
                                  {LinkKind::kAnchor, "http://h/dir/page.htm#part"},
                                  {LinkKind::kAnchor, "http://h/dir/page.htm?page=2"},
                                  {LinkKind::kImage, "http://h/dir/pics/a.jpg"},
                                  {LinkKind::kAnchor, "http://h/dir/map.htm"},
                                  {LinkKind::kFrame, "http://h/dir/frame.htm"}}),
              LinksOf("relative_links.htm", "http://h/dir/page.htm"));
}

TEST_F(HtmlParserTest, LinksResolveAgainstTheBaseElement) {
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://cdn.example/pics/a.htm"},
                                  {LinkKind::kAnchor, "http://cdn.example/b.htm"},
                                  {LinkKind::kImage, "http://cdn.example/pics/c.jpg"}}),
              LinksOf("base_absolute.htm", "http://h/dir/page.htm"));
    EXPECT_EQ(std::vector<NodeC>({{LinkKind::kAnchor, "http://h/dir/sub/a.htm"},
                                  {LinkKind::kAnchor, "http://h/dir/b.htm"}}),
              LinksOf("base_relative.htm", "http://h/dir/page.htm"));
}

TEST_F(HtmlParserTest, TreeNeedsAnAddressButTextDoesNot) {
    std::unique_ptr<LinkNodeC> tree =
        std::make_unique<LinkNodeC>(LinkKind::kAnchor, "http://old/", false);
    std::string text = "old";
    EXPECT_FALSE(parser_->Parse("", ReadPage("no_links.htm"), false, &tree, &text));
    EXPECT_EQ(nullptr, tree);

    EXPECT_TRUE(parser_->Parse("", ReadPage("no_links.htm"), false, nullptr, &text));
    EXPECT_EQ("Plain page\r\nNothing to follow here.", text);
}

TEST_F(HtmlParserTest, EmptyBodyGivesNoText) {
    std::unique_ptr<LinkNodeC> tree;
    std::string text = "old";
    EXPECT_TRUE(parser_->Parse("http://h/", ReadPage("empty_body.htm"), false, &tree, &text));
    EXPECT_EQ("", text);
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(nullptr, tree->GetFirstChild());
}

TEST_F(HtmlParserTest, EachParseReplacesThePageBefore) {
    std::string text;
    ASSERT_TRUE(parser_->Parse("", ReadPage("no_links.htm"), false, nullptr, &text));
    ASSERT_TRUE(parser_->Parse("", ReadPage("empty_body.htm"), false, nullptr, &text));
    EXPECT_EQ("", text);
}

TEST_F(HtmlParserTest, LinksLongerThanTheBoundAreNotFollowed) {
    const std::string atLimit = "http://h/" + std::string(kMostAddressLength - 9, 'a');
    const std::string longBase = "http://h/" + std::string(kMostAddressLength, 'b') + "/";
    const std::string page = "<body><a href=\"" + atLimit + "\">1</a><a href=\"" + atLimit +
                             "a\">2</a><img src=\"http://h/" + std::string(1 << 20, 'c') +
                             ".jpg\"><a href=\"/ok\">3</a></body>";
    const std::string basePage = "<head><base href=\"" + longBase +
                                 "\"></head><body><a href=x>1</a><img src=y.jpg>"
                                 "<a href=\"http://h/ok\">2</a></body>";
    // Sizes in place of the addresses, so that a failure stays readable.
    const auto sizesOf = [this](const std::string& text) {
        std::unique_ptr<LinkNodeC> tree;
        EXPECT_TRUE(parser_->Parse("http://h/", text, false, &tree, nullptr));
        std::vector<size_t> sizes;
        if (tree == nullptr) {
            return sizes;
        }
        for (const NodeC& node : Children(*tree)) {
            sizes.push_back(node.address.size());
        }
        return sizes;
    };
    EXPECT_EQ(std::vector<size_t>({kMostAddressLength, std::string("http://h/ok").size()}),
              sizesOf(page));
    EXPECT_EQ(std::vector<size_t>({std::string("http://h/ok").size()}), sizesOf(basePage));
}

// A page whose parse ends early gives the links before the cut and says why in the crawl log.
TEST_F(HtmlParserTest, APageCutShortSaysWhyInTheLog) {
    test_support::ScratchDirC scratch;
    ASSERT_TRUE(OpenLog(scratch.File("crawl.log")));
    std::string page = "<html><body><a href=\"/before\">before</a>";
    for (int i = 0; i < 20000; ++i) {
        page += "<span>";
    }
    for (int i = 0; i < 5000; ++i) {
        page += "</b>";
    }
    std::unique_ptr<LinkNodeC> tree;
    EXPECT_TRUE(
        parser_->Parse("http://h/", page + "<a href=\"/after\">after</a>", false, &tree, nullptr));
    CloseLog();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Children(*tree), std::vector<NodeC>({{LinkKind::kAnchor, "http://h/before"}}));
    const std::string log = test_support::ReadFile(scratch.File("crawl.log"));
    EXPECT_NE(log.find("Cut short      : http://h/: it has too many misplaced tags among elements "
                       "nested 20002 deep"),
              std::string::npos)
        << log;
}

TEST(HtmlParserInitTest, ParseBeforeInitFails) {
    std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    std::string text;
    EXPECT_FALSE(parser->Parse("http://h/", ReadPage("no_links.htm"), false, nullptr, &text));
}

TEST(MakeLinkNodeTest, CutsTheBlankPageAndResolvesAgainstTheBase) {
    struct CaseC {
        const char* base;
        const char* link;
        const char* address;
    };
    const CaseC cases[] = {
        {"http://h/dir/p.htm", "about:blank#top", "http://h/dir/p.htm#top"},
        {"http://h/dir/p.htm", "about:/root.htm", "http://h/root.htm"},
        {"http://h/dir/p.htm", "about:rel.htm", "http://h/dir/rel.htm"},
        {"http://h/dir/p.htm", "http://other/x", "http://other/x"},
        {"", "about:blank/kept", "/kept"},
    };
    for (const CaseC& c : cases) {
        std::unique_ptr<LinkNodeC> node = MakeLinkNode(LinkKind::kImage, c.base, c.link);
        EXPECT_STREQ(c.address, node->GetUrl().GetText()) << c.link;
        EXPECT_EQ(LinkKind::kImage, node->GetKind());
        EXPECT_FALSE(node->IsMarked());
    }
}

TEST(GetAnchorKindTest, ImageAtAnyDepthAndMarkerOnlyOnRedirectPages) {
    std::unique_ptr<platform::HtmlDocumentC> document = platform::HtmlDocumentC::Parse(
        "<body><a id=deep href=x><b><i><img src=y></i></b></a>"
        "<a id=nested href=z><b>TERVIKREDIRECT</b></a><a id=plain href=w>text</a></body>",
        "");
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(LinkKind::kImageAnchor, GetAnchorKind(*document->GetElementById("deep"), false));
    EXPECT_EQ(LinkKind::kRedirect, GetAnchorKind(*document->GetElementById("nested"), true));
    EXPECT_EQ(LinkKind::kAnchor, GetAnchorKind(*document->GetElementById("nested"), false));
    EXPECT_EQ(LinkKind::kAnchor, GetAnchorKind(*document->GetElementById("plain"), true));
}

}  // namespace

}  // namespace engine
