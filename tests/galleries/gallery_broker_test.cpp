// Storing, renumbering and deleting in a gallery in protected mode: every change on disk that
// the gallery makes itself goes through the real broker program.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/util/broker.h"
#include "engine/util/registry_values.h"
#include "galleries/gallery/gallery.h"
#include "galleries/store/gallery_store.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/support/scoped_env.h"

using engine::kBrokerPolicyId;
using engine::RegWriteString;
using galleries::CreateGalleryStore;
using galleries::GalleryC;
using galleries::GalleryStoreC;
using galleries::GalleryStoreI;

namespace {

namespace fs = std::filesystem;
using gallery_test::GalleryPlaceC;
using gallery_test::LiveNames;
using test_support::ReadFile;
using test_support::ScopedEnvC;
using Names = std::vector<std::string>;

// The policy key named by the broker policy id. SetUp writes the broker program's folder and file
// name there as AppPath and AppName.
const std::string kPolicyKey =
    std::string("Software\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy\\") +
    kBrokerPolicyId;

class GalleryBrokerTest : public testing::Test {
protected:
    // The program at FERRULE_PATH is split into its folder and its file name. The file name is set
    // apart so that a test can later point it at a missing program.
    void SetUp() override {
        const fs::path program = FERRULE_PATH;
        ASSERT_TRUE(RegWriteString(platform::HKEY_LOCAL_MACHINE, kPolicyKey, "AppPath",
                                   program.parent_path().c_str()));
        SetBrokerProgram(program.filename().c_str());
        ASSERT_TRUE(store->SetRootFolder(place.Location()));
        gallery = store->GetGalleryByName("G", false);
        ASSERT_NE(gallery, nullptr);
    }

    static void SetBrokerProgram(const char* name) {
        ASSERT_TRUE(RegWriteString(platform::HKEY_LOCAL_MACHINE, kPolicyKey, "AppName", name));
    }
    std::string Folder() const { return place.FolderOf("G"); }
    std::string Description() const { return ReadFile(Folder() + "/G.xml"); }

    GalleryPlaceC place;
    // Members are built in declaration order, so these variables are set after place exists and
    // before store is made. XDG_DATA_HOME puts the Trash under scratch/data, where a later check
    // looks for it.
    ScopedEnvC machine{"FETCHMERE_MACHINE_DIR", place.scratch.File("machine")};
    ScopedEnvC user{"FETCHMERE_USER_DIR", place.scratch.File("user")};
    ScopedEnvC data{"XDG_DATA_HOME", place.scratch.File("data")};
    ScopedEnvC protectedMode{"FETCHMERE_PROTECTED_MODE", "1"};
    // Made after the environment above, with protected mode on, so the store's disk changes go
    // through the broker.
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(kBrokerPolicyId);
    GalleryC* gallery = nullptr;
};

TEST_F(GalleryBrokerTest, StoresRenumbersAndDeletesThroughTheBroker) {
    // Stored out of name order. Renumbering then gives x01 to a.jpg and x02 to b.jpg, so the
    // numbers follow names, not store order.
    for (const char* address : {"http://h/c.jpg", "http://h/a.jpg", "http://h/b.jpg"}) {
        ASSERT_NE(place.Store(gallery, address), nullptr) << address;
    }
    // A freshly opened gallery already sees all three files before the journal is folded.
    EXPECT_EQ(place.Open("G")->GetFileCount(), 3);
    // Description files are text with Windows line ends; stored files reach them when the journal
    // is folded in, as at the end of a download.
    ASSERT_TRUE(gallery->FoldJournal());
    EXPECT_NE(Description().find("<file name=\"b.jpg\">\r\n"), std::string::npos);

    ASSERT_TRUE(gallery->RenumberFiles("x"));
    EXPECT_EQ(LiveNames(gallery), (Names{"x01.jpg", "x02.jpg", "x03.jpg"}));
    EXPECT_EQ(ReadFile(Folder() + "/x01.jpg"), "http://h/a.jpg");
    EXPECT_FALSE(fs::exists(Folder() + "/a.jpg"));
    // Reopening shows that the new names reached the disk, not just the gallery in memory.
    EXPECT_EQ(LiveNames(place.Open("G").get()), (Names{"x01.jpg", "x02.jpg", "x03.jpg"}));

    // DeleteFile is reached through the concrete store type. With true the file goes to the Trash,
    // as x02.jpg does. With false it is removed outright.
    auto* target = static_cast<GalleryStoreC*>(store.get());
    EXPECT_TRUE(target->DeleteFile(false, gallery->FindFileByName("x01.jpg")));
    EXPECT_TRUE(target->DeleteFile(true, gallery->FindFileByName("x02.jpg")));
    EXPECT_FALSE(fs::exists(Folder() + "/x01.jpg"));
    EXPECT_EQ(ReadFile(place.scratch.File("data/Trash/files/x02.jpg")), "http://h/b.jpg");
    EXPECT_EQ(LiveNames(place.Open("G").get()), (Names{"x03.jpg"}));

    // The last file takes the gallery with it.
    EXPECT_TRUE(target->DeleteFile(false, gallery->FindFileByName("x03.jpg")));
    // Deleting the last file also deletes the gallery and removes its folder.
    EXPECT_TRUE(gallery->IsDeleted());
    EXPECT_FALSE(fs::exists(Folder()));
}

// With the broker gone, the changes fail and the gallery on disk stays as it was: the gallery
// made none of them itself.
TEST_F(GalleryBrokerTest, WithoutTheBrokerNothingChangesOnDisk) {
    for (const char* address : {"http://h/a.jpg", "http://h/b.jpg"}) {
        ASSERT_NE(place.Store(gallery, address), nullptr) << address;
    }
    const std::string description = Description();
    // Only AppName changes. AppPath still names the real folder, but the program there no longer
    // exists.
    SetBrokerProgram("no-such-program");

    EXPECT_FALSE(gallery->RenumberFiles("x"));
    auto* target = static_cast<GalleryStoreC*>(store.get());
    EXPECT_FALSE(target->DeleteFile(false, gallery->FindFileByName("a.jpg")));
    EXPECT_FALSE(target->DeleteFile(true, gallery->FindFileByName("b.jpg")));
    // The result is not checked: only what stays on disk is asserted below.
    place.Store(gallery, "http://h/c.jpg");

    EXPECT_EQ(ReadFile(Folder() + "/a.jpg"), "http://h/a.jpg");
    EXPECT_EQ(ReadFile(Folder() + "/b.jpg"), "http://h/b.jpg");
    EXPECT_FALSE(fs::exists(Folder() + "/x01.jpg"));
    // The description must be byte for byte the same, so no change went through.
    EXPECT_EQ(Description(), description);
}

}  // namespace
