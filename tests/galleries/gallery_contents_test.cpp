/*
 * Checks three operations on in-memory gallery contents built with Download: NormalizeContents,
 * MergeContents and lookups through ContentsIndexC. Describe flattens each download into one
 * string, so each test compares whole results with a single equality.
 */
#include "galleries/model/gallery_contents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::ContentClass;
using galleries::ContentsIndexC;
using galleries::DownloadEntryC;
using galleries::FileEntryC;
using galleries::GalleryContentsC;
using galleries::MergeContents;
using galleries::NormalizeContents;

namespace {

using Names = std::vector<std::string>;

// Depth defaults to 1000, so a download given another depth has different options and is kept
// apart when downloads are joined. Each file gets content class kOther, empty extra fields and
// zeros.
DownloadEntryC Download(const std::string& startPage,
                        const std::vector<std::pair<std::string, std::string>>& files,
                        int32_t depth = 1000) {
    DownloadEntryC download;
    download.startPage = startPage;
    download.options.maxDepth = depth;
    for (const auto& [name, address] : files) {
        download.files.push_back({name, address, {}, ContentClass::kOther, 0, 0});
    }
    return download;
}

// Each download as "start page: name=address ...".
Names Describe(const GalleryContentsC& contents) {
    Names described;
    for (const DownloadEntryC& download : contents.downloads) {
        std::string text = download.startPage + ":";
        for (const FileEntryC& file : download.files) {
            text += " " + file.name + "=" + file.address;
        }
        described.push_back(text);
    }
    return described;
}

TEST(GalleryContentsTest, NormalizingKeepsTheFirstOfANameAndJoinsTheSameDownloads) {
    GalleryContentsC contents;
    contents.downloads = {
        Download("http://s/", {{"b.jpg", "http://h/b"}, {"A.jpg", "http://h/a"}}),
        Download("http://t/", {{"a.JPG", "http://h/a2"}, {"sub/c.jpg", "http://h/c"}}),
        Download("http://s/", {{"sub\\C.jpg", "http://h/c2"}, {"d.jpg", "http://h/d"}}),
        Download("http://s/", {{"e.jpg", "http://h/e"}}, 2),
    };
    NormalizeContents(&contents);
    EXPECT_EQ(Describe(contents),
              (Names{
                  "http://s/: A.jpg=http://h/a b.jpg=http://h/b d.jpg=http://h/d",
                  "http://t/: sub/c.jpg=http://h/c",
                  "http://s/: e.jpg=http://h/e",
              }));
}

TEST(GalleryContentsTest, MergingAddsWhatIsMissingByAddressWhereItsNameIsFree) {
    GalleryContentsC into;
    into.downloads = {Download("http://s/", {{"m.jpg", "http://h/m"}, {"x.jpg", ""}})};
    GalleryContentsC from;
    from.downloads = {
        Download("http://s/", {{"a.jpg", "http://h/a"},
                               {"m2.jpg", "http://h/m"},   // address held: left out
                               {"X.JPG", "http://h/x"},    // name held: left out
                               {"y.jpg", ""},              // no address matches none
                               {"z.jpg", "http://h/a"}}),  // taken in just before
        Download("http://u/", {{"n.jpg", "http://h/m"}}),  // its download comes all the same
    };
    // Trace: a.jpg comes in. m2.jpg's address is held, and X.JPG's name clashes with x.jpg. y.jpg
    // has an empty address, which matches none. z.jpg's address came in with a.jpg. The "u"
    // download is added though its only file's address is held. The "s" files end up in name
    // order.
    MergeContents(from, &into);
    EXPECT_EQ(Describe(into),
              (Names{"http://s/: a.jpg=http://h/a m.jpg=http://h/m x.jpg= y.jpg=", "http://u/:"}));
}

TEST(GalleryContentsTest, TheIndexGivesTheFirstNameOfAnAddressInFileOrder) {
    GalleryContentsC contents;
    contents.downloads = {Download("", {{"c.jpg", "http://h/1"}, {"d.jpg", ""}}),
                          Download("http://s/", {{"B.jpg", "http://h/1"}})};
    // B.jpg is returned though c.jpg comes first in the downloads, so the order here is not
    // insertion order. a.jpg, added later, comes before B.jpg and takes over. An empty address is
    // never found. HoldsName ignores case and counts names with empty addresses.
    ContentsIndexC index(contents);
    ASSERT_NE(index.FindNameByAddress("http://h/1"), nullptr);
    EXPECT_EQ(*index.FindNameByAddress("http://h/1"), "B.jpg");
    EXPECT_EQ(index.FindNameByAddress(""), nullptr);
    EXPECT_EQ(index.FindNameByAddress("http://h/2"), nullptr);
    EXPECT_TRUE(index.HoldsName("C.JPG"));
    EXPECT_TRUE(index.HoldsName("d.jpg"));
    EXPECT_FALSE(index.HoldsName("e.jpg"));
    index.Add({"a.jpg", "http://h/1", {}, ContentClass::kOther, 0, 0});
    EXPECT_EQ(*index.FindNameByAddress("http://h/1"), "a.jpg");
}

}  // namespace
