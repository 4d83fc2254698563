#include <gtest/gtest.h>

#include <filesystem>

#include "engine/util/log_file.h"
#include "galleries/disk/direct_gallery_disk.h"
#include "galleries/format/journal_file.h"
#include "galleries/gallery/description_file.h"
#include "galleries/gallery/gallery.h"
#include "galleries/gallery/gallery_journal.h"
#include "galleries/store/gallery_store.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/galleries/scoped_description_bounds.h"

using engine::CloseLog;
using engine::ContentClass;
using engine::OpenLog;
using galleries::AppendJournalEntry;
using galleries::CreateGalleryStore;
using galleries::GalleryC;
using galleries::GalleryDescriptionC;
using galleries::GalleryDiskI;
using galleries::GalleryFileC;
using galleries::GalleryStoreC;
using galleries::GalleryStoreI;
using galleries::GetDirectGalleryDisk;
using galleries::JournalPositionC;
using galleries::kGalleryJournalFileName;
using galleries::kMaxJournalBytes;
using galleries::ReadJournalEntries;
using galleries::RemoveJournal;

namespace {

using gallery_test::GalleryPlaceC;
using gallery_test::LiveNames;
using gallery_test::ScopedDescriptionBoundsC;
using test_support::ReadFile;

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

uint32_t now = 0;
uint32_t FakeClock() {
    return now;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class JournalTest : public ::testing::Test {
protected:
    std::string DescriptionPath() const { return place.FolderOf("J") + "/J.xml"; }
    std::string JournalPath() const { return place.FolderOf("J") + "/" + kGalleryJournalFileName; }

    GalleryPlaceC place;
};

TEST_F(JournalTest, AStoredFileWaitsInTheJournalWhereOtherWindowsSeeIt) {
    auto self = place.Create("J");
    auto reader = place.Open("J");
    ASSERT_EQ(reader->GetFileCount(), 0);

    auto item = place.MakeItem("http://h/a.jpg");
    item->referer = "http://h/page";
    item->contentClass = ContentClass::kJpeg;
    item->width = 640;
    item->height = 480;
    ASSERT_NE(self->StoreFile(*item, false), nullptr);
    EXPECT_FALSE(Holds(ReadFile(DescriptionPath()), "a.jpg"));
    EXPECT_TRUE(Holds(ReadFile(JournalPath()), "<file name=\"a.jpg\">"));

    // A window that opens the gallery now, and one that had it open, both list the file with
    // its whole entry.
    auto opened = place.Open("J");
    ASSERT_EQ(opened->GetFileCount(), 1);
    reader->ReloadIfChanged(false);
    for (GalleryC* window : {opened.get(), reader.get()}) {
        const GalleryFileC* file = window->FindUndeletedFileByAddress("http://h/a.jpg");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetName(), "a.jpg");
        EXPECT_EQ(file->GetReferer(), "http://h/page");
        EXPECT_EQ(file->GetContentClass(), ContentClass::kJpeg);
        EXPECT_EQ(file->GetWidth(), 640);
        EXPECT_EQ(file->GetHeight(), 480);
    }

    ASSERT_TRUE(self->FoldJournal());
    EXPECT_FALSE(fs::exists(JournalPath()));
    const std::string description = ReadFile(DescriptionPath());
    EXPECT_TRUE(Holds(description, "<file name=\"a.jpg\">\r\n<type>image/jpeg</type>\r\n"));
    EXPECT_TRUE(Holds(description, "<width>640</width>\r\n<height>480</height>\r\n"));
    reader->ReloadIfChanged(false);
    EXPECT_EQ(LiveNames(reader.get()), (Names{"a.jpg"}));
    EXPECT_EQ(place.Open("J")->GetFileCount(), 1);
}

TEST_F(JournalTest, TheCountLimitFoldsTheJournal) {
    auto gallery = place.Create("J");
    gallery->SetJournalLimits({.maxFiles = 3, .maxMilliseconds = 1000, .clock = FakeClock});
    now = 5000;
    place.Store(gallery.get(), "http://h/a.jpg");
    place.Store(gallery.get(), "http://h/b.jpg");
    EXPECT_TRUE(fs::exists(JournalPath()));
    EXPECT_FALSE(Holds(ReadFile(DescriptionPath()), "b.jpg"));
    place.Store(gallery.get(), "http://h/c.jpg");
    EXPECT_FALSE(fs::exists(JournalPath()));
    EXPECT_TRUE(Holds(ReadFile(DescriptionPath()), "c.jpg"));
    place.Store(gallery.get(), "http://h/d.jpg");
    EXPECT_TRUE(fs::exists(JournalPath()));
    EXPECT_FALSE(Holds(ReadFile(DescriptionPath()), "d.jpg"));
}

TEST_F(JournalTest, TheClockLimitFoldsTheJournal) {
    auto gallery = place.Create("J");
    gallery->SetJournalLimits({.maxFiles = 100, .maxMilliseconds = 1000, .clock = FakeClock});
    now = 4294967000u;  // the count of milliseconds wraps meanwhile
    place.Store(gallery.get(), "http://h/a.jpg");
    now += 999;
    place.Store(gallery.get(), "http://h/b.jpg");
    EXPECT_TRUE(fs::exists(JournalPath()));
    now += 1;
    place.Store(gallery.get(), "http://h/c.jpg");
    EXPECT_FALSE(fs::exists(JournalPath()));
    EXPECT_TRUE(Holds(ReadFile(DescriptionPath()), "c.jpg"));
    // The time counts from the first file that waits, not from the last write.
    now += 5000;
    place.Store(gallery.get(), "http://h/d.jpg");
    now += 999;
    place.Store(gallery.get(), "http://h/e.jpg");
    EXPECT_TRUE(fs::exists(JournalPath()));
    EXPECT_FALSE(Holds(ReadFile(DescriptionPath()), "e.jpg"));
}

TEST_F(JournalTest, EverySaveTakesInTheJournalsOfAllWindows) {
    auto self = place.Create("J");
    auto other = place.Open("J");
    place.Store(self.get(), "http://h/a.jpg");
    place.Store(other.get(), "http://h/b.jpg");
    GalleryDescriptionC description = self->GetDescription();
    description.category = "pets";
    ASSERT_TRUE(self->SetDescription(description, false));
    EXPECT_FALSE(fs::exists(JournalPath()));
    const std::string written = ReadFile(DescriptionPath());
    EXPECT_TRUE(Holds(written, "<file name=\"a.jpg\">"));
    EXPECT_TRUE(Holds(written, "<file name=\"b.jpg\">"));
    EXPECT_TRUE(Holds(written, "<category>pets</category>"));

    // The other window goes on from the description file: nothing is doubled or lost.
    place.Store(other.get(), "http://h/c.jpg");
    EXPECT_EQ(LiveNames(other.get()), (Names{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(other->GetDescription().category, "pets");
    EXPECT_EQ(place.Open("J")->GetFileCount(), 3);
}

TEST_F(JournalTest, CutAndDamagedEntriesAreSkipped) {
    auto gallery = place.Create("J");
    place.Store(gallery.get(), "http://h/a.jpg");
    const std::string first = ReadFile(JournalPath());
    place.Store(gallery.get(), "http://h/b.jpg");
    const std::string second = ReadFile(JournalPath()).substr(first.size());
    ASSERT_TRUE(second.starts_with("<download>\n"));
    ASSERT_TRUE(second.ends_with("</download>\n"));
    // A writer that died in the middle of its entry, then one whose entry is broken, then the
    // beginning of one more: only the whole entry between them counts.
    const std::string damaged = "<download>\n<file name=\"a.jpg\"><address>x</file>\n</download>\n";
    place.scratch.Write("location/J/" + std::string(kGalleryJournalFileName),
                        first.substr(0, first.size() / 2) + second + damaged + "<download>\n<opt");
    EXPECT_EQ(LiveNames(place.Open("J").get()), (Names{"b.jpg"}));

    // A window that appends after the cut entry is read on.
    auto other = place.Open("J");
    ASSERT_NE(place.Store(other.get(), "http://h/c.jpg"), nullptr);
    EXPECT_EQ(LiveNames(place.Open("J").get()), (Names{"b.jpg", "c.jpg"}));
    // An entry whose file is gone from the folder is dropped.
    fs::remove(place.FolderOf("J") + "/b.jpg");
    EXPECT_EQ(LiveNames(place.Open("J").get()), (Names{"c.jpg"}));
}

TEST_F(JournalTest, AnEntryThatTheDescriptionHoldsAlreadyIsListedOnce) {
    auto gallery = place.Create("J");
    place.Store(gallery.get(), "http://h/a.jpg");
    const std::string journal = ReadFile(JournalPath());
    ASSERT_TRUE(gallery->FoldJournal());
    // As if the writer died between writing the description file and removing the journal.
    place.scratch.Write("location/J/" + std::string(kGalleryJournalFileName), journal);
    auto other = place.Open("J");
    EXPECT_EQ(LiveNames(other.get()), (Names{"a.jpg"}));
    place.Store(other.get(), "http://h/b.jpg");
    ASSERT_TRUE(other->FoldJournal());
    const std::string written = ReadFile(DescriptionPath());
    EXPECT_EQ(written.find("<file name=\"a.jpg\">"), written.rfind("<file name=\"a.jpg\">"));
    EXPECT_EQ(place.Open("J")->GetFileCount(), 2);
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A journal that another program put into a gallery folder may be of any size: one past the
// bound is not read, appended to or removed (said once for each gallery), and the description
// file takes every stored file at once.
TEST_F(JournalTest, AJournalPastItsBoundIsNeitherReadNorWrittenNorRemoved) {
    const std::string log = place.scratch.File("fetchmere.log");
    ASSERT_TRUE(OpenLog(log));
    auto writer = place.Create("J");
    place.Store(writer.get(), "http://h/a.jpg");
    const auto size = kMaxJournalBytes + 1;
    fs::resize_file(JournalPath(), size);  // the rest reads as zeros, and is sparse
    auto gallery = place.Open("J");
    EXPECT_EQ(gallery->GetFileCount(), 0);
    place.Store(gallery.get(), "http://h/b.jpg");
    EXPECT_TRUE(Holds(ReadFile(DescriptionPath()), "<file name=\"b.jpg\">"));
    place.Store(gallery.get(), "http://h/c.jpg");
    EXPECT_TRUE(Holds(ReadFile(DescriptionPath()), "<file name=\"c.jpg\">"));
    EXPECT_TRUE(gallery->FoldJournal());
    EXPECT_EQ(fs::file_size(JournalPath()), size);
    CloseLog();
    EXPECT_EQ(CountOf(ReadFile(log), "Gallery journal " + JournalPath() +
                                         " not read: it is larger than 67108864 bytes"),
              1u);
}

// An entry is read within the node bound of a description file: one past it is skipped as
// damaged, and the entry before it is read.
TEST_F(JournalTest, AnEntryPastTheNodeBoundIsSkipped) {
    const ScopedDescriptionBoundsC bounds({.maxNodes = 1000});
    auto gallery = place.Create("J");
    place.Store(gallery.get(), "http://h/a.jpg");
    const std::string entry = ReadFile(JournalPath());
    std::string nodes;
    for (size_t i = 0; i < 1000; ++i) {
        nodes += "<a/>";
    }
    place.scratch.Write("location/J/b.jpg", "b");
    place.scratch.Write("location/J/" + std::string(kGalleryJournalFileName),
                        entry +
                            "<download>\n<file name=\"b.jpg\">\n"
                            "<address>http://h/b.jpg</address>\n" +
                            nodes + "</file>\n</download>\n");
    EXPECT_EQ(LiveNames(place.Open("J").get()), (Names{"a.jpg"}));
}

// A reader's position names the journal it read: a journal made again after a fold is read from
// its beginning, also when the file system gives it the same inode number and it has the same
// size as the one before.
TEST(JournalFileTest, AJournalMadeAgainIsReadFromItsBeginning) {
    test_support::ScratchDirC scratch;
    const std::string folder = scratch.File("gallery");
    fs::create_directories(folder);
    const std::string first = "<download>\n<file name=\"a.jpg\"></file>\n</download>\n";
    const std::string second = "<download>\n<file name=\"b.jpg\"></file>\n</download>\n";
    GalleryDiskI& disk = GetDirectGalleryDisk();
    JournalPositionC reader;
    JournalPositionC writer;
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(AppendJournalEntry(disk, folder, first, &writer));
        EXPECT_EQ(ReadJournalEntries(folder, &reader), first) << "round " << round;
        EXPECT_EQ(ReadJournalEntries(folder, &reader), "");
        RemoveJournal(disk, folder, &writer);
        ASSERT_TRUE(AppendJournalEntry(disk, folder, second, &writer));
        EXPECT_EQ(ReadJournalEntries(folder, &reader), second) << "round " << round;
        RemoveJournal(disk, folder, &writer);
    }
    // A journal of an older version, without its id line, is read as well.
    scratch.Write("gallery/" + std::string(kGalleryJournalFileName), first + second);
    JournalPositionC old;
    EXPECT_EQ(ReadJournalEntries(folder, &old), first + second);
    ASSERT_TRUE(AppendJournalEntry(disk, folder, first, &old));
    EXPECT_EQ(ReadJournalEntries(folder, &old), "");
    EXPECT_EQ(ReadFile(folder + "/" + kGalleryJournalFileName), first + second + first);
}

TEST(StoreJournalTest, TheStoreFoldsTheJournalsWhenADownloadEnds) {
    GalleryPlaceC place;
    const std::unique_ptr<GalleryStoreI> owned = CreateGalleryStore(nullptr);
    auto* store = static_cast<GalleryStoreC*>(owned.get());
    ASSERT_TRUE(store->SetRootFolder(place.Location()));
    store->SetJournalLimits({.maxFiles = 2, .maxMilliseconds = 1000000});
    GalleryC* gallery = store->GetGalleryByName("J", false);
    ASSERT_NE(gallery, nullptr);
    store->SetCurrentGallery(gallery);
    auto item = place.MakeItem("http://h/a.jpg");
    ASSERT_NE(store->StoreItem(*item), nullptr);
    const std::string journal = place.FolderOf("J") + "/" + kGalleryJournalFileName;
    EXPECT_TRUE(fs::exists(journal));
    store->FoldJournals();
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(Holds(ReadFile(place.FolderOf("J") + "/J.xml"), "a.jpg"));

    // The limits reach galleries that the store opens later.
    ASSERT_TRUE(store->SetRootFolder(place.scratch.File("elsewhere")));
    ASSERT_TRUE(store->SetRootFolder(place.Location()));
    gallery = store->GetGalleryByName("J", false);
    store->SetCurrentGallery(gallery);
    for (const char* address : {"http://h/b.jpg", "http://h/c.jpg"}) {
        item = place.MakeItem(address);
        ASSERT_NE(store->StoreItem(*item), nullptr);
    }
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(Holds(ReadFile(place.FolderOf("J") + "/J.xml"), "c.jpg"));
}

}  // namespace
