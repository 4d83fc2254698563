#include "galleries/file_naming.h"

#include <gtest/gtest.h>

#include "tests/galleries/fake_download_item.h"
#include "tests/support/scratch_dir.h"

namespace {

using gallery_test::FakeDownloadItemC;

struct NamingCaseC {
    const char* url;
    const char* suggested;
    ContentClass contentClass;
    int n;
    bool keepFolders;
    const char* expected;
};

TEST(FileNamingTest, NamesFromAddressesAndSuggestions) {
    const NamingCaseC cases[] = {
        {"http://h/", nullptr, ContentClass::kJpeg, 0, false, "index.htm.jpg"},
        {"http://h/", nullptr, ContentClass::kJpeg, 2, false, "index(2).htm.jpg"},
        {"http://h/a/", nullptr, ContentClass::kOther, 0, false, "a"},
        {"http://h/a/b/c.jpg", nullptr, ContentClass::kJpeg, 2, true, "a\\b\\c(2).jpg"},
        {"http://h/a/b/c.jpg", nullptr, ContentClass::kJpeg, 2, false, "c(2).jpg"},
        {"http://h/photo.php", nullptr, ContentClass::kJpeg, 2, false, "photo(2).php.jpg"},
        {"http://h/picture.PNG", nullptr, ContentClass::kPng, 0, false, "picture.PNG.png"},
        {"http://h/x.JPEG", nullptr, ContentClass::kJpeg, 0, false, "x.JPEG"},
        {"http://h/x.Gif", nullptr, ContentClass::kGif, 0, false, "x.Gif"},
        {"http://h/noext", nullptr, ContentClass::kBmp, 3, false, "noext(3).bmp"},
        {"http://h/a:b*c?q=1", nullptr, ContentClass::kOther, 0, false, "a-b-c"},
        {"http://h/x/y.jpg", "s/n.gif", ContentClass::kGif, 0, true, "s\\n.gif"},
        {"http://h/x/y.jpg", "n\\m.gif", ContentClass::kGif, 0, false, "n-m.gif"},
        {"http://h/./../d/f.txt", nullptr, ContentClass::kOther, 0, true, "d\\f.txt"},
        {"http://h//", nullptr, ContentClass::kOther, 0, false, ""},
        {"http://h/x", "a\x01\tb\x1F\n.txt", ContentClass::kOther, 0, false, "a--b--.txt"},
        {"http://h/x", "a\x7F.txt", ContentClass::kOther, 0, false, "a\x7F.txt"},
    };
    test_support::ScratchDirC scratch;
    for (const NamingCaseC& c : cases) {
        FakeDownloadItemC item(c.url, scratch.File("body"), "x");
        item.contentClass = c.contentClass;
        item.suggestedName = c.suggested == nullptr ? "" : c.suggested;
        EXPECT_EQ(MakeFileName(item, c.n, c.keepFolders), c.expected) << c.url;
    }
}

TEST(FileNamingTest, KeepsTheLastTwentyFolders) {
    std::string url = "http://h";
    std::string expected;
    for (int i = 1; i <= 25; ++i) {
        url += "/" + std::to_string(i);
        if (i > 5) {
            expected += std::to_string(i) + "\\";
        }
    }
    test_support::ScratchDirC scratch;
    FakeDownloadItemC item(url + "/f.txt", scratch.File("body"), "x");
    EXPECT_EQ(MakeFileName(item, 0, true), expected + "f.txt");
}

}  // namespace
