// The gallery list over galleries on disk: the SelectGallery command's items, their selection,
// the gallery of an item, and the folder of the current file, with and without the navigator's
// temporary gallery (a description shown from outside the gallery location).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/plugin/gallery_list.h"
#include "galleries/store/gallery_store.h"
#include "galleries/view/slide_navigator.h"
#include "host/command_api.h"
#include "tests/galleries/index_test_support.h"

using controller::GalleryListC;
using galleries::CreateGalleryStore;
using galleries::CreateSlideNavigator;
using galleries::GalleryC;
using galleries::GalleryStoreC;
using galleries::GalleryStoreI;
using galleries::SlideNavigatorC;
using host::CommandC;

namespace {

using gallery_test::GalleryPlaceC;
using index_test::MakeGallery;

// Galleries cats, Birds, Zebra and Gone are made in the store's location, and Dogs and Birds in a
// second location. Gone is deleted once the store is read, so it only checks that deleted
// galleries drop out of the list.
class GalleryListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"cats", "Birds", "Zebra", "Gone"}) {
            MakeGallery(&place, {name, {}, {}, {}, {"a.jpg"}});
        }
        MakeGallery(&elsewhere, {"Dogs", {}, {}, {}, {"d.jpg"}});
        MakeGallery(&elsewhere, {"Birds", {}, {}, {}, {"e.jpg"}});
        // The store is rooted before the navigator takes it, and Gone is deleted only after both
        // steps.
        ASSERT_TRUE(store->SetRootFolder(place.Location()));
        ASSERT_TRUE(navigator->SetStore(store.get()));
        // DeleteGallery is reached through the concrete store type, because the fixture holds only
        // the interface pointer.
        auto* concrete = static_cast<GalleryStoreC*>(store.get());
        ASSERT_TRUE(concrete->DeleteGallery(true, store->FindGallery("Gone")));
    }

    // A gallery of the other location becomes the navigator's temporary gallery.
    GalleryC* ShowElsewhere(const std::string& name) {
        auto gallery = elsewhere.Open(name);
        EXPECT_TRUE(gallery->Load());
        // The pointer is taken before the move, since `gallery` is empty afterwards; the tests use
        // it only for comparison.
        GalleryC* shown = gallery.get();
        navigator->SetTemporaryGallery(std::move(gallery));
        return shown;
    }

    std::vector<std::string> Items() {
        std::vector<std::string> items;
        // The item texts are copied into std::string so they can be compared with literal vectors.
        for (const platform::CStringC& item : command.GetItemList()->items) {
            items.push_back(item.Str());
        }
        return items;
    }
    // A value of -1 means that no item is selected.
    int Selected() { return command.GetItemList()->selected; }

    index_test::OwnRegistryC registry;
    GalleryPlaceC place;
    GalleryPlaceC elsewhere;
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
    std::unique_ptr<SlideNavigatorC> navigator = CreateSlideNavigator();
    CommandC command;
    // Members are built in declaration order, so the navigator, store and command exist before the
    // list is given pointers to them.
    GalleryListC list{navigator.get(), store.get(), &command};
};

TEST_F(GalleryListTest, ListsTheStoresGalleriesInItsOrderWithoutDeletedOnes) {
    // Before the first Refresh the list has no items, so even a real gallery's text finds nothing.
    EXPECT_EQ(list.FindGallery("Gallery: cats"), nullptr) << "nothing before the first fill";
    ASSERT_TRUE(navigator->NextGallery(false));  // the first gallery's first file
    list.Refresh(false, false);
    // The order ignores case (Birds, cats, Zebra), and the deleted Gone is missing.
    EXPECT_EQ(Items(),
              (std::vector<std::string>{"Gallery: Birds", "Gallery: cats", "Gallery: Zebra"}));
    // With both arguments false, nothing is selected even though a file of the first gallery is
    // current.
    EXPECT_EQ(Selected(), -1) << "no view page and no gallery folder shown";

    list.Refresh(true, false);
    // With the first argument true, the selection follows the navigator's gallery: Birds at index
    // 0, whose item also becomes the command's text.
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(command.GetText().Str(), "Gallery: Birds");
    ASSERT_TRUE(navigator->NextGallery(false));
    list.Refresh(false, true);
    // After the next gallery, a true second argument selects cats at index 1.
    EXPECT_EQ(Selected(), 1);
}

TEST_F(GalleryListTest, TheTemporaryGalleryComesLastAndItsItemFindsIt) {
    GalleryC* dogs = ShowElsewhere("Dogs");
    list.Refresh(true, false);
    EXPECT_EQ(Items(), (std::vector<std::string>{"Gallery: Birds", "Gallery: cats",
                                                 "Gallery: Zebra", "Gallery: Dogs"}));
    // The temporary gallery comes after every store gallery, so it takes index 3.
    EXPECT_EQ(Selected(), 3) << "the navigator shows the temporary gallery";

    EXPECT_EQ(list.FindGallery("Gallery: Dogs"), dogs);
    EXPECT_EQ(list.FindGallery("Gallery: Zebra"), store->FindGallery("Zebra"));
    EXPECT_EQ(list.FindGallery("Gallery: CATS"), store->FindGallery("cats"))
        << "the store's galleries are found without regard to case";
    // A deleted gallery, an unknown name, the prefix without a name, and empty text all give null.
    for (const char* text : {"Gallery: Gone", "Gallery: Nobody", "Gallery:", ""}) {
        EXPECT_EQ(list.FindGallery(text), nullptr) << text;
    }

    // A temporary gallery named like a store gallery: its item is the same text, which finds
    // the store's gallery, whose item comes first.
    ShowElsewhere("Birds");
    // Now both the first and the last item read "Gallery: Birds", and a lookup by that text
    // returns the store's gallery, whose item comes first.
    list.Refresh(true, false);
    EXPECT_EQ(Items().back(), "Gallery: Birds");
    EXPECT_EQ(list.FindGallery("Gallery: Birds"), store->FindGallery("Birds"));
}

TEST_F(GalleryListTest, TheCurrentFolderIsThatOfTheCurrentFilesGallery) {
    // With no gallery set, the folder is empty.
    EXPECT_EQ(list.GetCurrentFolder(), "");
    navigator->SetGallery(store->FindGallery("Zebra"));
    EXPECT_EQ(list.GetCurrentFolder(), "") << "a gallery without a current file";
    ASSERT_TRUE(navigator->Next(false));
    // Once Next has made a file current, the folder is Zebra's folder in the store's location.
    EXPECT_EQ(list.GetCurrentFolder(), place.FolderOf("Zebra"));
    ShowElsewhere("Dogs");
    // The temporary gallery's folder lies in the other location.
    EXPECT_EQ(list.GetCurrentFolder(), elsewhere.FolderOf("Dogs"));
}

}  // namespace
