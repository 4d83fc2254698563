// The slideshow navigator: scopes, dry runs, following a download, deleting,
// going to files and galleries, and the temporary gallery.
#include "galleries/view/slide_navigator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "galleries/gallery/gallery.h"
#include "galleries/store/gallery_store.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/support/scoped_env.h"

using galleries::CreateGalleryStore;
using galleries::CreateSlideNavigator;
using galleries::GalleryC;
using galleries::GalleryFileC;
using galleries::GalleryStoreC;
using galleries::GalleryStoreI;
using galleries::NavigatorScope;
using galleries::NavigatorState;
using galleries::SlideNavigatorC;

namespace {

using gallery_test::GalleryPlaceC;

namespace fs = std::filesystem;

class SlideNavigatorTest : public ::testing::Test {
protected:
    SlideNavigatorTest() {
        EXPECT_TRUE(store->SetRootFolder(place.Location()));
        EXPECT_TRUE(nav->SetStore(store.get()));
    }

    GalleryStoreC* Store() { return static_cast<GalleryStoreC*>(store.get()); }

    // A gallery of the store with files of these names (addresses "http://h/<gallery>/<name>").
    GalleryC* Make(const std::string& name, const std::vector<std::string>& files) {
        GalleryC* gallery = store->GetGalleryByName(name, false);
        EXPECT_NE(gallery, nullptr) << name;
        for (const std::string& file : files) {
            EXPECT_NE(Add(gallery, file), nullptr) << file;
        }
        return gallery;
    }
    GalleryFileC* Add(GalleryC* gallery, const std::string& file) {
        auto item = place.MakeItem("http://h/" + gallery->GetName() + "/" + file);
        return gallery->StoreFile(*item, false);
    }
    // Stores a file into the gallery as a running download does: it goes on the queue.
    GalleryFileC* Download(GalleryC* gallery, const std::string& file) {
        store->SetCurrentGallery(gallery);
        auto item = place.MakeItem("http://h/" + gallery->GetName() + "/" + file);
        GalleryFileC* stored = Store()->GetListener().StoreAndQueue(*item);
        store->ClearCurrentGallery();
        return stored;
    }
    GalleryFileC* File(GalleryC* gallery, const std::string& name) {
        return gallery->FindFileByName(name);
    }
    // "gallery/file" of the current file, or "none".
    std::string Where() {
        GalleryFileC* file = nav->GetFile();
        return file == nullptr ? "none" : file->GetGallery()->GetName() + "/" + file->GetName();
    }

    GalleryPlaceC place;
    test_support::ScopedEnvC dataHome{"XDG_DATA_HOME", place.scratch.File("data")};
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
    std::unique_ptr<SlideNavigatorC> nav = CreateSlideNavigator();
};

TEST_F(SlideNavigatorTest, StartsEmpty) {
    auto fresh = CreateSlideNavigator();
    EXPECT_EQ(fresh->GetGallery(), nullptr);
    EXPECT_EQ(fresh->GetFile(), nullptr);
    EXPECT_EQ(fresh->GetScope(), NavigatorScope::kStop);
    EXPECT_EQ(fresh->GetState(), NavigatorState::kNormal);
    EXPECT_EQ(fresh->GetTemporaryGallery(), nullptr);
    int32_t index = -1;
    int32_t count = -1;
    fresh->GetPosition(&index, &count);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(count, 0);
    // Without a store nothing moves.
    EXPECT_FALSE(fresh->Next(false));
    EXPECT_FALSE(fresh->NextGallery(false));
    EXPECT_FALSE(fresh->DeleteFile(false, false));
    EXPECT_FALSE(fresh->GoToGallery("x/y"));
}

TEST_F(SlideNavigatorTest, ScopeZeroStopsAtTheEndOfTheGallery) {
    GalleryC* a = Make("a", {"1.jpg", "2.jpg"});
    Make("b", {"1.jpg"});
    nav->SetGallery(a);
    EXPECT_EQ(nav->GetGallery(), a);
    EXPECT_EQ(nav->GetFile(), nullptr);
    EXPECT_TRUE(nav->Next(true));
    EXPECT_EQ(Where(), "none");  // dry moves nothing
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "a/1.jpg");
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "a/2.jpg");
    EXPECT_FALSE(nav->Next(true));
    EXPECT_FALSE(nav->Next(false));
    EXPECT_EQ(Where(), "a/2.jpg");
    EXPECT_TRUE(nav->Previous(false));
    EXPECT_EQ(Where(), "a/1.jpg");
    EXPECT_FALSE(nav->Previous(false));
    EXPECT_FALSE(nav->PreviousGallery(false));
    EXPECT_EQ(Where(), "a/1.jpg");
}

TEST_F(SlideNavigatorTest, ScopeOneWrapsInsideTheGallery) {
    GalleryC* a = Make("a", {"1.jpg", "2.jpg", "3.jpg"});
    Make("b", {"1.jpg"});
    nav->SetScope(NavigatorScope::kWrapGallery);
    nav->SetFile(File(a, "3.jpg"));
    EXPECT_TRUE(nav->Next(true));
    EXPECT_EQ(Where(), "a/3.jpg");
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "a/1.jpg");
    EXPECT_TRUE(nav->Previous(false));
    EXPECT_EQ(Where(), "a/3.jpg");
    // Galleries do not wrap in scope 1.
    nav->SetFile(File(a, "1.jpg"));
    EXPECT_TRUE(nav->NextGallery(false));
    EXPECT_EQ(Where(), "b/1.jpg");
    EXPECT_FALSE(nav->NextGallery(false));
}

TEST_F(SlideNavigatorTest, ScopeTwoGoesOnWithTheNextGallery) {
    GalleryC* a = Make("a", {"1.jpg", "2.jpg"});
    Make("b-empty", {});
    GalleryC* c = Make("c", {"1.jpg", "2.jpg"});
    nav->SetScope(NavigatorScope::kNextGallery);
    nav->SetFile(File(a, "2.jpg"));
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "c/1.jpg");
    // Previous at the first file lands on the first (not the last) file of the previous one.
    EXPECT_TRUE(nav->Previous(false));
    EXPECT_EQ(Where(), "a/1.jpg");
    EXPECT_FALSE(nav->Previous(false));  // before the first gallery: stop
    nav->SetFile(File(c, "2.jpg"));
    EXPECT_FALSE(nav->Next(false));  // after the last gallery, in state 1: stop
    EXPECT_EQ(Where(), "c/2.jpg");
}

// b's description file turns unreadable and a forced reload finds it so: b is neither empty
// nor deleted, only unavailable.
TEST_F(SlideNavigatorTest, AGalleryWhoseForcedReloadFailsIsSteppedOver) {
    GalleryC* a = Make("a", {"1.jpg"});
    GalleryC* b = Make("b", {"1.jpg", "2.jpg"});
    Make("c", {"1.jpg"});
    GalleryFileC* ofB = File(b, "1.jpg");
    std::ofstream(place.FolderOf("b") + "/b.xml") << "<gallery";
    store->RefreshAll(true);
    nav->SetScope(NavigatorScope::kNextGallery);
    nav->SetFile(File(a, "1.jpg"));
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "c/1.jpg");
    EXPECT_TRUE(nav->PreviousGallery(false));
    EXPECT_EQ(Where(), "a/1.jpg");

    // Deleting a file of it deletes nothing, and above all not the gallery.
    nav->SetFile(ofB);
    EXPECT_FALSE(nav->DeleteFile(false, false));
    EXPECT_FALSE(b->IsDeleted());
    EXPECT_TRUE(fs::exists(place.FolderOf("b") + "/1.jpg"));
    EXPECT_TRUE(fs::exists(place.FolderOf("b") + "/2.jpg"));
}

TEST_F(SlideNavigatorTest, ScopeThreeWrapsAroundTheStore) {
    GalleryC* a = Make("a", {"1.jpg", "2.jpg"});
    GalleryC* b = Make("b", {"1.jpg", "2.jpg"});
    nav->SetScope(NavigatorScope::kWrapStore);
    nav->SetFile(File(b, "2.jpg"));
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "a/1.jpg");
    EXPECT_TRUE(nav->Previous(false));
    EXPECT_EQ(Where(), "b/1.jpg");
    EXPECT_TRUE(nav->PreviousGallery(false));
    EXPECT_EQ(Where(), "a/1.jpg");
    EXPECT_TRUE(nav->PreviousGallery(false));
    EXPECT_EQ(Where(), "b/1.jpg");
    static_cast<void>(a);
}

TEST_F(SlideNavigatorTest, ScopeThreeWithOneGalleryReturnsToItsFirstFile) {
    GalleryC* a = Make("a", {"1.jpg", "2.jpg"});
    nav->SetScope(NavigatorScope::kWrapStore);
    nav->SetFile(File(a, "2.jpg"));
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "a/1.jpg");
}

TEST_F(SlideNavigatorTest, GalleryStepsStartFromTheCurrentGalleryWithoutAFile) {
    Make("a", {"1.jpg"});
    GalleryC* b = Make("b", {"1.jpg"});
    Make("c", {"1.jpg"});
    // b has files and is loaded; with no current file the walk starts from b, not before a.
    nav->SetGallery(b);
    EXPECT_TRUE(nav->NextGallery(true));
    EXPECT_TRUE(nav->NextGallery(false));
    EXPECT_EQ(Where(), "c/1.jpg");
    nav->SetGallery(b);
    EXPECT_TRUE(nav->PreviousGallery(false));
    EXPECT_EQ(Where(), "a/1.jpg");
    // The same with a gallery whose contents are not loaded yet.
    auto other = CreateGalleryStore(nullptr);
    ASSERT_TRUE(other->SetRootFolder(place.Location()));
    auto second = CreateSlideNavigator();
    second->SetStore(other.get());
    GalleryC* unloaded = other->FindGallery("b");
    ASSERT_NE(unloaded, nullptr);
    EXPECT_FALSE(unloaded->IsEmpty());  // "not empty" only because it is not loaded
    second->SetGallery(unloaded);
    EXPECT_TRUE(second->NextGallery(false));
    EXPECT_EQ(second->GetFile()->GetGallery()->GetName(), "c");
    // Without any current gallery the walk starts before the first one.
    auto third = CreateSlideNavigator();
    third->SetStore(store.get());
    EXPECT_TRUE(third->NextGallery(false));
    EXPECT_EQ(third->GetFile()->GetGallery()->GetName(), "a");
}

TEST_F(SlideNavigatorTest, NextReloadsTheGalleryUnlessDry) {
    GalleryC* a = Make("a", {"1.jpg", "2.jpg"});
    nav->SetFile(File(a, "2.jpg"));
    {
        auto window = place.Open("a");
        auto item = place.MakeItem("http://h/a/3.jpg");
        ASSERT_NE(window->StoreFile(*item, false), nullptr);
    }
    EXPECT_FALSE(nav->Next(true));
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "a/3.jpg");
}

TEST_F(SlideNavigatorTest, GetPosition) {
    GalleryC* a = Make("a", {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"});
    Store()->DeleteFile(false, File(a, "2.jpg"));
    nav->SetFile(File(a, "4.jpg"));
    int32_t index = 0;
    int32_t count = 0;
    nav->GetPosition(&index, &count);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(count, 5);
    nav->SetGallery(a);
    nav->GetPosition(&index, &count);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(count, 0);
}

TEST_F(SlideNavigatorTest, DeleteFileMovesOnAndGivesTheResultOnDisk) {
    GalleryC* a = Make("a", {"1.jpg", "2.jpg", "3.jpg"});
    nav->SetFile(File(a, "2.jpg"));
    const std::string second = File(a, "2.jpg")->GetPath();
    EXPECT_TRUE(nav->DeleteFile(false, true));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_TRUE(nav->DeleteFile(false, false));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(Where(), "a/3.jpg");
    // At the last file the previous one becomes current.
    EXPECT_TRUE(nav->DeleteFile(true, false));
    EXPECT_EQ(Where(), "a/1.jpg");
    // A file that cannot be deleted on disk: false, and the navigator still moves on.
    GalleryFileC* extra = Add(a, "4.jpg");
    ASSERT_NE(extra, nullptr);
    const std::string first = File(a, "1.jpg")->GetPath();
    fs::remove(first);
    fs::create_directories(first + "/blocked");
    EXPECT_FALSE(nav->DeleteFile(false, false));
    EXPECT_EQ(Where(), "a/4.jpg");
    // The only file left: the gallery goes with it and no file is current.
    EXPECT_TRUE(nav->DeleteFile(false, false));
    EXPECT_EQ(nav->GetFile(), nullptr);
    EXPECT_EQ(nav->GetGallery(), nullptr);
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_FALSE(nav->DeleteFile(false, true));
    EXPECT_FALSE(nav->DeleteFile(false, false));
}

TEST_F(SlideNavigatorTest, DeletingTheOnlyFileDeletesTheGalleryFolder) {
    GalleryC* a = Make("a", {"1.jpg"});
    nav->SetFile(File(a, "1.jpg"));
    EXPECT_TRUE(nav->DeleteFile(false, false));
    EXPECT_FALSE(fs::exists(place.FolderOf("a")));
    EXPECT_EQ(nav->GetFile(), nullptr);
    EXPECT_EQ(store->FindGallery("a.Deleted.0"), a);
}

TEST_F(SlideNavigatorTest, DeleteGalleryMovesToTheNextGallery) {
    Make("a", {"1.jpg"});
    GalleryC* b = Make("b", {"1.jpg", "2.jpg"});
    GalleryC* c = Make("c", {"1.jpg"});
    nav->SetFile(File(b, "2.jpg"));
    EXPECT_TRUE(nav->DeleteGallery(true, true));
    EXPECT_FALSE(b->IsDeleted());
    EXPECT_TRUE(nav->DeleteGallery(true, false));
    EXPECT_TRUE(b->IsDeleted());
    EXPECT_TRUE(fs::exists(place.scratch.File("data/Trash/files/b")));
    EXPECT_EQ(Where(), "c/1.jpg");
    // The last gallery: no wrap, nothing current afterwards, still true.
    EXPECT_TRUE(nav->DeleteGallery(false, false));
    EXPECT_TRUE(c->IsDeleted());
    EXPECT_EQ(nav->GetGallery(), nullptr);
    EXPECT_EQ(nav->GetFile(), nullptr);
    EXPECT_FALSE(nav->DeleteGallery(false, true));
    EXPECT_FALSE(nav->DeleteGallery(false, false));
}

TEST_F(SlideNavigatorTest, DeleteGalleryStartsFromTheCurrentGalleryWithoutAFile) {
    Make("a", {"1.jpg"});
    GalleryC* b = Make("b", {"1.jpg"});
    Make("c", {"1.jpg"});
    nav->SetGallery(b);
    EXPECT_TRUE(nav->DeleteGallery(false, false));
    EXPECT_EQ(Where(), "c/1.jpg");
}

TEST_F(SlideNavigatorTest, DeleteGalleryGivesTheResultOnDisk) {
    GalleryC* a = Make("a", {"1.jpg"});
    Make("b", {"1.jpg"});
    place.scratch.Write("location/a/unknown.bin", "x");
    nav->SetGallery(a);
    EXPECT_FALSE(nav->DeleteGallery(false, false));  // the folder stays for the unknown file
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_EQ(Where(), "b/1.jpg");
}

TEST_F(SlideNavigatorTest, FollowingADownloadTakesTheStoredFiles) {
    GalleryC* a = Make("a", {"1.jpg"});
    GalleryC* b = Make("b", {"1.jpg"});
    nav->SetState(NavigatorState::kFollowing);
    nav->SetGallery(b);
    EXPECT_FALSE(nav->Next(true));
    ASSERT_NE(Download(b, "2.jpg"), nullptr);
    ASSERT_NE(Download(b, "3.jpg"), nullptr);
    EXPECT_TRUE(nav->Next(true));
    EXPECT_TRUE(nav->Next(true));
    EXPECT_EQ(Where(), "none");
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "b/2.jpg");
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "b/3.jpg");
    EXPECT_FALSE(nav->Next(false));

    // The user stepped to another gallery: the download's files are dropped, in both forms.
    ASSERT_NE(Download(b, "4.jpg"), nullptr);
    ASSERT_NE(Download(b, "5.jpg"), nullptr);
    nav->SetFile(File(a, "1.jpg"));
    EXPECT_FALSE(nav->Next(true));
    EXPECT_EQ(store->GetDownloadTarget()->PopStoredFile(true), nullptr);
    ASSERT_NE(Download(b, "6.jpg"), nullptr);
    EXPECT_FALSE(nav->Next(false));
    EXPECT_EQ(Where(), "a/1.jpg");
    EXPECT_EQ(store->GetDownloadTarget()->PopStoredFile(true), nullptr);

    // A qualifying file behind others: the dry form drops the others and keeps it at the head.
    ASSERT_NE(Download(b, "7.jpg"), nullptr);
    ASSERT_NE(Download(a, "2.jpg"), nullptr);
    EXPECT_TRUE(nav->TakeStoredFile(true));
    EXPECT_EQ(store->GetDownloadTarget()->PopStoredFile(true), File(a, "2.jpg"));
    EXPECT_TRUE(nav->TakeStoredFile(false));
    EXPECT_EQ(Where(), "a/2.jpg");
}

TEST_F(SlideNavigatorTest, ScopeTwoAtTheEndOfTheStoreFollowsTheDownload) {
    GalleryC* a = Make("a", {"1.jpg"});
    GalleryC* b = Make("b", {"1.jpg"});
    nav->SetScope(NavigatorScope::kNextGallery);
    nav->SetFile(File(b, "1.jpg"));
    ASSERT_NE(Download(a, "2.jpg"), nullptr);
    // State 1: stop.
    EXPECT_FALSE(nav->NextGallery(false));
    EXPECT_EQ(nav->GetState(), NavigatorState::kNormal);
    // Any other state: switch to following; in scope 2 any stored file qualifies.
    nav->SetState(static_cast<NavigatorState>(3));
    EXPECT_TRUE(nav->NextGallery(true));
    EXPECT_EQ(nav->GetState(), static_cast<NavigatorState>(3));
    EXPECT_TRUE(nav->NextGallery(false));
    EXPECT_EQ(nav->GetState(), NavigatorState::kFollowing);
    EXPECT_EQ(Where(), "a/2.jpg");
}

// Previous and PreviousGallery mirror Next and NextGallery, but for a running download: only
// the forward steps take its stored files.
TEST_F(SlideNavigatorTest, BackwardStepsMirrorForwardOnesWithoutTheDownload) {
    GalleryC* a = Make("a", {"1.jpg", "2.jpg", "3.jpg"});
    Make("b", {"1.jpg"});
    // Without a current file a gallery is entered at its last file.
    nav->SetGallery(a);
    EXPECT_TRUE(nav->Previous(false));
    EXPECT_EQ(Where(), "a/3.jpg");

    // While following, Previous steps inside the gallery and leaves the stored files queued.
    nav->SetState(NavigatorState::kFollowing);
    ASSERT_NE(Download(a, "4.jpg"), nullptr);
    EXPECT_TRUE(nav->Previous(false));
    EXPECT_EQ(Where(), "a/2.jpg");
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "a/4.jpg");

    // Before the first gallery in scope 2 a backward step stops, whatever the state.
    nav->SetScope(NavigatorScope::kNextGallery);
    nav->SetState(static_cast<NavigatorState>(3));
    ASSERT_NE(Download(a, "5.jpg"), nullptr);
    EXPECT_FALSE(nav->PreviousGallery(false));
    EXPECT_EQ(nav->GetState(), static_cast<NavigatorState>(3));
    EXPECT_EQ(Where(), "a/4.jpg");
}

TEST_F(SlideNavigatorTest, GoToFile) {
    GalleryC* a = Make("a", {"1.jpg", "notes.txt"});
    Make("b", {"1.jpg"});
    const std::string path = File(a, "1.jpg")->GetPath();
    ASSERT_EQ(path, place.FolderOf("a") + "/1.jpg");
    EXPECT_TRUE(nav->GoToFile(place.FolderOf("b") + "/1.jpg", true));
    EXPECT_EQ(Where(), "b/1.jpg");
    EXPECT_TRUE(nav->GoToFile(place.FolderOf("A") + "/1.JPG", true));  // without regard to case
    EXPECT_EQ(Where(), "a/1.jpg");
    EXPECT_FALSE(nav->GoToFile(place.FolderOf("a") + "/notes.txt", true));
    EXPECT_EQ(Where(), "a/1.jpg");
    EXPECT_TRUE(nav->GoToFile(place.FolderOf("a") + "/notes.txt", false));
    EXPECT_EQ(Where(), "a/notes.txt");
    EXPECT_FALSE(nav->GoToFile(place.FolderOf("a") + "/9.jpg", false));
    EXPECT_FALSE(nav->GoToFile(place.scratch.File("elsewhere/a/1.jpg"), false));
    EXPECT_FALSE(nav->GoToFile("1.jpg", false));
    EXPECT_FALSE(nav->GoToFile("a/1.jpg", false));
}

TEST_F(SlideNavigatorTest, GoToGallery) {
    Make("a", {"1.jpg", "2.jpg"});
    Make("empty", {});
    EXPECT_TRUE(nav->GoToGallery(place.FolderOf("A")));
    EXPECT_EQ(Where(), "a/1.jpg");
    EXPECT_FALSE(nav->GoToGallery(place.FolderOf("empty")));
    EXPECT_FALSE(nav->GoToGallery(place.FolderOf("none")));
    EXPECT_FALSE(nav->GoToGallery("a"));
    EXPECT_EQ(Where(), "a/1.jpg");
}

// A gallery outside the store, as a description document shown in the browser gives.
class TemporaryGalleryTest : public SlideNavigatorTest {
protected:
    std::unique_ptr<GalleryC> MakeTemporary(const std::vector<std::string>& files,
                                            const std::string& name = "Shown") {
        const std::string location = place.scratch.File("shown");
        fs::create_directories(location);
        auto gallery = std::make_unique<GalleryC>(nullptr);
        EXPECT_TRUE(gallery->CreateFolder(location, name));
        for (const std::string& file : files) {
            auto item = place.MakeItem("http://w/" + file);
            EXPECT_NE(gallery->StoreFile(*item, false), nullptr);
        }
        return gallery;
    }
    std::string TemporaryFolder() const { return place.scratch.File("shown/Shown"); }
};

TEST_F(TemporaryGalleryTest, StepsInsideTheTemporaryGallery) {
    GalleryC* a = Make("a", {"1.jpg"});
    nav->SetFile(File(a, "1.jpg"));
    nav->SetScope(NavigatorScope::kWrapStore);
    auto owned = MakeTemporary({"x.jpg", "y.jpg", "z.jpg"});
    GalleryC* temporary = owned.get();
    nav->SetTemporaryGallery(std::move(owned));
    EXPECT_EQ(nav->GetTemporaryGallery(), temporary);
    EXPECT_EQ(nav->GetGallery(), temporary);
    EXPECT_EQ(Where(), "Shown/x.jpg");
    EXPECT_FALSE(nav->Previous(false));  // no wrap with a temporary gallery
    EXPECT_TRUE(nav->Next(true));
    EXPECT_EQ(Where(), "Shown/x.jpg");
    EXPECT_TRUE(nav->Next(false));
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "Shown/z.jpg");
    EXPECT_FALSE(nav->Next(false));
    int32_t index = 0;
    int32_t count = 0;
    nav->GetPosition(&index, &count);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(nav->GoToFile(TemporaryFolder() + "/Y.JPG", true));
    EXPECT_EQ(Where(), "Shown/y.jpg");
    EXPECT_EQ(nav->GetTemporaryGallery(), temporary);
    // Going to a file of the store drops the temporary gallery.
    EXPECT_TRUE(nav->GoToFile(place.FolderOf("a") + "/1.jpg", false));
    EXPECT_EQ(nav->GetTemporaryGallery(), nullptr);
    EXPECT_EQ(Where(), "a/1.jpg");
}

TEST_F(TemporaryGalleryTest, GalleryStepsAndSetGalleryDropIt) {
    GalleryC* a = Make("a", {"1.jpg"});
    nav->SetTemporaryGallery(MakeTemporary({"x.jpg"}));
    EXPECT_TRUE(nav->NextGallery(true));
    EXPECT_NE(nav->GetTemporaryGallery(), nullptr);
    EXPECT_TRUE(nav->NextGallery(false));
    EXPECT_EQ(nav->GetTemporaryGallery(), nullptr);
    EXPECT_EQ(Where(), "a/1.jpg");
    nav->SetTemporaryGallery(MakeTemporary({}, "Empty"));
    EXPECT_EQ(Where(), "none");
    EXPECT_FALSE(nav->Next(false));
    nav->SetGallery(a);
    EXPECT_EQ(nav->GetTemporaryGallery(), nullptr);
    nav->SetTemporaryGallery(MakeTemporary({}, "Empty"));
    EXPECT_FALSE(nav->GoToGallery(place.FolderOf("none")));
    EXPECT_EQ(nav->GetTemporaryGallery(), nullptr);  // cleared even when nothing is found
}

// The temporary gallery made current again (as a slideshow does that starts on its last file)
// stays, and the next step starts again at its first file.
TEST_F(TemporaryGalleryTest, SetGalleryOfTheTemporaryGalleryStartsItAgain) {
    Make("a", {"1.jpg"});
    nav->SetTemporaryGallery(MakeTemporary({"x.jpg", "y.jpg"}));
    GalleryC* temporary = nav->GetTemporaryGallery();
    ASSERT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "Shown/y.jpg");
    nav->SetGallery(nav->GetGallery());
    EXPECT_EQ(nav->GetTemporaryGallery(), temporary);
    EXPECT_EQ(nav->GetGallery(), temporary);
    EXPECT_EQ(Where(), "none");
    EXPECT_TRUE(nav->Next(true));
    EXPECT_EQ(Where(), "none");
    EXPECT_TRUE(nav->Next(false));
    EXPECT_EQ(Where(), "Shown/x.jpg");
    nav->SetGallery(temporary);
    EXPECT_TRUE(nav->Previous(false));
    EXPECT_EQ(Where(), "Shown/y.jpg");
}

TEST_F(TemporaryGalleryTest, DeletesInsideTheTemporaryGallery) {
    nav->SetTemporaryGallery(MakeTemporary({"x.jpg", "y.jpg"}));
    nav->GoToTemporaryFile(TemporaryFolder() + "/y.jpg", false);
    EXPECT_TRUE(nav->DeleteFile(false, true));
    EXPECT_TRUE(fs::exists(TemporaryFolder() + "/y.jpg"));
    EXPECT_TRUE(nav->DeleteFile(false, false));
    EXPECT_FALSE(fs::exists(TemporaryFolder() + "/y.jpg"));
    EXPECT_EQ(Where(), "Shown/x.jpg");
    // The last file takes the folder with it.
    EXPECT_TRUE(nav->DeleteFile(false, false));
    EXPECT_FALSE(fs::exists(TemporaryFolder()));
    EXPECT_EQ(nav->GetFile(), nullptr);
    EXPECT_EQ(nav->GetGallery(), nullptr);
    EXPECT_EQ(nav->GetTemporaryGallery(), nullptr);
    EXPECT_FALSE(nav->DeleteFile(false, false));
}

TEST_F(TemporaryGalleryTest, DeleteTemporaryGalleryForGoodOrToTheTrash) {
    nav->SetTemporaryGallery(MakeTemporary({"x.jpg"}));
    EXPECT_TRUE(nav->DeleteGallery(false, true));
    EXPECT_TRUE(fs::exists(TemporaryFolder()));
    EXPECT_TRUE(nav->DeleteGallery(false, false));
    EXPECT_FALSE(fs::exists(TemporaryFolder()));
    EXPECT_FALSE(fs::exists(place.scratch.File("data/Trash/files/Shown")));
    EXPECT_EQ(nav->GetTemporaryGallery(), nullptr);

    nav->SetTemporaryGallery(MakeTemporary({"x.jpg"}));
    EXPECT_TRUE(nav->DeleteGallery(true, false));
    EXPECT_FALSE(fs::exists(TemporaryFolder()));
    EXPECT_TRUE(fs::exists(place.scratch.File("data/Trash/files/Shown/x.jpg")));

    // A folder that cannot go entirely: false.
    nav->SetTemporaryGallery(MakeTemporary({"x.jpg"}));
    place.scratch.Write("shown/Shown/unknown.bin", "x");
    EXPECT_FALSE(nav->DeleteGallery(false, false));
    EXPECT_EQ(nav->GetTemporaryGallery(), nullptr);
}

TEST_F(TemporaryGalleryTest, TemporaryFileDeletionGivesTheResultOnDisk) {
    nav->SetTemporaryGallery(MakeTemporary({"x.jpg", "y.jpg"}));
    fs::remove(TemporaryFolder() + "/x.jpg");
    fs::create_directories(TemporaryFolder() + "/x.jpg/blocked");
    EXPECT_FALSE(nav->DeleteFile(false, false));
    EXPECT_EQ(Where(), "Shown/y.jpg");
}

}  // namespace
