#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <utility>

#include "galleries/disk/direct_gallery_disk.h"
#include "galleries/gallery/gallery.h"
#include "galleries/gallery/gallery_owner.h"
#include "galleries/model/gallery_names.h"
#include "platform/shell/file_operations.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/platform/shell/shell_test_support.h"
#include "tests/support/scoped_env.h"
#include "tests/support/wait_until.h"

using galleries::GalleryC;
using galleries::GalleryDescriptionC;
using galleries::GalleryFileC;
using galleries::GalleryOwnerI;
using galleries::kGalleryJournalFileName;
using galleries::kGalleryLockFileName;

namespace {

using gallery_test::FakeDownloadItemC;
using gallery_test::FlockId;
using gallery_test::GalleryPlaceC;
using gallery_test::IsFlockHeld;
using gallery_test::IsFlockWaitedFor;
using gallery_test::LiveNames;
using gallery_test::RecordingListenerC;
using test_support::ReadFile;

namespace fs = std::filesystem;

// A gallery location whose Trash lies in the test's scratch folder.
class DeletionTest : public ::testing::Test {
protected:
    GalleryPlaceC place;
    test_support::ScopedEnvC dataHome{"XDG_DATA_HOME", place.scratch.File("data")};

    std::string Trashed(const std::string& name) const {
        return place.scratch.File("data/Trash/files/" + name);
    }
};

TEST_F(DeletionTest, DeletedFilesBecomeTombstones) {
    auto gallery = place.Create("Pets");
    GalleryFileC* a = place.Store(gallery.get(), "http://h/a.jpg");
    GalleryFileC* b = place.Store(gallery.get(), "http://h/b.jpg");
    ASSERT_NE(place.Store(gallery.get(), "http://h/c.jpg"), nullptr);
    const std::string folder = place.FolderOf("Pets");

    gallery->DeleteFile(true, a);
    EXPECT_EQ(ReadFile(Trashed("a.jpg")), "http://h/a.jpg");
    gallery->DeleteFile(false, b);
    EXPECT_FALSE(fs::exists(folder + "/b.jpg"));
    EXPECT_FALSE(fs::exists(Trashed("b.jpg")));
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_EQ(a->GetName(), "?:*\".Deleted.0");
    EXPECT_EQ(b->GetAddress(), "?:*\".Deleted.1");
    EXPECT_EQ(gallery->GetFileCount(), 1);

    // A second deletion does nothing, not even a write.
    RecordingListenerC listener;
    gallery->DeleteFile(false, a);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(place.Open("Pets")->GetFileCount(), 1);

    // Neither the tombstone's name nor its address stands in the way of a new download.
    EXPECT_EQ(gallery->FindUndeletedFileByAddress("http://h/a.jpg"), nullptr);
    GalleryFileC* again = place.Store(gallery.get(), "http://h/a.jpg");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), "a.jpg");
}

TEST_F(DeletionTest, AGalleryGoesToTheTrashWhole) {
    RecordingListenerC listener;
    auto gallery = place.Create("Trip");
    ASSERT_NE(place.Store(gallery.get(), "http://h/a.jpg"), nullptr);
    listener.events.clear();
    gallery->DeleteGallery(true, true);
    EXPECT_FALSE(fs::exists(place.FolderOf("Trip")));
    EXPECT_EQ(ReadFile(Trashed("Trip/a.jpg")), "http://h/a.jpg");
    EXPECT_TRUE(gallery->IsDeleted());
    EXPECT_EQ(gallery->GetFileCount(), 0);
    EXPECT_EQ(listener.events, std::vector<std::string>{"deleted " + place.FolderOf("Trip")});
}

TEST_F(DeletionTest, DeletingForGoodLeavesUnknownFiles) {
    auto gallery = place.Create("Keep");
    ASSERT_NE(place.Store(gallery.get(), "http://h/a.jpg"), nullptr);
    auto kept = place.MakeItem("http://h/sub/b.jpg");
    ASSERT_NE(gallery->StoreFile(*kept, true), nullptr);
    const std::string folder = place.FolderOf("Keep");
    place.scratch.Write("location/Keep/gallery.txt", "old");
    place.scratch.Write("location/Keep/Thumbs.db", "t");
    place.scratch.Write("location/Keep/A.JPG", "another file of another case");
    place.scratch.Write("location/Keep/sub/mine.txt", "mine");
    fs::create_directory_symlink(place.scratch.File("elsewhere"), folder + "/link");
    place.scratch.Write("elsewhere/a.jpg", "not the gallery's");

    gallery->DeleteGallery(true, false);
    EXPECT_TRUE(gallery->IsDeleted());
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        left.push_back(entry.path().lexically_relative(folder).string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"A.JPG", "link", "sub", "sub/mine.txt"}));
    EXPECT_TRUE(fs::exists(place.scratch.File("elsewhere/a.jpg")));
}

// A gallery whose last file was deleted goes, unless another window or process stored a file
// into it meanwhile: that file and the gallery stay, whether the gallery would have gone to the
// Trash or for good.
TEST_F(DeletionTest, AGalleryLeftEmptyStaysWithWhatAnotherWriterStoredMeanwhile) {
    for (const bool recycle : {false, true}) {
        SCOPED_TRACE(recycle ? "to the Trash" : "for good");
        const std::string name = recycle ? "Bin" : "Gone";
        auto gallery = place.Create(name);
        GalleryFileC* last = place.Store(gallery.get(), "http://h/a.jpg");
        ASSERT_NE(last, nullptr);
        ASSERT_TRUE(gallery->FoldJournal());
        gallery->DeleteFile(false, last);
        ASSERT_TRUE(gallery->IsEmpty());
        auto other = place.Open(name);
        GalleryFileC* late = place.Store(other.get(), "http://h/b.jpg");
        ASSERT_NE(late, nullptr);

        gallery->DeleteGalleryLeftEmpty(recycle);
        EXPECT_FALSE(gallery->IsDeleted());
        EXPECT_EQ(gallery->GetFileCount(), 1);
        EXPECT_TRUE(fs::exists(late->GetPath()));

        // Left empty again, it goes.
        gallery->DeleteFile(false, gallery->FindFileByName(late->GetName()));
        gallery->DeleteGalleryLeftEmpty(recycle);
        EXPECT_TRUE(gallery->IsDeleted());
        EXPECT_FALSE(fs::exists(place.FolderOf(name)));
    }
}

// A store into a gallery on a thread of its own, started while the gallery is being deleted:
// Start returns once the store is done, or waits for the gallery lock.
class LateWriterC {
public:
    ~LateWriterC() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // `store` stores into `gallery`.
    void Start(const GalleryC& gallery, std::function<GalleryFileC*()> store) {
        const std::string lock = FlockId(gallery.GetFolderPath() + "/" + kGalleryLockFileName);
        thread_ = std::thread([this, store = std::move(store)] {
            stored_ = store();
            done_ = true;
        });
        EXPECT_TRUE(test_support::WaitUntil([&] { return done_ || IsFlockWaitedFor(lock); }));
    }
    // The stored file, once the store is done; none when it failed.
    GalleryFileC* Join() {
        thread_.join();
        return stored_;
    }

private:
    std::thread thread_;
    std::atomic<bool> done_{false};
    GalleryFileC* stored_ = nullptr;
};

// The disk of the process, which runs `beforeDelete` before the first file it deletes.
class InterruptedDiskC final : public galleries::DirectGalleryDiskC {
public:
    bool DeleteFile(const std::string& path) override {
        if (const std::function<void()> run = std::exchange(beforeDelete, nullptr)) {
            run();
        }
        return DirectGalleryDiskC::DeleteFile(path);
    }
    std::function<void()> beforeDelete;
};

// Deleted for good, a gallery goes with what other writers stored into it (their files stay
// neither on disk nor unlisted), and a writer that comes while it goes stores nothing: the
// deletion holds the gallery lock until the folder is gone.
TEST_F(DeletionTest, ADeletionForGoodTakesWhatOthersStoredAndHoldsTheLockToTheEnd) {
    InterruptedDiskC disk;
    GalleryC gallery(nullptr, disk);
    ASSERT_TRUE(gallery.CreateFolder(place.Location(), "Pets"));
    ASSERT_NE(place.Store(&gallery, "http://h/a.jpg"), nullptr);
    ASSERT_TRUE(gallery.FoldJournal());
    // Another window stores a file, which waits in the journal.
    auto other = place.Open("Pets");
    ASSERT_NE(place.Store(other.get(), "http://h/b.jpg"), nullptr);
    auto late = place.Open("Pets");
    ASSERT_EQ(late->GetFileCount(), 2);

    LateWriterC writer;
    disk.beforeDelete = [&] {
        writer.Start(*late, [&] { return place.Store(late.get(), "http://h/c.jpg"); });
    };
    gallery.DeleteGallery(true, false);
    EXPECT_EQ(writer.Join(), nullptr);
    EXPECT_TRUE(gallery.IsDeleted());
    EXPECT_TRUE(late->IsDeleted());
    EXPECT_FALSE(fs::exists(place.FolderOf("Pets")));
}

// A gallery location on one file system and the Trash on another: the gallery is copied into
// the Trash and then removed, and a writer comes to store once the copy is whole. The Trash gets
// the whole gallery as it stood when the deletion began, with what another writer stored before;
// the late writer's store fails: nothing is told stored and then removed with the gallery.
struct TrashProbeC {
    LateWriterC writer;
    std::function<GalleryFileC*()> store;  // the late writer's
    const GalleryC* late = nullptr;
    bool lockHeldDuringCopy = false;
    std::vector<std::string> copied;  // what the Trash got, as it was when the copy was whole
};
TrashProbeC* trashProbe = nullptr;

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DeletionTest, AGalleryGoesWholeToATrashOnAnotherFileSystemWhileAWriterWaits) {
    const shell_test::ShmScratchDirC shm;
    if (!shm.IsOnOtherFileSystemThan(place.Location())) {
        GTEST_SKIP() << "/dev/shm and the build tree's temporary folder share one file system; "
                        "a gallery cannot be moved across file systems here";
    }
    const std::string location = shm.File("location");
    // The items' bodies lie on the location's file system, as the download's do.
    int items = 0;
    const auto store = [&](GalleryC* gallery, const std::string& url) {
        FakeDownloadItemC item(url, shm.File("bodies/" + std::to_string(++items)), url);
        return gallery->StoreFile(item, false);
    };
    fs::create_directories(shm.File("bodies"));
    GalleryC gallery(nullptr);
    ASSERT_TRUE(gallery.CreateFolder(location, "Pets"));
    ASSERT_NE(store(&gallery, "http://h/a.jpg"), nullptr);
    ASSERT_TRUE(gallery.FoldJournal());
    GalleryC other(nullptr);
    ASSERT_TRUE(other.OpenFolder(location, "Pets"));
    ASSERT_NE(store(&other, "http://h/b.jpg"), nullptr);
    GalleryC late(nullptr);
    ASSERT_TRUE(late.OpenFolder(location, "Pets"));
    ASSERT_EQ(late.GetFileCount(), 2);

    TrashProbeC probe;
    probe.late = &late;
    probe.store = [&] { return store(&late, "http://h/late.jpg"); };
    trashProbe = &probe;
    platform::SetCopiedFolderHookForTesting(
        [](const std::string& source, const std::string& target) {
            trashProbe->lockHeldDuringCopy = IsFlockHeld(source + "/" + kGalleryLockFileName);
            trashProbe->copied = EntriesOf(target);
            trashProbe->writer.Start(*trashProbe->late, trashProbe->store);
        });
    gallery.DeleteGallery(true, true);
    platform::SetCopiedFolderHookForTesting(nullptr);
    trashProbe = nullptr;

    EXPECT_TRUE(probe.lockHeldDuringCopy);
    EXPECT_EQ(probe.writer.Join(), nullptr);
    EXPECT_TRUE(late.IsDeleted());
    // Nothing is left in the location, nor beside the gallery's place.
    EXPECT_EQ(EntriesOf(location), std::vector<std::string>{});
    const std::vector<std::string> whole = {kGalleryJournalFileName, kGalleryLockFileName,
                                            "Pets.xml", "a.jpg", "b.jpg"};
    EXPECT_EQ(probe.copied, whole);
    EXPECT_EQ(EntriesOf(Trashed("Pets")), whole);
    EXPECT_EQ(ReadFile(Trashed("Pets/b.jpg")), "http://h/b.jpg");
}

TEST_F(DeletionTest, ForgettingAGalleryTouchesNothing) {
    auto gallery = place.Create("Vanish");
    ASSERT_NE(place.Store(gallery.get(), "http://h/a.jpg"), nullptr);
    gallery->DeleteGallery(false, true);
    EXPECT_TRUE(gallery->IsDeleted());
    EXPECT_EQ(gallery->GetFileCount(), 0);
    EXPECT_TRUE(fs::exists(place.FolderOf("Vanish") + "/a.jpg"));
    EXPECT_FALSE(fs::exists(place.scratch.File("data/Trash")));

    // A gallery read from a document has no folder: nothing on disk is looked at.
    GalleryC shown(nullptr);
    shown.SetName("Vanish");
    shown.DeleteGallery(true, false);
    EXPECT_TRUE(shown.IsDeleted());
    EXPECT_TRUE(fs::exists(place.FolderOf("Vanish") + "/a.jpg"));
}

TEST(RenumberTest, NumberInName) {
    const std::pair<const char*, int> cases[] = {
        {"pic07.jpg", 7}, {"img(3).jpg", 3}, {"12.jpg", 12}, {"5.jpg", -1},   {"photo.jpg", -1},
        {"x5y.jpg", 5},   {".jpg", -1},      {"noext", -1},  {"a1.b2.png", 2}};
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(GalleryC::NumberInName(name), number) << name;
    }
}

TEST_F(DeletionTest, RenumberingLeavesTombstonesOut) {
    auto gallery = place.Create("Trip");
    for (const char* url : {"http://h/b.jpg", "http://h/a7.gif", "http://h/c12.png",
                            "http://h/d.jpg", "http://h/e3.jpg"}) {
        ASSERT_NE(place.Store(gallery.get(), url), nullptr);
    }
    gallery->DeleteFile(false, gallery->FindFileByName("d.jpg"));
    gallery->DeleteFile(false, gallery->FindFileByName("e3.jpg"));
    EXPECT_TRUE(gallery->RenumberFiles("Trip2.jpg"));
    EXPECT_EQ(LiveNames(gallery.get()),
              (std::vector<std::string>{"Trip01.gif", "Trip02.png", "Trip03.jpg"}));
    const std::string folder = place.FolderOf("Trip");
    EXPECT_EQ(ReadFile(folder + "/Trip01.gif"), "http://h/a7.gif");
    EXPECT_EQ(ReadFile(folder + "/Trip03.jpg"), "http://h/b.jpg");
    EXPECT_EQ(gallery->GetFileCount(), 3);
    auto reopened = place.Open("Trip");
    EXPECT_EQ(LiveNames(reopened.get()), LiveNames(gallery.get()));
}

// The limit of 999 entries and the choice of two or three digits count every entry of the
// gallery, its tombstones too; the tombstones themselves are not renamed.
TEST_F(DeletionTest, RenumberingCountsTombstonesForItsLimitAndItsDigits) {
    // A gallery of `count` files p1.jpg, p2.jpg, ... made on disk, one of them then deleted.
    const auto makeWithOneDeleted = [this](const std::string& name, int count) {
        std::string entries;
        for (int i = 1; i <= count; ++i) {
            const std::string file = "p" + std::to_string(i) + ".jpg";
            place.scratch.Write("location/" + name + "/" + file, file);
            entries += "<file name=\"" + file + "\">\r\n<address>http://h/" + file +
                       "</address>\r\n</file>\r\n";
        }
        place.scratch.Write("location/" + name + "/" + name + ".xml",
                            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                            "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\"" +
                                name +
                                "\" type=\"gallery\">\r\n<download startpage=\"http://h/\">\r\n" +
                                entries + "</download>\r\n</gallery>\r\n");
        auto gallery = place.Open(name);
        EXPECT_EQ(gallery->GetFileCount(), count);  // loads it
        gallery->DeleteFile(false, gallery->FindFileByName("p1.jpg"));
        EXPECT_EQ(gallery->GetFileCount(), count - 1);
        return gallery;
    };

    // 99 files and a tombstone: a hundred entries, numbered with three digits.
    auto hundred = makeWithOneDeleted("Hundred", 100);
    EXPECT_TRUE(hundred->RenumberFiles("n"));
    const std::vector<std::string> names = LiveNames(hundred.get());
    ASSERT_EQ(names.size(), 99u);
    EXPECT_EQ(names.front(), "n001.jpg");
    EXPECT_EQ(names.back(), "n099.jpg");
    EXPECT_EQ(ReadFile(place.FolderOf("Hundred") + "/n001.jpg"), "p2.jpg");

    // 999 files and a tombstone: a thousand entries, refused with nothing renamed.
    auto thousand = makeWithOneDeleted("Thousand", 1000);
    EXPECT_FALSE(thousand->RenumberFiles("n"));
    EXPECT_NE(thousand->FindFileByName("p1000.jpg"), nullptr);
    EXPECT_TRUE(fs::exists(place.FolderOf("Thousand") + "/p2.jpg"));
    EXPECT_FALSE(fs::exists(place.FolderOf("Thousand") + "/n001.jpg"));
}

TEST_F(DeletionTest, RenumberingNeverMovesOntoANameStillHeld) {
    auto gallery = place.Create("Shift");
    for (const char* url : {"http://h/p00.jpg", "http://h/p01.jpg", "http://h/p02.jpg"}) {
        ASSERT_NE(place.Store(gallery.get(), url), nullptr);
    }
    EXPECT_TRUE(gallery->RenumberFiles("p"));
    const std::string folder = place.FolderOf("Shift");
    EXPECT_EQ(ReadFile(folder + "/p01.jpg"), "http://h/p00.jpg");
    EXPECT_EQ(ReadFile(folder + "/p02.jpg"), "http://h/p01.jpg");
    EXPECT_EQ(ReadFile(folder + "/p03.jpg"), "http://h/p02.jpg");
    EXPECT_FALSE(fs::exists(folder + "/p00.jpg"));
    EXPECT_EQ(LiveNames(gallery.get()).size(), 3u);

    // A file the gallery does not know holds a target: that file keeps its name.
    place.scratch.Write("location/Shift/q02.jpg", "unknown");
    EXPECT_FALSE(gallery->RenumberFiles("q"));
    EXPECT_EQ(ReadFile(folder + "/q02.jpg"), "unknown");
    EXPECT_EQ(LiveNames(gallery.get()),
              (std::vector<std::string>{"p02.jpg", "q01.jpg", "q03.jpg"}));
    EXPECT_EQ(ReadFile(folder + "/p02.jpg"), "http://h/p01.jpg");
}

TEST_F(DeletionTest, RenamingAFileChecksTheSetAndTheName) {
    auto gallery = place.Create("Names");
    GalleryFileC* a = place.Store(gallery.get(), "http://h/a.jpg");
    ASSERT_NE(place.Store(gallery.get(), "http://h/b.jpg"), nullptr);
    const std::string folder = place.FolderOf("Names");
    fs::remove(folder + "/b.jpg");
    EXPECT_FALSE(gallery->RenameFile(a, "B.JPG"));  // b.jpg is still the gallery's
    for (const char* bad : {"../a.jpg", "sub/a.jpg", "", "c:a.jpg"}) {
        EXPECT_FALSE(gallery->RenameFile(a, bad)) << bad;
    }
    EXPECT_TRUE(gallery->RenameFile(a, "A.jpg"));
    EXPECT_EQ(a->GetName(), "A.jpg");
    EXPECT_EQ(gallery->FindFileByName("a.JPG"), a);
    EXPECT_TRUE(fs::exists(folder + "/A.jpg"));
    EXPECT_NE(ReadFile(folder + "/Names.xml").find("<file name=\"A.jpg\">"), std::string::npos);
}

class RenamingOwnerC final : public GalleryOwnerI {
public:
    const char* GetBrokerPolicyName() const override { return nullptr; }
    bool RenameGallery(GalleryC* gallery, const std::string& newName) override {
        renamed.push_back(newName);
        return gallery->RenameFolder(newName);
    }
    platform::ReentrantMutexC& GetMutex() override { return mutex; }
    std::vector<std::string> renamed;
    platform::ReentrantMutexC mutex;
};

TEST_F(DeletionTest, RenamingAGalleryMovesItsFolderAndDescription) {
    RecordingListenerC listener;
    RenamingOwnerC owner;
    GalleryC gallery(&owner);
    ASSERT_TRUE(gallery.CreateFolder(place.Location(), "Old"));
    ASSERT_NE(place.Store(&gallery, "http://h/a.jpg"), nullptr);
    listener.events.clear();

    GalleryDescriptionC description = gallery.GetDescription();
    description.name = "New";
    description.category = "moved";
    EXPECT_TRUE(gallery.SetDescription(description, true));
    EXPECT_EQ(owner.renamed, std::vector<std::string>{"New"});
    EXPECT_EQ(gallery.GetDescriptionFilePath(), place.FolderOf("New") + "/New.xml");
    EXPECT_FALSE(fs::exists(place.FolderOf("Old")));
    EXPECT_NE(ReadFile(place.FolderOf("New") + "/New.xml").find("<category>moved</category>"),
              std::string::npos);
    EXPECT_EQ(listener.events.front(),
              "renamed " + place.FolderOf("Old") + " " + place.FolderOf("New"));

    EXPECT_TRUE(gallery.RenameFolder("New"));
    fs::create_directories(place.FolderOf("Taken"));
    for (const char* bad : {"Taken", "", ".", "..", "a/b"}) {
        EXPECT_FALSE(gallery.RenameFolder(bad)) << bad;
        EXPECT_EQ(gallery.GetName(), "New");
    }
    description.name = "Taken";
    description.category = "unchanged";
    EXPECT_FALSE(gallery.SetDescription(description, true));
    EXPECT_EQ(gallery.GetDescription().category, "moved");
}

TEST_F(DeletionTest, AFailedDescriptionMoveKeepsTheFileName) {
    auto gallery = place.Create("Old");
    ASSERT_NE(place.Store(gallery.get(), "http://h/a.jpg"), nullptr);
    place.scratch.Write("location/Old/New.xml", "in the way");
    EXPECT_FALSE(gallery->RenameFolder("New"));
    EXPECT_EQ(gallery->GetName(), "New");
    EXPECT_EQ(gallery->GetDescriptionFilePath(), place.FolderOf("New") + "/Old.xml");
    EXPECT_TRUE(fs::exists(gallery->GetDescriptionFilePath()));
    ASSERT_NE(place.Store(gallery.get(), "http://h/b.jpg"), nullptr);
    ASSERT_TRUE(gallery->FoldJournal());
    EXPECT_EQ(ReadFile(place.FolderOf("New") + "/New.xml"), "in the way");
    EXPECT_NE(ReadFile(gallery->GetDescriptionFilePath()).find("b.jpg"), std::string::npos);
}

}  // namespace
