#include "galleries/format/legacy_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/util/log_file.h"
#include "galleries/disk/direct_gallery_disk.h"
#include "galleries/gallery/gallery.h"
#include "tests/galleries/gallery_test_support.h"

using engine::CloseLog;
using engine::OpenLog;
using galleries::ConvertLegacyList;
using galleries::GalleryC;
using galleries::GetDirectGalleryDisk;
using galleries::kMaxLegacyListBytes;

namespace {

using gallery_test::GalleryPlaceC;
using gallery_test::kGalleryFixtures;
using gallery_test::LiveNames;
using gallery_test::RecordingListenerC;
using test_support::ReadFile;

namespace fs = std::filesystem;

const std::string kLegacy = kGalleryFixtures + "legacy/";

// Puts a fixture list into the gallery folder "Old" as its gallery.txt.
std::string PlaceList(GalleryPlaceC* place, const std::string& fixture) {
    const std::string folder = place->FolderOf("Old");
    fs::create_directories(folder);
    fs::copy_file(kLegacy + fixture, folder + "/gallery.txt");
    return folder;
}

TEST(LegacyListTest, ConversionTable) {
    struct CaseC {
        const char* list;
        const char* expected;  // none: the conversion fails
    };
    const CaseC cases[] = {
        {"start_page.txt", "start_page.xml"},
        {"no_start_page.txt", "no_start_page.xml"},
        {"order_123.txt", "order_123.xml"},
        {"order_132.txt", "order_123.xml"},
        {"first_line_only.txt", "first_line_only.xml"},
        {"login.txt", "login.xml"},  // addresses go in without the user information
        {"other_tag_first.txt", nullptr},
        {"no_line_feed.txt", nullptr},
        {"last_line_open.txt", nullptr},
        {"empty_start_page.txt", nullptr},
        {"no_file_name.txt", nullptr},
        {"unknown_tag.txt", nullptr},
        {"empty_value.txt", nullptr},
        {"tag_out_of_range.txt", nullptr},
        {"tag_too_long.txt", nullptr},
    };
    for (const CaseC& c : cases) {
        GalleryPlaceC place;
        const std::string folder = PlaceList(&place, c.list);
        EXPECT_EQ(ConvertLegacyList(GetDirectGalleryDisk(), place.Location(), "Old"),
                  c.expected != nullptr)
            << c.list;
        if (c.expected != nullptr) {
            EXPECT_EQ(ReadFile(folder + "/Old.xml"), ReadFile(kLegacy + c.expected)) << c.list;
        } else {
            EXPECT_FALSE(fs::exists(folder + "/Old.xml")) << c.list;
        }
        EXPECT_TRUE(fs::exists(folder + "/gallery.txt"));
    }
    GalleryPlaceC empty;
    EXPECT_FALSE(ConvertLegacyList(GetDirectGalleryDisk(), empty.Location(), "Old"));
}

TEST(LegacyListTest, OpeningAnOldGalleryConvertsItsList) {
    GalleryPlaceC place;
    RecordingListenerC listener;
    const std::string folder = PlaceList(&place, "start_page.txt");
    place.scratch.Write("location/Old/pic.jpg", "p");
    place.scratch.Write("location/Old/two \xc3\xa9.gif", "t");
    auto gallery = place.Open("Old");
    EXPECT_EQ(gallery->GetDescriptionFilePath(), folder + "/Old.xml");
    EXPECT_EQ(listener.events, std::vector<std::string>{"changed " + folder});
    EXPECT_EQ(LiveNames(gallery.get()), (std::vector<std::string>{"pic.jpg", "two \xc3\xa9.gif"}));
    ASSERT_EQ(gallery->GetDownloadCount(), 1);
    EXPECT_STREQ(gallery->GetDownload(0)->GetStartPage(), "http://ex.com/start?a&b");
    EXPECT_EQ(gallery->FindFileByName("pic.jpg")->GetReferer(), "http://ex.com/start");

    GalleryPlaceC broken;
    PlaceList(&broken, "unknown_tag.txt");
    GalleryC refused(nullptr);
    EXPECT_FALSE(refused.OpenFolder(broken.Location(), "Old"));
}

// A name that holds characters no XML document may hold converts into a description file that
// loads.
TEST(LegacyListTest, ForbiddenCharactersInNamesLeaveALoadableDescription) {
    GalleryPlaceC place;
    place.scratch.Write("location/Old/gallery.txt",
                        "header\n4 http://ex.com/\xEF\xBF\x01\xBF\n1 http://ex.com/a.jpg\n"
                        "3 a\xEF\xBF\x02\xBF"
                        "b.jpg\n1 http://ex.com/c.jpg\n3 c.jpg\n");
    place.scratch.Write("location/Old/c.jpg", "c");
    auto gallery = place.Open("Old");
    ASSERT_TRUE(gallery->Load());
    EXPECT_EQ(LiveNames(gallery.get()), std::vector<std::string>{"c.jpg"});
    ASSERT_EQ(gallery->GetDownloadCount(), 1);
    EXPECT_STREQ(gallery->GetDownload(0)->GetStartPage(), "http://ex.com/");
}

// A file whose name holds a control character stays in its gallery: the conversion gives it a
// name that the description file can hold, on disk as well.
TEST(LegacyListTest, AFileWhoseNameHoldsAControlCharacterIsKeptUnderANameTheListCanHold) {
    GalleryPlaceC place;
    place.scratch.Write("location/Old/gallery.txt",
                        "header\n1 http://ex.com/a.jpg\n3 a\x01"
                        "b.jpg\n1 http://ex.com/c.jpg\n3 c\td.jpg\n");
    place.scratch.Write(
        "location/Old/a\x01"
        "b.jpg",
        "a");
    place.scratch.Write("location/Old/c\td.jpg", "c");
    auto gallery = place.Open("Old");
    ASSERT_TRUE(gallery->Load());
    EXPECT_EQ(LiveNames(gallery.get()), (std::vector<std::string>{"a-b.jpg", "c-d.jpg"}));
    EXPECT_EQ(gallery->FindFileByName("a-b.jpg")->GetAddress(), "http://ex.com/a.jpg");
    EXPECT_EQ(test_support::ReadFile(place.FolderOf("Old") + "/a-b.jpg"), "a");
    EXPECT_EQ(LiveNames(place.Open("Old").get()), (std::vector<std::string>{"a-b.jpg", "c-d.jpg"}));
}

// A list that turns out malformed further down changes nothing on disk: no file of an entry
// before the fault is given a name the description file could hold.
TEST(LegacyListTest, AMalformedListRenamesNoFile) {
    GalleryPlaceC place;
    place.scratch.Write("location/Old/gallery.txt",
                        "header\n1 http://ex.com/a.jpg\n3 a\x01"
                        "b.jpg\n1 http://ex.com/c.jpg\n7 unknown\n");
    const std::string file = place.scratch.Write(
        "location/Old/a\x01"
        "b.jpg",
        "a");
    EXPECT_FALSE(ConvertLegacyList(GetDirectGalleryDisk(), place.Location(), "Old"));
    EXPECT_EQ(ReadFile(file), "a");
    EXPECT_FALSE(fs::exists(place.FolderOf("Old") + "/a-b.jpg"));
    EXPECT_FALSE(fs::exists(place.FolderOf("Old") + "/Old.xml"));
}

// A "gallery.txt" that a server or another program put into a gallery folder may be of any
// size: one past the bound is not read, says so, and leaves no description file behind.
TEST(LegacyListTest, AListPastItsBoundIsNotConverted) {
    GalleryPlaceC place;
    const std::string log = place.scratch.File("fetchmere.log");
    ASSERT_TRUE(OpenLog(log));
    const std::string list = place.scratch.Write(
        "location/Old/gallery.txt", "header\n1 http://ex.com/a.jpg\n3 a.jpg\n1 http://ex.com/b");
    fs::resize_file(list, kMaxLegacyListBytes + 1);  // the rest reads as zeros, and is sparse
    EXPECT_FALSE(ConvertLegacyList(GetDirectGalleryDisk(), place.Location(), "Old"));
    EXPECT_FALSE(fs::exists(place.FolderOf("Old") + "/Old.xml"));
    EXPECT_EQ(fs::file_size(list), kMaxLegacyListBytes + 1);
    CloseLog();
    EXPECT_NE(
        ReadFile(log).find("Old list " + list + " not read: it is larger than 33554432 bytes"),
        std::string::npos);
}

}  // namespace
