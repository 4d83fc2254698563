/*
 * Tests single GalleryFileC entries against real files in a gallery folder. It covers how a stored
 * name with either kind of slash maps to a file name and a path, and how sizes are printed. It
 * checks that Rename moves the file on disk and rewrites local addresses, while refusing names
 * that clash or leave the folder. It also checks that picture dimensions come from the file's
 * header.
 */
#include "galleries/model/gallery_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/util/local_address.h"
#include "platform/base/percent_encoding.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/support/odd_folder_names.h"

using engine::ContentClass;
using engine::UrlToPath;
using galleries::DownloadRecordC;
using galleries::GalleryFileC;

namespace {

using gallery_test::GalleryPlaceC;

TEST(GalleryFileTest, FileNamesAndPaths) {
    GalleryPlaceC place;
    auto gallery = place.Create("Cats");
    DownloadRecordC* record = gallery->AddDownload(nullptr, nullptr);
    const GalleryFileC kept(record, "http://h/a.jpg", "photos\\summer\\a.jpg");
    EXPECT_EQ(kept.GetFileName(), "a.jpg");
    EXPECT_EQ(kept.GetPath(), place.FolderOf("Cats") + "/photos/summer/a.jpg");
    // Both separators split the name, so "x/y\z.gif" gives "z.gif"; the path above shows
    // backslashes turned into slashes under the gallery folder.
    EXPECT_EQ(GalleryFileC(record, "", "x/y\\z.gif").GetFileName(), "z.gif");
    const GalleryFileC unnamed(record);
    EXPECT_EQ(unnamed.GetPath(), "");
    EXPECT_EQ(unnamed.GetFileName(), "");
    EXPECT_EQ(unnamed.GetContentClass(), ContentClass::kOther);
}

TEST(GalleryFileTest, SizeTextIsCutToATenthOfAKilobyte) {
    GalleryPlaceC place;
    auto gallery = place.Create("Sizes");
    DownloadRecordC* record = gallery->AddDownload(nullptr, nullptr);
    const std::pair<size_t, const char*> cases[] = {
        {0, "0.0 KB"}, {102, "0.0 KB"}, {103, "0.1 KB"}, {1000, "0.9 KB"}, {1536, "1.5 KB"}};
    for (const auto& [size, text] : cases) {
        const std::string name = "f" + std::to_string(size);
        std::ofstream(place.FolderOf("Sizes") + "/" + name) << std::string(size, 'x');
        GalleryFileC file(record, "", name);
        EXPECT_EQ(file.GetSizeText(), text) << size;
        EXPECT_FALSE(file.GetDateText().empty());
    }
    GalleryFileC missing(record, "", "missing");
    EXPECT_EQ(missing.GetSizeText(), "");
    std::ofstream(place.FolderOf("Sizes") + "/missing") << std::string(2048, 'x');
    EXPECT_EQ(missing.GetSizeText(), "2.0 KB");  // tried again once it exists
}

TEST(GalleryFileTest, RenameKeepsTheFolderAndUpdatesFileAddresses) {
    GalleryPlaceC place;
    auto gallery = place.Create("Trip");
    const std::string folder = place.FolderOf("Trip");
    std::filesystem::create_directories(folder + "/photos/summer");
    std::ofstream(folder + "/photos/summer/a.jpg") << "a";
    std::ofstream(folder + "/found.gif") << "f";
    DownloadRecordC* record = gallery->AddDownload(nullptr, nullptr);
    GalleryFileC kept(record, "http://h/a.jpg", "photos\\summer\\a.jpg");
    EXPECT_TRUE(kept.Rename("a.jpg"));  // unchanged: the disk is not touched
    EXPECT_TRUE(kept.Rename("b.jpg"));
    // Only the last part of the name changes; the folder part "photos\summer\" stays, and an http
    // address is left as it was.
    EXPECT_EQ(kept.GetName(), "photos\\summer\\b.jpg");
    EXPECT_TRUE(std::filesystem::exists(folder + "/photos/summer/b.jpg"));
    EXPECT_EQ(kept.GetAddress(), "http://h/a.jpg");

    GalleryFileC found(record, "file://" + folder + "/found.gif", "found.gif");
    EXPECT_TRUE(found.Rename("other.gif"));
    // The address was built by plain concatenation but is expected back in MakeFileAddress form,
    // so Rename rebuilds a file address from the new path instead of editing the string.
    EXPECT_EQ(found.GetAddress(), platform::MakeFileAddress(folder + "/other.gif"));

    std::ofstream(folder + "/taken.gif") << "t";
    // The refused names are a clash with an existing file, a step up, paths out of the folder or
    // into a subfolder, a drive-style prefix, and empty. The name must stay "other.gif" after
    // each, and the check below makes sure nothing was written above the location.
    for (const char* refused : {"taken.gif", "..", "../up.gif", "sub/x.gif", "c:x.gif", ""}) {
        EXPECT_FALSE(found.Rename(refused)) << refused;
        EXPECT_EQ(found.GetName(), "other.gif");
    }
    EXPECT_FALSE(std::filesystem::exists(place.Location() + "/up.gif"));
}

TEST(GalleryFileTest, ARenamedLocalFileInAnOddlyNamedFolderKeepsAnAddressOfItsPath) {
    // Each odd folder name becomes part of the location path, and the renamed file's address must
    // turn back into its exact path through UrlToPath.
    for (const char* name : test_support::kOddFolderNames) {
        SCOPED_TRACE(name);
        GalleryPlaceC place(std::string(name) + "/location");
        auto gallery = place.Create("Trip");
        const std::string folder = place.FolderOf("Trip");
        std::ofstream(folder + "/found.gif") << "f";
        DownloadRecordC* record = gallery->AddDownload(nullptr, nullptr);
        GalleryFileC found(record, platform::MakeFileAddress(folder + "/found.gif"), "found.gif");
        ASSERT_TRUE(found.Rename("other.gif"));
        EXPECT_EQ(found.GetAddress(), platform::MakeFileAddress(folder + "/other.gif"));
        EXPECT_EQ(UrlToPath(found.GetAddress().c_str()), folder + "/other.gif");
    }
}

TEST(GalleryFileTest, PictureSizeFromTheHeader) {
    GalleryPlaceC place;
    auto gallery = place.Create("Pics");
    // A GIF header of 3 by 2 pixels.
    std::ofstream(place.FolderOf("Pics") + "/p.gif", std::ios::binary)
        << std::string("GIF89a\x03\x00\x02\x00", 10) << std::string(20, '\0');
    DownloadRecordC* record = gallery->AddDownload(nullptr, nullptr);
    const GalleryFileC picture(record, "", "p.gif");
    // Both start at 9 so the test sees GetPictureSize write them; for notes.txt the width is
    // expected back as 0, so a failed read clears it.
    uint32_t width = 9;
    uint32_t height = 9;
    EXPECT_TRUE(picture.IsPicture());
    EXPECT_TRUE(picture.GetPictureSize(&width, &height));
    EXPECT_EQ(width, 3u);
    EXPECT_EQ(height, 2u);
    const GalleryFileC text(record, "", "notes.txt");
    EXPECT_FALSE(text.IsPicture());
    EXPECT_FALSE(text.GetPictureSize(&width, &height));
    EXPECT_EQ(width, 0u);
}

}  // namespace
