/*
 * Checks MakeFileName against tables of download items. Each case builds a FakeDownloadItemC with
 * its address, its content class and any suggested name, then compares the name made for a number
 * and a keep-folders choice. Separate tests cover how many folders are kept and how over-long
 * names are cut.
 */
#include "galleries/model/file_naming.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/utf8.h"

#include "tests/galleries/fake_download_item.h"
#include "tests/support/scratch_dir.h"

using engine::ContentClass;
using galleries::MakeFileName;

namespace {

using gallery_test::FakeDownloadItemC;

// n is the number put into the name as "(n)", and 0 puts none. keepFolders keeps the path's
// folders, joined by backslashes.
struct NamingCaseC {
    const char* url;
    const char* suggested;
    ContentClass contentClass;
    int n;
    bool keepFolders;
    const char* expected;
};

TEST(FileNamingTest, NamesFromAddressesAndSuggestions) {
    // Traced cases: an empty path gives "index.htm". ':', '*' and control bytes become '-', and
    // "?q=1" is dropped. "./" and "../" vanish. A suggested name wins over the address, and
    // without folders its backslash becomes '-'. 0x7F is kept.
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
    // One scratch folder serves every case, and each item's body file lies in it.
    test_support::ScratchDirC scratch;
    for (const NamingCaseC& c : cases) {
        FakeDownloadItemC item(c.url, scratch.File("body"), "x");
        item.contentClass = c.contentClass;
        item.suggestedName = c.suggested == nullptr ? "" : c.suggested;
        EXPECT_EQ(MakeFileName(item, c.n, c.keepFolders), c.expected) << c.url;
    }
}

// With 25 folders, the expected name keeps 6 through 25, each followed by a backslash, so only the
// last twenty survive.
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

// Names from the web may be longer than a file system takes (255 bytes): they are cut at the end
// of a character before their extension, with room left for a number and a picture's extension.
TEST(FileNamingTest, ShortensLongNamesKeepingTheExtensionAndWholeCharacters) {
    // A 240-byte stem cap explains these cases: 300 'a' become 236 plus ".jpg". The euro name
    // keeps 78 characters (234 bytes), since 79 would take 237 bytes and pass 236. A stem with no
    // extension keeps 240 bytes. A 30-byte extension is dropped. Each folder is cut on its own.
    // Even a 244-byte name under 255 is cut to 236 plus ".jpg".
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    std::string euros;
    for (int i = 0; i < 100; ++i) {
        euros += euro;
    }
    const std::string longFolder(300, 'd');
    struct LongCaseC {
        std::string suggested;
        ContentClass contentClass;
        int n;
        bool keepFolders;
        std::string expected;
    };
    const LongCaseC cases[] = {
        {std::string(300, 'a') + ".jpg", ContentClass::kJpeg, 0, false,
         std::string(236, 'a') + ".jpg"},
        {std::string(300, 'a') + ".jpg", ContentClass::kJpeg, 99, false,
         std::string(236, 'a') + "(99).jpg"},
        {euros + ".txt", ContentClass::kOther, 0, false, euros.substr(0, 78 * 3) + ".txt"},
        {std::string(300, 'b'), ContentClass::kPng, 0, false, std::string(240, 'b') + ".png"},
        {std::string(280, 'c') + "." + std::string(30, 'e'), ContentClass::kOther, 0, false,
         std::string(240, 'c')},
        {longFolder + "/" + std::string(250, 'f') + ".gif", ContentClass::kGif, 0, true,
         std::string(240, 'd') + "\\" + std::string(236, 'f') + ".gif"},
        {std::string(240, 'g') + ".jpg", ContentClass::kJpeg, 0, false,
         std::string(236, 'g') + ".jpg"},
    };
    test_support::ScratchDirC scratch;
    for (const LongCaseC& c : cases) {
        FakeDownloadItemC item("http://h/x", scratch.File("body"), "x");
        item.contentClass = c.contentClass;
        item.suggestedName = c.suggested;
        const std::string name = MakeFileName(item, c.n, c.keepFolders);
        EXPECT_EQ(name, c.expected) << c.suggested.size();
        // Checks each backslash-separated part. find returns npos for the last part, hence the
        // min, and "<=" lets an empty name or an empty last part be checked.
        for (size_t start = 0, end = 0; start <= name.size(); start = end + 1) {
            end = std::min(name.find('\\', start), name.size());
            EXPECT_LE(end - start, 255u);
        }
        // ASSERT rather than EXPECT, because a zero length would never advance `at` and the loop
        // would not end.
        for (size_t at = 0; at < name.size(); at += platform::GetUtf8SequenceLength(name, at)) {
            ASSERT_NE(platform::GetUtf8SequenceLength(name, at), 0u) << at;
        }
    }
}

}  // namespace
