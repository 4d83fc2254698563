/*
 * Tests DownloadRecordC. BuildLinkTree arranges a gallery's stored files under the pages that
 * referred them, as a LinkNodeC tree. IsSame compares two records by start page and by some of the
 * crawl options. Describe prints a tree as text for one comparison.
 */
#include "galleries/model/download_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pages/link_node.h"
#include "tests/galleries/gallery_test_support.h"

using engine::CrawlOptionsC;
using engine::LinkKind;
using engine::LinkNodeC;
using galleries::DownloadRecordC;

namespace {

using gallery_test::GalleryPlaceC;

// The tree as text: each node's address, its children in brackets.
std::string Describe(const LinkNodeC* node) {
    // Walks the siblings, recurses into children, and checks that every node is marked.
    std::string text;
    for (; node != nullptr; node = node->GetNextSibling()) {
        text += text.empty() ? "" : " ";
        text += node->GetUrl().GetText();
        EXPECT_TRUE(node->IsMarked());
        if (node->GetFirstChild() != nullptr) {
            text += "[" + Describe(node->GetFirstChild()) + "]";
        }
    }
    return text;
}

TEST(DownloadRecordTest, LinkTreeGroupsFilesUnderTheirReferringPages) {
    GalleryPlaceC place;
    auto gallery = place.Create("Tree");
    // A record with another start page gets a tree with no children. The record without one gets
    // every file, and its root prints as an empty address.
    DownloadRecordC* empty = gallery->AddDownload("http://other/", nullptr);
    DownloadRecordC* record = gallery->AddDownload(nullptr, nullptr);
    struct StoredC {
        const char* url;
        const char* referer;
    };
    // File order is by stored name: a, b, c, d, e.
    const StoredC stored[] = {
        {"http://h/a.jpg", "http://h/page"}, {"http://h/b.jpg", ""},
        {"http://h/c.jpg", "http://h/page"}, {"http://h/d.jpg", "http://h/b.jpg"},
        {"http://h/e.jpg", "http://h/page"},
    };
    for (const StoredC& s : stored) {
        auto item = place.MakeItem(s.url);
        item->referer = s.referer;
        ASSERT_NE(gallery->StoreFile(*item, false), nullptr);
    }
    // e.jpg is deleted, so it must not appear in the tree.
    gallery->DeleteFile(false, gallery->FindFileByName("e.jpg"));

    const std::unique_ptr<LinkNodeC> tree = record->BuildLinkTree(gallery->GetFiles());
    EXPECT_EQ(Describe(tree.get()),
              "[http://h/page[http://h/a.jpg http://h/c.jpg] http://h/b.jpg[http://h/d.jpg]]");
    EXPECT_EQ(tree->GetFirstChild()->GetKind(), LinkKind::kAnchor);
    EXPECT_EQ(empty->BuildLinkTree(gallery->GetFiles())->GetFirstChild(), nullptr);
}

TEST(DownloadRecordTest, SameWhenStartPageAndComparedOptionsMatch) {
    CrawlOptionsC options;
    options.maxDepth = 3;
    CrawlOptionsC other = options;
    // The timeout and connection count differ, yet the records are the same, so these two are not
    // compared. maxDepth is compared, and the start page is compared case-sensitively.
    other.requestTimeoutMs = 1;
    other.connectionsPerServer = 7;
    const DownloadRecordC a(nullptr, "http://h/", &options);
    EXPECT_TRUE(a.IsSame(DownloadRecordC(nullptr, "http://h/", &other)));
    EXPECT_FALSE(a.IsSame(DownloadRecordC(nullptr, "http://H/", &options)));
    other.maxDepth = 4;
    EXPECT_FALSE(a.IsSame(DownloadRecordC(nullptr, "http://h/", &other)));
    EXPECT_EQ(DownloadRecordC(nullptr).GetStartPage(), nullptr);
    // An empty start page reads back as nullptr. Null options give the defaults.
    EXPECT_EQ(DownloadRecordC(nullptr, "", nullptr).GetStartPage(), nullptr);
    EXPECT_EQ(DownloadRecordC(nullptr).GetOptions()->maxDepth, CrawlOptionsC().maxDepth);
}

}  // namespace
