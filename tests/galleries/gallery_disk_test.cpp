// What a gallery does when a change on disk fails, as on a full disk, or when the process ends
// in the middle of a change, as a killed one does: every change goes through the gallery's disk,
// and a test disk fails or ends any of them (faulty_gallery_disk.h).
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "galleries/gallery/gallery.h"
#include "galleries/model/gallery_names.h"
#include "platform/shell/file_copy.h"
#include "tests/galleries/faulty_gallery_disk.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/support/dead_process.h"
#include "tests/support/scoped_env.h"

using galleries::GalleryC;
using galleries::GalleryDescriptionC;
using galleries::GalleryFileC;
using galleries::GdfType;
using galleries::kGalleryJournalFileName;

namespace {

namespace fs = std::filesystem;
using gallery_test::FaultyGalleryDiskC;
using gallery_test::GalleryPlaceC;
using gallery_test::LiveNames;
using test_support::ReadFile;
using Names = std::vector<std::string>;

// Every entry under `root`, by its path relative to it: a file's bytes, "<folder>" for a folder.
std::map<std::string, std::string> TreeOf(const std::string& root) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        tree[entry.path().lexically_relative(root).string()] =
            entry.is_directory() ? "<folder>" : ReadFile(entry.path().string());
    }
    return tree;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class GalleryFullDiskTest : public testing::Test {
protected:
    void SetUp() override {
        gallery = std::make_unique<GalleryC>(nullptr, disk);
        ASSERT_TRUE(gallery->CreateFolder(place.Location(), "G"));
    }
    std::string Folder() const { return place.FolderOf("G"); }
    std::string Journal() const { return Folder() + "/" + kGalleryJournalFileName; }
    std::string Description() const { return ReadFile(Folder() + "/G.xml"); }

    GalleryPlaceC place;
    FaultyGalleryDiskC disk;
    std::unique_ptr<GalleryC> gallery;
};

TEST_F(GalleryFullDiskTest, AJournalTheDiskCannotTakeSendsTheFileStraightIntoTheDescription) {
    disk.FailNextStep(ENOSPC);
    ASSERT_NE(place.Store(gallery.get(), "http://h/a.jpg"), nullptr);
    EXPECT_EQ(disk.GetSteps().at(disk.GetSteps().size() - 2), "AppendToFile " + Journal());
    EXPECT_FALSE(fs::exists(Journal()));
    EXPECT_TRUE(Holds(Description(), "<file name=\"a.jpg\">"));
    EXPECT_EQ(LiveNames(place.Open("G").get()), Names{"a.jpg"});
}

TEST_F(GalleryFullDiskTest, ADescriptionFileTheDiskCannotTakeKeepsItsChangesForTheNextWrite) {
    ASSERT_NE(place.Store(gallery.get(), "http://h/a.jpg"), nullptr);
    ASSERT_NE(place.Store(gallery.get(), "http://h/b.jpg"), nullptr);
    const std::string before = Description();
    disk.FailNextStep(ENOSPC);
    EXPECT_FALSE(gallery->FoldJournal());
    EXPECT_EQ(disk.GetSteps().back(), "WriteFile " + Folder() + "/G.xml");
    // The old file stands whole, and the journal still lists what it lacks.
    EXPECT_EQ(Description(), before);
    EXPECT_TRUE(fs::exists(Journal()));
    EXPECT_EQ(LiveNames(place.Open("G").get()), (Names{"a.jpg", "b.jpg"}));

    ASSERT_TRUE(gallery->FoldJournal());
    EXPECT_FALSE(fs::exists(Journal()));
    EXPECT_TRUE(Holds(Description(), "<file name=\"b.jpg\">"));
}

TEST_F(GalleryFullDiskTest, AFileRenameTheDiskCannotTakeLeavesTheFileAsItWas) {
    GalleryFileC* file = place.Store(gallery.get(), "http://h/a.jpg");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(gallery->FoldJournal());
    disk.FailNextStep(ENOSPC);
    EXPECT_FALSE(gallery->RenameFile(file, "b"));
    EXPECT_EQ(file->GetName(), "a.jpg");
    EXPECT_EQ(ReadFile(Folder() + "/a.jpg"), "http://h/a.jpg");
    EXPECT_EQ(LiveNames(place.Open("G").get()), Names{"a.jpg"});
}

// Every change that a gallery makes on disk goes through its disk: with one that refuses them
// all, renaming, renumbering, deleting, writing and sweeping leave every file as it was.
TEST(GalleryDiskTest, AGalleryWhoseDiskRefusesEveryChangeLeavesEveryFileAsItWas) {
    GalleryPlaceC place;
    test_support::ScopedEnvC dataHome{"XDG_DATA_HOME", place.scratch.File("data")};
    {
        auto made = place.Create("G");
        for (const char* address : {"http://h/a.jpg", "http://h/b.jpg", "http://h/c.jpg"}) {
            ASSERT_NE(place.Store(made.get(), address), nullptr) << address;
        }
        ASSERT_TRUE(made->FoldJournal());
        ASSERT_NE(place.Store(made.get(), "http://h/d.jpg"), nullptr);  // waits in the journal
    }
    // What a killed process left behind, which a load sweeps away.
    const pid_t gone = test_support::DeadProcessId();
    ASSERT_GT(gone, 0);
    place.scratch.Write(
        "location/G/" + std::string(platform::kCopyBesidePrefix) + std::to_string(gone) + "-abc123",
        "half a copy");
    fs::create_directories(place.scratch.File("exports"));
    const auto before = TreeOf(place.Location());

    FaultyGalleryDiskC disk;
    disk.FailSteps(1, EACCES, 1000);
    GalleryC gallery(nullptr, disk);
    ASSERT_TRUE(gallery.OpenFolder(place.Location(), "G"));
    ASSERT_EQ(gallery.GetFileCount(), 4);
    EXPECT_FALSE(gallery.RenameFile(gallery.FindFileByName("a.jpg"), "x"));
    gallery.RenumberFiles("n");
    gallery.DeleteFile(false, gallery.FindFileByName("b.jpg"));
    gallery.DeleteFile(true, gallery.FindFileByName("c.jpg"));
    GalleryDescriptionC description = gallery.GetDescription();
    description.name = "H";
    EXPECT_FALSE(gallery.SetDescription(description, true));
    EXPECT_FALSE(gallery.Save({}, GdfType::kGallery));
    EXPECT_FALSE(gallery.SaveFileList(place.scratch.File("exports/list.xml")));
    gallery.DeleteGallery(true, false);
    EXPECT_FALSE(disk.GetSteps().empty());

    EXPECT_EQ(TreeOf(place.Location()), before);
    EXPECT_TRUE(fs::is_empty(place.scratch.File("exports")));
    EXPECT_FALSE(fs::exists(place.scratch.File("data")));
}

// A process that ends at any step of storing files and folding its journal: every file that
// was moved into the gallery folder is listed afterwards, with what its entry says, and nothing
// else; the next write of the description file takes them all.
TEST(GalleryKillTest, EveryFileMovedInBeforeTheProcessEndsIsListedAfterwards) {
    constexpr int kFiles = 7;
    constexpr int kMostSteps = 100;
    bool ranToTheEnd = false;
    for (int stop = 1; !ranToTheEnd; ++stop) {
        ASSERT_LT(stop, kMostSteps);
        SCOPED_TRACE("ended at step " + std::to_string(stop));
        GalleryPlaceC place;
        place.Create("Killed");
        FaultyGalleryDiskC disk;
        disk.StopAt(stop);
        Names moved;
        try {
            GalleryC gallery(nullptr, disk);
            ASSERT_TRUE(gallery.OpenFolder(place.Location(), "Killed"));
            gallery.SetJournalLimits({.maxFiles = 3, .maxMilliseconds = 1000000});
            for (int i = 0; i < kFiles; ++i) {
                const std::string id = std::to_string(i);
                auto item = place.MakeItem("http://r/" + id + ".jpg", "body " + id);
                item->referer = "http://page/" + id;
                item->afterSave = [&moved, id] { moved.push_back(id); };
                ASSERT_NE(gallery.StoreFile(*item, false), nullptr) << id;
            }
            ASSERT_TRUE(gallery.FoldJournal());
            ranToTheEnd = true;
        } catch (const FaultyGalleryDiskC::StoppedC&) {
        }
        EXPECT_EQ(disk.IsStopped(), !ranToTheEnd);

        auto gallery = place.Open("Killed");
        EXPECT_EQ(gallery->GetFileCount(), static_cast<int>(moved.size()));
        for (const std::string& id : moved) {
            const GalleryFileC* file =
                gallery->FindUndeletedFileByAddress("http://r/" + id + ".jpg");
            ASSERT_NE(file, nullptr) << id;
            EXPECT_EQ(file->GetReferer(), "http://page/" + id);
            EXPECT_EQ(ReadFile(file->GetPath()), "body " + id);
        }
        ASSERT_TRUE(gallery->Save({}, GdfType::kGallery));
        EXPECT_FALSE(fs::exists(place.FolderOf("Killed") + "/" + kGalleryJournalFileName));
        auto reloaded = place.Open("Killed");
        EXPECT_EQ(reloaded->GetFileCount(), static_cast<int>(moved.size()));
        for (const std::string& id : moved) {
            EXPECT_NE(reloaded->FindUndeletedFileByAddress("http://r/" + id + ".jpg"), nullptr)
                << id;
        }
    }
}

}  // namespace
