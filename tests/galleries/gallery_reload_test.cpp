/*
 * Checks that several GalleryC objects over one folder follow each other's changes through the
 * description file on disk. ReloadTest opens two windows on one gallery. Each test changes one
 * window, or the disk directly, then checks what the other sees after ReloadIfChanged or its own
 * store. The cases cover adds, deletes, renames, merged saves, a gone folder or description, busy,
 * half-written or unreadable descriptions, a lock file that cannot be made, MergeFrom, and two
 * forked processes storing into one gallery at once.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>

#include "galleries/format/xml_helpers.h"
#include "galleries/format/xml_namespaces.h"
#include "galleries/gallery/gallery.h"
#include "galleries/store/gallery_store.h"
#include "tests/galleries/gallery_test_support.h"

using galleries::CreateGalleryStore;
using galleries::CreateXmlDocument;
using galleries::GalleryC;
using galleries::GalleryDescriptionC;
using galleries::GalleryFileC;
using galleries::GalleryStoreC;
using galleries::GalleryStoreI;
using galleries::GdfType;
using galleries::kGalleryLockFileName;
using galleries::kGallerySelectionNamespaces;
using galleries::ReadGdfElement;
using galleries::StoreRefusalC;

namespace {

using gallery_test::FakeDownloadItemC;
using gallery_test::GalleryPlaceC;
using gallery_test::LiveNames;
using test_support::ReadFile;

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// Two windows over one gallery: "this" made it and stored a.jpg, "other" opened and loaded it.
class ReloadTest : public ::testing::Test {
protected:
    // `other` is opened only after `self` has stored a.jpg, so both windows start with that one
    // file.
    void SetUp() override {
        self = place.Create("Shared");
        ASSERT_NE(place.Store(self.get(), "http://h/a.jpg"), nullptr);
        other = place.Open("Shared");
        ASSERT_EQ(other->GetFileCount(), 1);
    }

    // The description is named after the gallery inside its folder; for "Shared" that is
    // <folder>/Shared.xml.
    std::string DescriptionPath() const { return place.FolderOf("Shared") + "/Shared.xml"; }

    GalleryPlaceC place;
    std::unique_ptr<GalleryC> self;
    std::unique_ptr<GalleryC> other;
};

TEST_F(ReloadTest, FilesAddedAndDeletedElsewhereAreFollowed) {
    ASSERT_NE(place.Store(other.get(), "http://h/b.jpg"), nullptr);
    ASSERT_NE(place.Store(self.get(), "http://h/c.jpg"), nullptr);
    EXPECT_EQ(LiveNames(self.get()), (Names{"a.jpg", "b.jpg", "c.jpg"}));
    // b.jpg, stored through `other`, joins self's single download record instead of adding a
    // second one.
    EXPECT_EQ(self->GetDownloadCount(), 1);
    EXPECT_EQ(self->FindFileByName("b.jpg")->GetDownloadRecord(), self->GetDownload(0));

    other->DeleteFile(false, other->FindFileByName("a.jpg"));
    EXPECT_EQ(LiveNames(other.get()), (Names{"b.jpg", "c.jpg"}));
    // `self` takes in the deletion made by `other`.
    self->ReloadIfChanged(false);
    EXPECT_EQ(LiveNames(self.get()), (Names{"b.jpg", "c.jpg"}));
    EXPECT_EQ(self->GetFileCount(), 2);
    self->ReloadIfChanged(false);  // unchanged: nothing happens
    EXPECT_EQ(self->GetFileCount(), 2);
}

// A description file that another writer wrote without a file that is still on disk under its
// name (it never took the file in) deletes nothing: the file stays listed, and goes into the
// journal where every writer finds it.
TEST_F(ReloadTest, AFileThatTheOtherDescriptionLacksButTheDiskHoldsStays) {
    // `withA` is taken after folding, as a description text that lists a.jpg alone.
    ASSERT_TRUE(self->FoldJournal());
    const std::string withA = ReadFile(DescriptionPath());
    ASSERT_NE(place.Store(self.get(), "http://h/b.jpg"), nullptr);
    ASSERT_TRUE(self->FoldJournal());
    // The other writer's description: a.jpg alone, b.jpg missing.
    fs::remove(DescriptionPath());
    place.scratch.Write("location/Shared/Shared.xml", withA);
    ASSERT_TRUE(self->ReloadIfChanged(false));
    EXPECT_EQ(LiveNames(self.get()), (Names{"a.jpg", "b.jpg"}));
    // A freshly opened window lists b.jpg too, so the kept entry reached the disk, not only self's
    // memory.
    EXPECT_EQ(LiveNames(place.Open("Shared").get()), (Names{"a.jpg", "b.jpg"}));
    // Once its file is gone from the disk as well, it counts as deleted.
    ASSERT_TRUE(self->FoldJournal());
    // Same stale description as before, but now b.jpg is also gone from disk, so this time the
    // reload drops it.
    fs::remove(place.FolderOf("Shared") + "/b.jpg");
    fs::remove(DescriptionPath());
    place.scratch.Write("location/Shared/Shared.xml", withA);
    ASSERT_TRUE(self->ReloadIfChanged(false));
    EXPECT_EQ(LiveNames(self.get()), (Names{"a.jpg"}));
}

// `self` saves after `other` stored b.jpg: the written file must hold both b.jpg and self's new
// category.
TEST_F(ReloadTest, ASaveMergesWhatAnotherWindowWroteFirst) {
    ASSERT_NE(place.Store(other.get(), "http://h/b.jpg"), nullptr);
    GalleryDescriptionC description = self->GetDescription();
    description.category = "pets";
    ASSERT_TRUE(self->SetDescription(description, false));
    const std::string written = ReadFile(DescriptionPath());
    EXPECT_NE(written.find("<file name=\"b.jpg\">"), std::string::npos);
    EXPECT_NE(written.find("<category>pets</category>"), std::string::npos);

    // The description that another window set is taken over, not written back.
    ASSERT_NE(place.Store(other.get(), "http://h/c.jpg"), nullptr);
    // The store in `other` read self's saved category first.
    EXPECT_EQ(other->GetDescription().category, "pets");
    description.category = "cats";
    ASSERT_TRUE(other->SetDescription(description, false));
    ASSERT_NE(place.Store(self.get(), "http://h/d.jpg"), nullptr);
    // self's store after other's save keeps "cats"; self's older "pets" does not come back.
    EXPECT_NE(ReadFile(DescriptionPath()).find("<category>cats</category>"), std::string::npos);
}

TEST_F(ReloadTest, FilesRenamedElsewhereKeepTheirNewNames) {
    ASSERT_NE(place.Store(other.get(), "http://h/b.jpg"), nullptr);
    // Renumbering gives the prefix "x" plus two-digit numbers, so a.jpg and b.jpg become x01.jpg
    // and x02.jpg.
    ASSERT_TRUE(other->RenumberFiles("x"));
    ASSERT_NE(place.Store(self.get(), "http://h/c.jpg"), nullptr);
    EXPECT_EQ(LiveNames(self.get()), (Names{"c.jpg", "x01.jpg", "x02.jpg"}));
    EXPECT_EQ(place.Open("Shared")->GetFileCount(), 3);
}

// A folder that is gone ends the gallery in memory (no files left), makes nothing at the old path
// and leaves the moved files alone.
TEST_F(ReloadTest, AGoneFolderEndsTheGalleryWithoutTouchingTheDisk) {
    fs::rename(place.FolderOf("Shared"), place.scratch.File("moved"));
    self->ReloadIfChanged(false);
    EXPECT_TRUE(self->IsDeleted());
    EXPECT_EQ(self->GetFileCount(), 0);
    EXPECT_FALSE(fs::exists(place.FolderOf("Shared")));
    EXPECT_TRUE(fs::exists(place.scratch.File("moved/a.jpg")));
}

// A missing description alone also ends the gallery, and the picture file stays on disk.
TEST_F(ReloadTest, AGoneDescriptionEndsTheGallery) {
    fs::remove(DescriptionPath());
    self->ReloadIfChanged(false);
    EXPECT_TRUE(self->IsDeleted());
    EXPECT_TRUE(fs::exists(place.FolderOf("Shared") + "/a.jpg"));
}

// An exclusive flock on the description stands for a writer at work. The reload skips it rather
// than treating it as gone. Closing the descriptor drops the lock, so the next reload picks up
// b.jpg.
TEST_F(ReloadTest, ABusyDescriptionIsTriedAgainLater) {
    ASSERT_NE(place.Store(other.get(), "http://h/b.jpg"), nullptr);
    const int fd = open(DescriptionPath().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);  // a writer at work
    self->ReloadIfChanged(false);
    EXPECT_FALSE(self->IsDeleted());
    EXPECT_EQ(LiveNames(self.get()), (Names{"a.jpg"}));
    close(fd);
    self->ReloadIfChanged(false);
    EXPECT_EQ(LiveNames(self.get()), (Names{"a.jpg", "b.jpg"}));
}

// Half the text cannot be read, so the reload keeps the old state and does not count the gallery
// as deleted.
TEST_F(ReloadTest, AHalfWrittenDescriptionIsTriedAgainLater) {
    const std::string whole = ReadFile(DescriptionPath());
    place.scratch.Write("location/Shared/Shared.xml", whole.substr(0, whole.size() / 2));
    self->ReloadIfChanged(false);
    EXPECT_FALSE(self->IsDeleted());
    EXPECT_EQ(LiveNames(self.get()), (Names{"a.jpg"}));

    // The writer ends; then another window stores.
    place.scratch.Write("location/Shared/Shared.xml", whole);
    // A store after the restore makes a change newer than the one the earlier reload passed over.
    ASSERT_NE(place.Store(other.get(), "http://h/b.jpg"), nullptr);
    self->ReloadIfChanged(false);
    EXPECT_EQ(LiveNames(self.get()), (Names{"a.jpg", "b.jpg"}));
}

// Every change in a window that cannot read the description file as it stands now: refused,
// with the files on disk and the description file left as they are.
void ExpectEveryChangeRefused(GalleryPlaceC* place, GalleryC* gallery) {
    // The description text is saved first so the final check can show it was left byte for byte.
    const std::string folder = gallery->GetFolderPath();
    const std::string description = ReadFile(gallery->GetDescriptionFilePath());
    EXPECT_EQ(place->Store(gallery, "http://h/b.jpg"), nullptr);
    EXPECT_FALSE(fs::exists(folder + "/b.jpg"));
    GalleryFileC* file = gallery->FindFileByName("a.jpg");
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(gallery->RenameFile(file, "r.jpg"));
    EXPECT_FALSE(gallery->RenumberFiles("n"));
    // DeleteFile returns nothing, so refusal is seen through the entry's flag and the file still
    // on disk.
    gallery->DeleteFile(false, file);
    EXPECT_FALSE(file->IsDeleted());
    EXPECT_TRUE(fs::exists(folder + "/a.jpg"));
    GalleryDescriptionC changed = gallery->GetDescription();
    changed.category = "pets";
    EXPECT_FALSE(gallery->SetDescription(changed, false));
    EXPECT_FALSE(gallery->Save({}, GdfType::kGallery));
    EXPECT_EQ(ReadFile(gallery->GetDescriptionFilePath()), description);
}

TEST_F(ReloadTest, ADescriptionThatFailsToLoadIsNeverWrittenOver) {
    const std::string whole = ReadFile(DescriptionPath());
    // A description that fails to load, not one that is missing.
    place.scratch.Write("location/Shared/Shared.xml", "<gallery xmlns=\"&#65535;\">");
    ExpectEveryChangeRefused(&place, self.get());
    // An unreadable description is not treated as a gone one.
    EXPECT_FALSE(self->IsDeleted());

    // Readable again: the changes go on.
    place.scratch.Write("location/Shared/Shared.xml", whole);
    EXPECT_NE(place.Store(self.get(), "http://h/b.jpg"), nullptr);
    EXPECT_EQ(place.Open("Shared")->GetFileCount(), 2);
}

TEST_F(ReloadTest, ChangesFailWhenTheLockFileCannotBeMade) {
    const std::string lock = place.FolderOf("Shared") + "/" + kGalleryLockFileName;
    fs::remove(lock);
    // The lock file's place now holds a link into a folder that does not exist, so no lock file
    // can be made there.
    fs::create_symlink(place.scratch.File("no such folder/lock"), lock);
    ExpectEveryChangeRefused(&place, self.get());

    // Without the link, the lock file can be made again and stores succeed.
    fs::remove(lock);
    EXPECT_NE(place.Store(self.get(), "http://h/b.jpg"), nullptr);
}

// After a forced reload, each accessor sees the loaded state: both files are there. Reading the
// download count twice still gives 1, so the load does not add the record a second time.
TEST_F(ReloadTest, AForcedReloadLoadsOnTopOnNextUse) {
    ASSERT_NE(place.Store(other.get(), "http://h/b.jpg"), nullptr);
    self->ReloadIfChanged(true);
    EXPECT_FALSE(self->IsEmpty());
    EXPECT_EQ(self->GetDownloadCount(), 1);
    EXPECT_EQ(self->GetFileCount(), 2);
    EXPECT_EQ(self->GetDownloadCount(), 1);
}

TEST_F(ReloadTest, SavingElsewhereDoesNotHideAChangeOfTheOwnFile) {
    ASSERT_NE(place.Store(other.get(), "http://h/b.jpg"), nullptr);
    // Writing a file list to another path must not make `self` miss the change `other` made to the
    // gallery's own description.
    ASSERT_TRUE(self->SaveFileList(place.scratch.File("list.xml")));
    self->ReloadIfChanged(false);
    EXPECT_EQ(LiveNames(self.get()), (Names{"a.jpg", "b.jpg"}));
}

// This gallery's description is m.xml. A G.xml that appears later does not replace it: the reload
// still reads m.xml, where `other` recorded y.jpg.
TEST(ReloadFileTest, TheReloadReadsTheGallerysOwnDescriptionFile) {
    GalleryPlaceC place;
    const std::string gallery =
        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\"><download>"
        "<file name=\"x.jpg\"><address>http://h/x</address></file></download></gallery>";
    place.scratch.Write("location/G/x.jpg", "x");
    place.scratch.Write("location/G/m.xml", gallery);
    auto self = place.Open("G");
    auto other = place.Open("G");
    ASSERT_EQ(self->GetFileCount(), 1);
    ASSERT_EQ(other->GetFileCount(), 1);
    // A description named after the gallery turns up beside the one in use.
    place.scratch.Write("location/G/G.xml",
                        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\"/>");
    ASSERT_NE(place.Store(other.get(), "http://h/y.jpg"), nullptr);
    self->ReloadIfChanged(false);
    EXPECT_EQ(LiveNames(self.get()), (Names{"x.jpg", "y.jpg"}));
    EXPECT_EQ(self->GetDescriptionFilePath(), place.FolderOf("G") + "/m.xml");
}

// "N.JPG" matches the stored n.jpg when case is ignored, so it is skipped and n.jpg keeps its
// address. m.jpg is added with its referer under a second download record that carries the start
// page.
TEST(MergeTest, AMergedFileWhoseNameIsTakenIsSkipped) {
    GalleryPlaceC place;
    auto gallery = place.Create("Merge");
    ASSERT_NE(place.Store(gallery.get(), "http://h/n.jpg"), nullptr);
    const platform::XmlDocumentC document = CreateXmlDocument(false, kGallerySelectionNamespaces);
    ASSERT_TRUE(document.LoadXml(
        "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\"><download startpage=\"http://s/\">"
        "<file name=\"N.JPG\"><address>http://h/other</address></file>"
        "<file name=\"m.jpg\"><address>http://h/m</address><referer>http://s/</referer></file>"
        "</download></gallery>"));
    gallery->MergeFrom(ReadGdfElement(document.GetDocumentElement(), GdfType::kFileList));
    EXPECT_EQ(LiveNames(gallery.get()), (Names{"m.jpg", "n.jpg"}));
    EXPECT_EQ(gallery->FindFileByName("n.jpg")->GetAddress(), "http://h/n.jpg");
    EXPECT_EQ(gallery->FindFileByName("m.jpg")->GetReferer(), "http://s/");
    EXPECT_STREQ(gallery->FindFileByName("m.jpg")->GetDownloadRecord()->GetStartPage(),
                 "http://s/");
    EXPECT_EQ(gallery->GetDownloadCount(), 2);
}

// Stores `count` items of one address prefix into the gallery folder; true when all were stored.
bool StoreMany(const GalleryPlaceC& place, const std::string& prefix, int count) {
    // A gallery with no store, opened straight from the folder, as a separate process does.
    GalleryC gallery(nullptr);
    if (!gallery.OpenFolder(place.Location(), "Shared")) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const std::string id = prefix + std::to_string(i);
        // The arguments are the address, the path of the body file, and the body text that the
        // stored file must hold.
        FakeDownloadItemC item("http://" + prefix + "/x" + std::to_string(i) + ".jpg",
                               place.scratch.File("bodies/" + id), id);
        if (gallery.StoreFile(item, false) == nullptr) {
            return false;
        }
    }
    return true;
}

// Parent and child each store 30 files with their own prefix. All 60 must be listed afterwards
// with the right contents, so neither writer lost the other's entries. The child leaves through
// _exit, which skips atexit handlers and stdio flushing in the forked copy.
TEST(GalleryConcurrencyTest, TwoProcessesStoreIntoOneGalleryWithoutLosingEntries) {
    constexpr int kFiles = 30;
    GalleryPlaceC place;
    place.Create("Shared");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(StoreMany(place, "child", kFiles) ? 0 : 1);
    }
    EXPECT_TRUE(StoreMany(place, "parent", kFiles));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto gallery = place.Open("Shared");
    EXPECT_EQ(gallery->GetFileCount(), 2 * kFiles);
    for (const char* prefix : {"child", "parent"}) {
        for (int i = 0; i < kFiles; ++i) {
            const std::string address =
                std::string("http://") + prefix + "/x" + std::to_string(i) + ".jpg";
            const GalleryFileC* file = gallery->FindUndeletedFileByAddress(address);
            ASSERT_NE(file, nullptr) << address;
            EXPECT_EQ(ReadFile(file->GetPath()), prefix + std::to_string(i));
        }
    }
}

// Stores the same site's addresses into the gallery through a store of its own, as a download
// job of a second browser program does, in an order of its own; true when every file was stored
// or found held by the other process.
bool StoreTheSite(const GalleryPlaceC& place, const std::string& gallery, int files,
                  unsigned orderKey) {
    const std::unique_ptr<GalleryStoreI> owned = CreateGalleryStore(nullptr);
    auto* store = static_cast<GalleryStoreC*>(owned.get());
    if (!store->SetRootFolder(place.Location())) {
        return false;
    }
    // A small file count, so the journal is folded several times while the 60 files are stored.
    store->SetJournalLimits({.maxFiles = 7, .maxMilliseconds = 1000000});
    GalleryC* target = store->GetGalleryByName(gallery, false);
    if (target == nullptr) {
        return false;
    }
    store->SetCurrentGallery(target);
    std::vector<int> order(static_cast<size_t>(files));
    std::iota(order.begin(), order.end(), 0);
    // Each process shuffles the same addresses with its own seed, so both race for the same
    // pictures in different orders.
    std::shuffle(order.begin(), order.end(), std::mt19937(orderKey));
    for (const int i : order) {
        const std::string body = "picture " + std::to_string(i);
        FakeDownloadItemC item(
            "http://site/p" + std::to_string(i) + ".jpg",
            place.scratch.File("bodies/" + std::to_string(orderKey) + "-" + std::to_string(i)),
            body);
        StoreRefusalC refusal;
        // A refusal because the other process holds the item counts as done, not as a failure.
        if (store->StoreItem(item, &refusal) == nullptr && !refusal.held) {
            return false;
        }
    }
    // Folds the journal at the end so the description holds every entry this process made.
    store->FoldJournals();
    return true;
}

// Two processes download the same site into one gallery at once: every picture is stored once,
// and every file on disk is listed, in every round.
TEST(GalleryConcurrencyTest, TwoProcessesOnTheSameSiteStoreEachPictureOnceAndListEveryFile) {
    constexpr int kFiles = 60;
    GalleryPlaceC place;
    // The seed is printed so a failing run can be repeated. With start 10, round 1 gives the child
    // seed 12 and the parent seed 13, so every process in every round gets its own order.
    const unsigned start = std::random_device()();
    SCOPED_TRACE("random start " + std::to_string(start));
    for (int round = 0; round < 4; ++round) {
        const std::string name = "Site" + std::to_string(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            _exit(StoreTheSite(place, name, kFiles, start + 2 * round) ? 0 : 1);
        }
        EXPECT_TRUE(StoreTheSite(place, name, kFiles, start + 2 * round + 1));
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;

        Names onDisk;
        // Collects every .jpg on disk. Comparing these with the listed names shows that no stored
        // file went unlisted.
        for (const auto& entry : fs::directory_iterator(place.FolderOf(name))) {
            if (entry.path().extension() == ".jpg") {
                onDisk.push_back(entry.path().filename().string());
            }
        }
        std::sort(onDisk.begin(), onDisk.end());
        auto gallery = place.Open(name);
        Names listed = LiveNames(gallery.get());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, onDisk) << "round " << round;
        EXPECT_EQ(onDisk.size(), static_cast<size_t>(kFiles)) << "round " << round;
        for (int i = 0; i < kFiles; ++i) {
            const GalleryFileC* file =
                gallery->FindUndeletedFileByAddress("http://site/p" + std::to_string(i) + ".jpg");
            ASSERT_NE(file, nullptr) << "round " << round << ", picture " << i;
            // Each picture keeps its own name, so neither process stored it a second time under
            // another name.
            EXPECT_EQ(file->GetName(), "p" + std::to_string(i) + ".jpg");
            EXPECT_EQ(ReadFile(file->GetPath()), "picture " + std::to_string(i));
        }
    }
}

}  // namespace
