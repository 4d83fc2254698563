// The gallery store: names from addresses, the map and its keys, finding and
// making galleries, storing items, stepping, deletion, retirement, refreshes and ForEach.
#include "galleries/store/gallery_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/crawl/crawler.h"
#include "engine/util/log_file.h"
#include "galleries/model/download_record.h"
#include "galleries/model/gallery_names.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/support/scoped_env.h"

using engine::CloseLog;
using engine::CrawlerI;
using engine::CrawlObserverI;
using engine::CrawlOptionsC;
using engine::HtmlParserI;
using engine::ItemListI;
using engine::LinkNodeC;
using engine::OpenLog;
using galleries::CreateGalleryStore;
using galleries::DownloadRecordC;
using galleries::GalleryC;
using galleries::GalleryDescriptionC;
using galleries::GalleryFileC;
using galleries::GalleryMapC;
using galleries::GalleryNameFromAddress;
using galleries::GalleryNameLessC;
using galleries::GalleryStoreC;
using galleries::GalleryStoreI;
using galleries::GdfType;
using galleries::IsValidGalleryName;
using galleries::kGalleryIndexFileName;
using galleries::kGalleryLockFileName;

namespace {

using gallery_test::GalleryPlaceC;
using gallery_test::LiveNames;
using test_support::ReadFile;

namespace fs = std::filesystem;

// GalleryNameFromAddress

TEST(GalleryNameFromAddressTest, MadeFromThePathOrTheHost) {
    EXPECT_EQ(GalleryNameFromAddress("http://www.x.com/photos/summer/index.html"),
              "photos-summer-index");
    EXPECT_EQ(GalleryNameFromAddress("http://a.b.c"), "a.b");
    EXPECT_EQ(GalleryNameFromAddress("http://a.b.c/"), "a.b");
    EXPECT_EQ(GalleryNameFromAddress("https://h/cats?page=2"), "cats");
    EXPECT_EQ(GalleryNameFromAddress("http://h/a.b/c"), "a.b-c");
    EXPECT_EQ(GalleryNameFromAddress("http://h/x~y z@w"), "x-y-z@w");
    EXPECT_EQ(GalleryNameFromAddress("HTTP://h/Cats"), "Cats");
    // A login is no part of the host.
    EXPECT_EQ(GalleryNameFromAddress("http://user:secret@a.b.c/"), "a.b");
    EXPECT_EQ(GalleryNameFromAddress("http://user@h/"), "h");
    // The name of the location's index is not given.
    EXPECT_EQ(GalleryNameFromAddress("http://h/index.xml.htm"), "index.xml0");
    EXPECT_EQ(GalleryNameFromAddress("http://index.xml.com/"), "index.xml0");
}

TEST(GalleryNameFromAddressTest, OtherSchemesGiveNoName) {
    EXPECT_EQ(GalleryNameFromAddress("ftp://h/cats"), "");
    EXPECT_EQ(GalleryNameFromAddress("file:///home/cats.html"), "");
    EXPECT_EQ(GalleryNameFromAddress(""), "");
    EXPECT_EQ(GalleryNameFromAddress("cats"), "");
}

TEST(GalleryNameFromAddressTest, KeepsTheLast64CharactersBeforeTheExtensionIsCut) {
    const std::string path = std::string(90, 'a') + "/" + std::string(4, 'b') + ".html";
    ASSERT_EQ(path.size(), 100u);
    // The last 64 are 54 "a", "/", "bbbb.html"; the cut drops ".html".
    EXPECT_EQ(GalleryNameFromAddress("http://h/" + path), std::string(54, 'a') + "-bbbb");
}

TEST(GalleryNameFromAddressTest, NeverEmptyOrDotsForAnHttpAddress) {
    // Paths that would give nothing, "." or ".." fall back on the host.
    EXPECT_EQ(GalleryNameFromAddress("http://host.com/.htaccess"), "host");
    EXPECT_EQ(GalleryNameFromAddress("http://host.com/.."), "host");
    EXPECT_EQ(GalleryNameFromAddress("http://host.com/..."), "host");
    EXPECT_EQ(GalleryNameFromAddress("http://host.com/...."), "host");
    EXPECT_EQ(GalleryNameFromAddress("http://host/."), "host");
    // A host that gives nothing usable either.
    EXPECT_EQ(GalleryNameFromAddress("http://.../..."), "Gallery");
    EXPECT_EQ(GalleryNameFromAddress("http://"), "Gallery");
    EXPECT_EQ(GalleryNameFromAddress("http://./"), "Gallery");
    // Dots with something else are a valid name.
    EXPECT_EQ(GalleryNameFromAddress("http://h/a/..."), "a-..");
}

TEST(GalleryNameFromAddressTest, AlwaysOneSafePathComponent) {
    const std::vector<std::string> paths = {"",
                                            "/",
                                            "//",
                                            ".",
                                            "..",
                                            "...",
                                            "./..",
                                            "../..",
                                            "a/../..",
                                            "..\\..",
                                            "\\",
                                            "%2e%2e",
                                            "a b",
                                            ".a.",
                                            "x/.y",
                                            "?",
                                            "#..",
                                            "..#",
                                            std::string(70, '.'),
                                            std::string(63, '.') + "x",
                                            "..:..",
                                            "a/b/",
                                            "\xC3\xA9t\xC3\xA9.jpg"};
    for (const std::string host : {"h", "a.b.c", "...", ".", "", "u@h:80"}) {
        for (const std::string& path : paths) {
            const std::string address = "http://" + host + "/" + path;
            const std::string name = GalleryNameFromAddress(address);
            EXPECT_TRUE(IsValidGalleryName(name)) << address << " -> " << name;
            EXPECT_NE(name.find_first_not_of('.'), std::string::npos) << address;
            EXPECT_EQ(name.find_first_of("/\\:"), std::string::npos) << address;
            EXPECT_LE(name.size(), 64u) << address;
        }
    }
}

// The store over a scratch location.

class GalleryStoreTest : public ::testing::Test {
protected:
    GalleryStoreTest() { EXPECT_TRUE(store->SetRootFolder(place.Location())); }

    GalleryStoreC* Store() { return static_cast<GalleryStoreC*>(store.get()); }

    // Stores an item of that address found on `referer` through the store.
    GalleryFileC* StoreFrom(const std::string& referer, const std::string& url) {
        auto item = place.MakeItem(url);
        item->referer = referer;
        return Store()->StoreItem(*item);
    }
    // The same through the listener, which queues the stored file.
    GalleryFileC* StoreAndQueue(const std::string& referer, const std::string& url) {
        auto item = place.MakeItem(url);
        item->referer = referer;
        return Store()->GetListener().StoreAndQueue(*item);
    }

    // The names of the galleries that ForEach gives.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        store->ForEach(
            [](GalleryC* gallery, void* context) {
                static_cast<std::vector<std::string>*>(context)->push_back(gallery->GetName());
                return true;
            },
            &names);
        return names;
    }

    GalleryPlaceC place;
    test_support::ScopedEnvC dataHome{"XDG_DATA_HOME", place.scratch.File("data")};
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
};

TEST_F(GalleryStoreTest, ScansTheLocation) {
    place.Store(place.Create("Dogs").get(), "http://h/d.jpg");
    place.Create("Cats");
    place.scratch.Write("location/loose.txt", "x");
    fs::create_directories(place.FolderOf("NoGallery"));

    auto other = CreateGalleryStore("policy");
    EXPECT_EQ(other->GetRootFolder(), "");
    EXPECT_TRUE(other->SetRootFolder(place.Location()));
    EXPECT_EQ(other->GetRootFolder(), place.Location());
    GalleryC* cats = other->FindGallery("cats");
    ASSERT_NE(cats, nullptr);
    EXPECT_EQ(cats->GetName(), "Cats");
    EXPECT_STREQ(cats->GetBrokerPolicyName(), "policy");
    EXPECT_EQ(other->FindGallery("NoGallery"), nullptr);
    EXPECT_EQ(other->FindGallery("loose.txt"), nullptr);
    ASSERT_NE(other->FindGallery("Dogs"), nullptr);
    EXPECT_EQ(other->FindGallery("Dogs")->GetFileCount(), 1);
    EXPECT_EQ(CreateGalleryStore("")->SetRootFolder(place.Location()), true);
}

// A location that is missing is taken as it is, and made only with its first gallery: a user
// who stores nothing finds no folder.
TEST_F(GalleryStoreTest, AMissingLocationIsMadeWithItsFirstGallery) {
    const std::string deep = place.scratch.File("new/deeper/location");
    EXPECT_TRUE(store->SetRootFolder(deep));
    EXPECT_EQ(store->GetRootFolder(), deep);
    EXPECT_EQ(store->FindGallery("anything"), nullptr);
    store->RefreshAll(true);
    EXPECT_FALSE(store->HasGalleries());
    EXPECT_EQ(store->GetGalleryForUrl("ftp://h/", false), nullptr);
    EXPECT_FALSE(fs::exists(place.scratch.File("new")));

    GalleryC* cats = store->GetGalleryByName("Cats", false);
    ASSERT_NE(cats, nullptr);
    EXPECT_TRUE(fs::is_regular_file(deep + "/Cats/Cats.xml"));
}

TEST_F(GalleryStoreTest, SetRootFolderFailsWhenTheFolderCannotBeMade) {
    place.Create("Cats");
    EXPECT_TRUE(CreateGalleryStore(nullptr)->SetRootFolder(place.Location()));
    auto fresh = CreateGalleryStore(nullptr);
    ASSERT_TRUE(fresh->SetRootFolder(place.Location()));
    const std::string file = place.scratch.Write("plain-file", "x");
    EXPECT_FALSE(fresh->SetRootFolder(file + "/below"));
    EXPECT_FALSE(fresh->SetRootFolder(""));
    EXPECT_EQ(fresh->GetRootFolder(), place.Location());
    EXPECT_NE(fresh->FindGallery("Cats"), nullptr);
}

TEST_F(GalleryStoreTest, SetRootFolderWithTheSameTextDoesNothing) {
    GalleryC* cats = store->GetGalleryByName("Cats", false);
    ASSERT_NE(cats, nullptr);
    store->SetCurrentGallery(cats);
    EXPECT_TRUE(store->SetRootFolder(place.Location()));
    EXPECT_EQ(store->FindGallery("Cats"), cats);
    EXPECT_EQ(Store()->GetCurrentGallery(), cats);
}

TEST_F(GalleryStoreTest, SetRootFolderInAnotherLetterCaseRescans) {
    GalleryC* cats = store->GetGalleryByName("Cats", false);
    ASSERT_NE(cats, nullptr);
    const std::string upper = place.scratch.File("LOCATION");
    ASSERT_NE(upper, place.Location());
    EXPECT_TRUE(store->SetRootFolder(upper));
    EXPECT_EQ(store->FindGallery("Cats"), nullptr);  // a new, empty location on this system
    EXPECT_TRUE(store->SetRootFolder(place.Location()));
    ASSERT_NE(store->FindGallery("Cats"), nullptr);
}

TEST_F(GalleryStoreTest, SetRootFolderClearsTheCurrentGalleryAndTheQueue) {
    GalleryC* cats = store->GetGalleryByName("Cats", false);
    store->SetCurrentGallery(cats);
    ASSERT_NE(StoreAndQueue("http://h/", "http://h/a.jpg"), nullptr);
    ASSERT_NE(store->GetDownloadTarget()->PopStoredFile(true), nullptr);
    EXPECT_TRUE(store->SetRootFolder(place.scratch.File("elsewhere")));
    EXPECT_EQ(Store()->GetCurrentGallery(), nullptr);
    EXPECT_EQ(store->GetDownloadTarget()->PopStoredFile(true), nullptr);
    EXPECT_EQ(Store()->GetListener().GetStoredFileCount(), 0);
}

// A crawler that does nothing, for attaching the download target.
class IdleCrawlerC final : public CrawlerI {
public:
    bool Init(HtmlParserI*) override { return true; }
    void AddObserver(CrawlObserverI*) override { ++observers; }
    void RemoveObserver(CrawlObserverI*) override { --observers; }
    void StartFromLinkTree(const LinkNodeC*) override { ++runs; }
    void Stop() override { ++stops; }
    ItemListI* GetQueuedItems() override { return nullptr; }
    ItemListI* GetActiveItems() override { return nullptr; }
    void SetOptions(const CrawlOptionsC&) override {}

    int observers = 0;
    int runs = 0;
    int stops = 0;
};

TEST_F(GalleryStoreTest, SetRootFolderIsRefusedWhileAJobUsesTheStore) {
    GalleryC* cats = store->GetGalleryByName("Cats", false);
    IdleCrawlerC crawler;
    ASSERT_TRUE(store->GetDownloadTarget()->StartFromLinkTree(&crawler, nullptr));
    EXPECT_FALSE(store->SetRootFolder(place.scratch.File("elsewhere")));
    EXPECT_EQ(store->GetRootFolder(), place.Location());
    EXPECT_EQ(store->FindGallery("Cats"), cats);
    // The same folder is no change and is not refused.
    EXPECT_TRUE(store->SetRootFolder(place.Location()));
    store->GetDownloadTarget()->Detach(&crawler);
    EXPECT_TRUE(store->SetRootFolder(place.scratch.File("elsewhere")));
    EXPECT_FALSE(fs::exists(place.scratch.File("elsewhere/Cats")));
}

TEST_F(GalleryStoreTest, SetRootFolderHoldsTheMutex) {
    // While another thread holds the store's mutex, SetRootFolder waits for it.
    std::atomic<bool> done{false};
    std::thread other;
    {
        platform::ReentrantLockC hold(Store()->GetMutex());
        other = std::thread([&] {
            store->SetRootFolder(place.scratch.File("elsewhere"));
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(done);
    }
    other.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(store->GetRootFolder(), place.scratch.File("elsewhere"));
}

TEST_F(GalleryStoreTest, GetGalleryByNameFindsOrMakes) {
    GalleryC* cats = store->GetGalleryByName("cats", false);
    ASSERT_NE(cats, nullptr);
    EXPECT_TRUE(fs::is_directory(place.FolderOf("cats")));
    EXPECT_TRUE(fs::is_regular_file(place.FolderOf("cats") + "/cats.xml"));
    EXPECT_EQ(store->GetGalleryByName("Cats", false), cats);
    GalleryC* cats0 = store->GetGalleryByName("Cats", true);
    ASSERT_NE(cats0, nullptr);
    EXPECT_EQ(cats0->GetName(), "Cats0");
    GalleryC* cats1 = store->GetGalleryByName("Cats", true);
    ASSERT_NE(cats1, nullptr);
    EXPECT_EQ(cats1->GetName(), "Cats1");
    EXPECT_EQ(store->GetGalleryByName("Cats", false), cats);
    // A new name with createNew makes the plain name.
    GalleryC* dogs = store->GetGalleryByName("Dogs", true);
    ASSERT_NE(dogs, nullptr);
    EXPECT_EQ(dogs->GetName(), "Dogs");
    EXPECT_EQ(store->GetGalleryByName("", false), nullptr);
    EXPECT_EQ(store->GetGalleryByName("..", false), nullptr);
    EXPECT_EQ(store->GetGalleryByName("a/b", false), nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"cats", "Cats0", "Cats1", "Dogs"}));
}

TEST_F(GalleryStoreTest, GetGalleryForUrlUsesTheNameOfTheAddress) {
    GalleryC* gallery = store->GetGalleryForUrl("http://h/photos/summer/index.html", false);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->GetName(), "photos-summer-index");
    EXPECT_EQ(store->GetGalleryForUrl("http://other/photos/summer/index.htm", false), gallery);
    EXPECT_EQ(store->GetGalleryForUrl("ftp://h/photos", false), nullptr);
    EXPECT_EQ(store->GetGalleryForUrl("http://h/..", false)->GetName(), "h");
}

// A page or a host can be named so that its gallery would take the name of the location's
// search index: the index file keeps its name, and the gallery takes the first numbered one.
TEST_F(GalleryStoreTest, NoGalleryTakesTheNameOfTheLocationsIndex) {
    const std::string index = place.Location() + "/" + kGalleryIndexFileName;
    place.scratch.Write("location/" + std::string(kGalleryIndexFileName), "<index/>");
    for (const char* address : {"http://h/index.xml.htm", "http://index.xml.com/"}) {
        GalleryC* gallery = store->GetGalleryForUrl(address, false);
        ASSERT_NE(gallery, nullptr) << address;
        EXPECT_EQ(gallery->GetName(), "index.xml0") << address;
    }
    EXPECT_EQ(store->GetGalleryByName("index.xml", true)->GetName(), "index.xml00");
    EXPECT_EQ(ReadFile(index), "<index/>");

    // Nor is a gallery renamed to it.
    fs::remove(index);
    GalleryC* cats = store->GetGalleryByName("Cats", false);
    EXPECT_FALSE(store->RenameGallery(cats, kGalleryIndexFileName));
    EXPECT_EQ(cats->GetName(), "Cats");
    EXPECT_FALSE(fs::exists(index));
    EXPECT_TRUE(fs::is_directory(place.FolderOf("Cats")));
}

TEST_F(GalleryStoreTest, GalleryWithoutStoreFailsToBeMadeGivesNone) {
    auto unset = CreateGalleryStore(nullptr);
    EXPECT_EQ(unset->GetGalleryByName("Cats", false), nullptr);
    EXPECT_EQ(unset->GetGalleryForUrl("http://h/cats", false), nullptr);
}

TEST_F(GalleryStoreTest, StoresIntoTheCurrentGalleryOrTheRefererGallery) {
    GalleryFileC* a = StoreFrom("http://h/pets/index.html", "http://h/a.jpg");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetGallery()->GetName(), "pets-index");
    EXPECT_EQ(a->GetReferer(), "http://h/pets/index.html");
    // Already held: not stored again.
    EXPECT_EQ(StoreFrom("http://h/pets/index.html", "http://h/a.jpg"), nullptr);
    auto item = place.MakeItem("http://h/a.jpg");
    item->referer = "http://h/pets/index.html";
    EXPECT_TRUE(Store()->IsItemStored(*item));
    item->referer = "http://h/other.html";
    EXPECT_FALSE(Store()->IsItemStored(*item));
    EXPECT_EQ(store->FindGallery("other"), nullptr);  // IsItemStored makes nothing

    GalleryC* current = store->GetGalleryByName("Current", false);
    store->SetCurrentGallery(current);
    EXPECT_FALSE(Store()->IsItemStored(*item));
    GalleryFileC* b = StoreFrom("http://h/pets/index.html", "http://h/a.jpg");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetGallery(), current);
    EXPECT_TRUE(Store()->IsItemStored(*item));
    store->ClearCurrentGallery();

    // Without a current gallery, a referer that gives no name stores nothing.
    EXPECT_EQ(StoreFrom("ftp://h/list", "http://h/c.jpg"), nullptr);
    EXPECT_EQ(StoreFrom("", "http://h/c.jpg"), nullptr);
}

TEST_F(GalleryStoreTest, MaintainDirsKeepsTheFoldersOfTheAddress) {
    store->SetCurrentGallery(store->GetGalleryByName("Kept", false));
    store->SetMaintainDirs(true);
    GalleryFileC* file = StoreFrom("http://h/", "http://h/sub/dir/a.jpg");
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->GetName().find('\\'), std::string::npos) << file->GetName();
    store->SetMaintainDirs(false);
    GalleryFileC* flat = StoreFrom("http://h/", "http://h/sub/dir/b.jpg");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetName(), "b.jpg");
}

TEST_F(GalleryStoreTest, InsertNeverReplacesAGallery) {
    GalleryMapC map;
    auto first = std::make_unique<GalleryC>(nullptr);
    first->SetName("Cats");
    GalleryC* kept = first.get();
    EXPECT_TRUE(map.Insert(std::move(first)));
    auto second = std::make_unique<GalleryC>(nullptr);
    second->SetName("CATS");
    EXPECT_FALSE(map.Insert(std::move(second)));
    ASSERT_NE(second, nullptr);  // left with the caller
    EXPECT_EQ(map.Find("cats"), kept);
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.Erase(second.get()), nullptr);
    EXPECT_EQ(map.Erase(kept).get(), kept);
    EXPECT_EQ(map.Size(), 0u);
}

TEST_F(GalleryStoreTest, MapWalksInKeyOrderWithoutRegardToCase) {
    GalleryMapC map;
    std::vector<GalleryC*> made;
    for (const char* name : {"b", "A", "c", "B1"}) {
        auto gallery = std::make_unique<GalleryC>(nullptr);
        gallery->SetName(name);
        made.push_back(gallery.get());
        ASSERT_TRUE(map.Insert(std::move(gallery)));
    }
    std::vector<std::string> order;
    for (GalleryC* g = map.After(nullptr); g != nullptr; g = map.After(g)) {
        order.push_back(g->GetName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"A", "b", "B1", "c"}));
    order.clear();
    for (GalleryC* g = map.Before(nullptr); g != nullptr; g = map.Before(g)) {
        order.push_back(g->GetName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"c", "B1", "b", "A"}));
    GalleryC stranger(nullptr);
    EXPECT_EQ(map.After(&stranger), nullptr);
    EXPECT_EQ(map.Before(&stranger), nullptr);
}

TEST_F(GalleryStoreTest, ItemsNotStoredAreLoggedWithTheirReason) {
    const std::string log = place.scratch.File("store.log");
    ASSERT_TRUE(OpenLog(log));
    auto orphan = place.MakeItem("http://h/orphan.jpg");  // no current gallery, no referer
    EXPECT_EQ(Store()->StoreItem(*orphan), nullptr);
    ASSERT_NE(StoreFrom("http://h/pets.html", "http://h/cat.jpg"), nullptr);
    EXPECT_EQ(StoreFrom("http://h/pets.html", "http://h/cat.jpg"), nullptr);
    CloseLog();
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("Not storing http://h/orphan.jpg: no gallery takes it"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Not storing http://h/cat.jpg in pets: the gallery holds it already"),
              std::string::npos)
        << text;
}

// A login in an address reaches neither the description file nor the log: a file is kept and
// found again under its address without the login.
TEST_F(GalleryStoreTest, ALoginIsNeitherStoredNorLogged) {
    const std::string log = place.scratch.File("store.log");
    ASSERT_TRUE(OpenLog(log));
    auto orphan = place.MakeItem("http://user:secret@h/orphan.jpg");
    EXPECT_EQ(Store()->StoreItem(*orphan), nullptr);
    const std::string referer = "http://user:secret@h/";
    const std::string address = "http://user:secret@h/a.jpg";
    GalleryFileC* file = StoreFrom(referer, address);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetGallery()->GetName(), "h");
    EXPECT_EQ(file->GetAddress(), "http://h/a.jpg");
    EXPECT_EQ(file->GetReferer(), "http://h/");
    EXPECT_EQ(StoreFrom(referer, address), nullptr);  // held already
    auto again = place.MakeItem(address);
    again->referer = referer;
    EXPECT_TRUE(Store()->IsItemStored(*again));
    DownloadRecordC* record =
        file->GetGallery()->AddDownload("http://user:secret@h/start", nullptr);
    EXPECT_STREQ(record->GetStartPage(), "http://h/start");
    EXPECT_TRUE(file->GetGallery()->Save({}, GdfType::kGallery));
    CloseLog();

    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("Not storing http://user:****@h/orphan.jpg: no gallery takes it"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Not storing http://user:****@h/a.jpg in h: the gallery holds it already"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
    const std::string description = ReadFile(place.FolderOf("h") + "/h.xml");
    EXPECT_NE(description.find("http://h/a.jpg"), std::string::npos) << description;
    EXPECT_EQ(description.find("secret"), std::string::npos) << description;
}

TEST_F(GalleryStoreTest, AFolderDifferingOnlyInCaseIsSkippedAndLogged) {
    place.Store(place.Create("Cats").get(), "http://h/upper.jpg");
    place.Store(place.Create("cats").get(), "http://h/lower.jpg");
    const std::string log = place.scratch.File("store.log");
    ASSERT_TRUE(OpenLog(log));
    auto other = CreateGalleryStore(nullptr);
    ASSERT_TRUE(other->SetRootFolder(place.Location()));
    other->RefreshAll(false);
    CloseLog();
    GalleryC* found = other->FindGallery("CATS");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), "Cats");  // the first in byte order
    EXPECT_EQ(LiveNames(found), std::vector<std::string>{"upper.jpg"});
    int galleries = 0;
    other->ForEach([](GalleryC*, void* count) { return ++*static_cast<int*>(count), true; },
                   &galleries);
    EXPECT_EQ(galleries, 1);
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("Skipping gallery " + place.FolderOf("cats")), std::string::npos) << text;
    // Both folders are left as they are.
    EXPECT_TRUE(fs::exists(place.FolderOf("cats") + "/lower.jpg"));

    // When the kept gallery's own folder goes, the other folder does not keep it alive and the
    // refresh takes the other folder as the gallery of that name.
    fs::remove_all(place.FolderOf("Cats"));
    other->RefreshAll(false);
    EXPECT_TRUE(found->IsDeleted());
    EXPECT_EQ(found->GetName(), "Cats.Deleted.0");
    GalleryC* lower = other->FindGallery("CATS");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->GetName(), "cats");
    EXPECT_EQ(LiveNames(lower), std::vector<std::string>{"lower.jpg"});
}

TEST_F(GalleryStoreTest, RenameOntoATakenKeyFails) {
    GalleryC* cats = store->GetGalleryByName("Cats", false);
    GalleryC* dogs = store->GetGalleryByName("Dogs", false);
    EXPECT_FALSE(store->RenameGallery(cats, "dogs"));
    EXPECT_FALSE(store->RenameGallery(cats, "Dogs"));
    EXPECT_EQ(cats->GetName(), "Cats");
    EXPECT_TRUE(fs::is_directory(place.FolderOf("Cats")));
    EXPECT_EQ(store->FindGallery("dogs"), dogs);
    EXPECT_EQ(store->FindGallery("cats"), cats);

    // Through the gallery's own rename (SetDescription), the same.
    GalleryDescriptionC description = cats->GetDescription();
    description.name = "DOGS";
    EXPECT_FALSE(cats->SetDescription(description, true));
    EXPECT_EQ(cats->GetName(), "Cats");

    EXPECT_TRUE(store->RenameGallery(cats, "Felines"));
    EXPECT_EQ(cats->GetName(), "Felines");
    EXPECT_EQ(store->FindGallery("Felines"), cats);
    EXPECT_EQ(store->FindGallery("Cats"), nullptr);
    EXPECT_TRUE(fs::is_directory(place.FolderOf("Felines")));
    // A change of letter case only is the gallery's own key.
    EXPECT_TRUE(store->RenameGallery(cats, "felines"));
    EXPECT_EQ(store->FindGallery("FELINES"), cats);
    EXPECT_TRUE(fs::is_directory(place.FolderOf("felines")));
    // A failed rename keeps the gallery under its name.
    EXPECT_FALSE(store->RenameGallery(cats, "a/b"));
    EXPECT_EQ(store->FindGallery("felines"), cats);
}

TEST_F(GalleryStoreTest, DeletingTheLastFileRetiresTheGallery) {
    GalleryFileC* a = StoreFrom("http://h/pets.html", "http://h/a.jpg");
    GalleryFileC* b = StoreFrom("http://h/pets.html", "http://h/b.jpg");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    GalleryC* pets = a->GetGallery();
    EXPECT_TRUE(Store()->DeleteFile(false, a));
    EXPECT_FALSE(pets->IsDeleted());
    EXPECT_FALSE(Store()->DeleteFile(false, a));  // deleted already
    EXPECT_TRUE(Store()->DeleteFile(false, b));
    EXPECT_TRUE(pets->IsDeleted());
    EXPECT_FALSE(fs::exists(place.FolderOf("pets")));
    EXPECT_EQ(pets->GetName(), "pets.Deleted.0");
    EXPECT_EQ(store->FindGallery("pets"), nullptr);
    EXPECT_EQ(store->FindGallery("pets.Deleted.0"), pets);

    // A new gallery takes the name; when it goes too, the next number.
    GalleryFileC* c = StoreFrom("http://h/pets.html", "http://h/c.jpg");
    ASSERT_NE(c, nullptr);
    GalleryC* again = c->GetGallery();
    EXPECT_NE(again, pets);
    EXPECT_EQ(again->GetName(), "pets");
    EXPECT_TRUE(Store()->DeleteGallery(true, again));
    EXPECT_EQ(again->GetName(), "pets.Deleted.1");
    EXPECT_TRUE(fs::exists(place.scratch.File("data/Trash/files/pets")));
    EXPECT_FALSE(Store()->DeleteGallery(true, again));
    // Retired galleries are no longer walked.
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(store->HasGalleries());
}

TEST_F(GalleryStoreTest, DeleteFileGivesTheResultOnDisk) {
    GalleryFileC* a = StoreFrom("http://h/pets.html", "http://h/a.jpg");
    GalleryFileC* b = StoreFrom("http://h/pets.html", "http://h/b.jpg");
    ASSERT_NE(b, nullptr);
    // Something that cannot be deleted as a file stands where the file was.
    const std::string path = a->GetPath();
    fs::remove(path);
    fs::create_directories(path + "/inside");
    EXPECT_FALSE(Store()->DeleteFile(false, a));
    EXPECT_TRUE(a->IsDeleted());  // the gallery forgets it all the same
    EXPECT_TRUE(Store()->DeleteFile(true, b));
    EXPECT_TRUE(b->GetGallery()->IsDeleted());
}

TEST_F(GalleryStoreTest, DeleteGalleryGivesTheResultOnDisk) {
    GalleryFileC* a = StoreFrom("http://h/pets.html", "http://h/a.jpg");
    ASSERT_NE(a, nullptr);
    GalleryC* pets = a->GetGallery();
    // A file the gallery does not know keeps the folder when deleting for good.
    place.scratch.Write("location/pets/unknown.bin", "x");
    EXPECT_FALSE(Store()->DeleteGallery(false, pets));
    EXPECT_TRUE(pets->IsDeleted());
    EXPECT_TRUE(fs::exists(place.FolderOf("pets") + "/unknown.bin"));
    EXPECT_FALSE(fs::exists(place.FolderOf("pets") + "/a.jpg"));
    EXPECT_FALSE(Store()->DeleteGallery(false, nullptr));
}

// A gallery that cannot be locked is not deleted, to the Trash or for good: it stays whole on
// disk and in the store, under its name.
TEST_F(GalleryStoreTest, AGalleryThatCannotBeLockedIsNotDeleted) {
    GalleryFileC* a = StoreFrom("http://h/pets.html", "http://h/a.jpg");
    ASSERT_NE(a, nullptr);
    GalleryC* pets = a->GetGallery();
    const std::string lock = place.FolderOf("pets") + "/" + kGalleryLockFileName;
    fs::remove(lock);
    fs::create_symlink(place.scratch.File("no such folder/lock"), lock);
    for (const bool recycle : {true, false}) {
        SCOPED_TRACE(recycle);
        EXPECT_FALSE(Store()->DeleteGallery(recycle, pets));
        EXPECT_FALSE(pets->IsDeleted());
        EXPECT_EQ(store->FindGallery("pets"), pets);
        EXPECT_TRUE(fs::exists(place.FolderOf("pets") + "/a.jpg"));
        EXPECT_TRUE(fs::exists(place.FolderOf("pets") + "/pets.xml"));
    }
    fs::remove(lock);
    EXPECT_TRUE(Store()->DeleteGallery(false, pets));
    EXPECT_TRUE(pets->IsDeleted());
}

TEST_F(GalleryStoreTest, LongNamesAreNeitherDeletedNorRetired) {
    const std::string name(230, 'n');
    GalleryC* gallery = store->GetGalleryByName(name, false);
    if (gallery == nullptr) {
        GTEST_SKIP() << "the file system takes no name of 230 characters";
    }
    auto item = place.MakeItem("http://h/a.jpg");
    GalleryFileC* file = gallery->StoreFile(*item, false);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(Store()->DeleteGallery(false, gallery));
    EXPECT_FALSE(gallery->IsDeleted());
    EXPECT_TRUE(Store()->DeleteFile(false, file));  // the file goes, the gallery stays
    EXPECT_FALSE(gallery->IsDeleted());
    EXPECT_EQ(store->FindGallery(name), gallery);
}

TEST_F(GalleryStoreTest, RefreshAllFollowsTheFolders) {
    ASSERT_NE(StoreFrom("http://h/a.html", "http://h/1.jpg"), nullptr);
    GalleryFileC* b = StoreFrom("http://h/b.html", "http://h/2.jpg");
    ASSERT_NE(b, nullptr);
    GalleryC* gb = b->GetGallery();
    // Another program removes one folder and another window makes a new gallery.
    fs::remove_all(place.FolderOf("b"));
    place.Store(place.Create("c").get(), "http://h/3.jpg");
    store->RefreshAll(false);
    EXPECT_TRUE(gb->IsDeleted());
    EXPECT_EQ(gb->GetName(), "b.Deleted.0");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(fs::exists(place.scratch.File("data/Trash/files/b")));

    // Without a location nothing happens.
    auto unset = CreateGalleryStore(nullptr);
    unset->RefreshAll(true);
    EXPECT_FALSE(unset->HasGalleries());
}

// A page named "pets.Deleted.0.html" gives, in another window, a gallery of the name under which
// this store keeps its deleted gallery "pets": the folder is a gallery of its own here too, also
// when its name differs in letter case; the deleted gallery stays deleted under another key.
TEST_F(GalleryStoreTest, AFolderNamedLikeARetiredGalleryIsAGalleryOfItsOwn) {
    GalleryFileC* a = StoreFrom("http://h/pets.html", "http://h/a.jpg");
    ASSERT_NE(a, nullptr);
    GalleryC* pets = a->GetGallery();
    ASSERT_TRUE(Store()->DeleteGallery(false, pets));
    GalleryFileC* b = StoreFrom("http://h/cats.html", "http://h/b.jpg");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(Store()->DeleteGallery(false, b->GetGallery()));
    ASSERT_EQ(store->FindGallery("pets.Deleted.0"), pets);
    {
        auto window = CreateGalleryStore(nullptr);
        ASSERT_TRUE(window->SetRootFolder(place.Location()));
        const std::pair<const char*, const char*> stored[] = {
            {"http://h/pets.Deleted.0.html", "http://h/c.jpg"},
            {"http://h/CATS.DELETED.0.html", "http://h/d.jpg"},
        };
        for (const auto& [page, address] : stored) {
            auto item = place.MakeItem(address);
            item->referer = page;
            ASSERT_NE(static_cast<GalleryStoreC*>(window.get())->StoreItem(*item), nullptr);
        }
    }

    store->RefreshAll(false);
    EXPECT_EQ(Names(), (std::vector<std::string>{"CATS.DELETED.0", "pets.Deleted.0"}));
    GalleryC* found = store->FindGallery("pets.Deleted.0");
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, pets);
    EXPECT_EQ(LiveNames(found), std::vector<std::string>{"c.jpg"});
    EXPECT_TRUE(pets->IsDeleted());
    EXPECT_EQ(LiveNames(pets), std::vector<std::string>{});
    EXPECT_EQ(LiveNames(store->FindGallery("cats.deleted.0")), std::vector<std::string>{"d.jpg"});
}

TEST_F(GalleryStoreTest, RefreshGalleryTakesOverChangesAndRetiresGoneGalleries) {
    GalleryFileC* a = StoreFrom("http://h/a.html", "http://h/1.jpg");
    ASSERT_NE(a, nullptr);
    GalleryC* gallery = a->GetGallery();
    {
        auto window = place.Open("a");
        place.Store(window.get(), "http://h/2.jpg");
    }
    store->RefreshGallery(gallery);
    EXPECT_EQ(LiveNames(gallery), (std::vector<std::string>{"1.jpg", "2.jpg"}));
    fs::remove_all(place.FolderOf("a"));
    store->RefreshGallery(gallery);
    EXPECT_TRUE(gallery->IsDeleted());
    EXPECT_EQ(store->FindGallery("a.Deleted.0"), gallery);
}

TEST_F(GalleryStoreTest, HasGalleriesNeedsAGalleryWithFiles) {
    EXPECT_FALSE(store->HasGalleries());
    store->GetGalleryByName("Empty", false);
    EXPECT_FALSE(store->HasGalleries());
    GalleryFileC* a = StoreFrom("http://h/a.html", "http://h/1.jpg");
    EXPECT_TRUE(store->HasGalleries());
    Store()->DeleteFile(false, a);
    EXPECT_FALSE(store->HasGalleries());
}

TEST_F(GalleryStoreTest, StepsOverFilesAndGalleries) {
    GalleryC* empty = store->GetGalleryByName("b-empty", false);
    GalleryFileC* a1 = StoreFrom("http://h/a.html", "http://h/1.jpg");
    GalleryFileC* a2 = StoreFrom("http://h/a.html", "http://h/2.jpg");
    GalleryFileC* c1 = StoreFrom("http://h/c.html", "http://h/3.jpg");
    GalleryFileC* c2 = StoreFrom("http://h/c.html", "http://h/4.jpg");
    GalleryC* a = a1->GetGallery();
    GalleryC* c = c1->GetGallery();
    GalleryStoreC* s = Store();
    EXPECT_EQ(s->GetFirstFile(a), a1);
    EXPECT_EQ(s->GetLastFile(a), a2);
    EXPECT_EQ(s->GetFirstFile(empty), nullptr);
    EXPECT_EQ(s->GetNextFile(a1), a2);
    EXPECT_EQ(s->GetNextFile(a2), nullptr);
    EXPECT_EQ(s->GetPreviousFile(a2), a1);
    EXPECT_EQ(s->GetPreviousFile(a1), nullptr);
    EXPECT_EQ(s->GetFirstFileOfNextGallery(nullptr, nullptr), a1);
    EXPECT_EQ(s->GetFirstFileOfNextGallery(nullptr, a2), c1);  // past the empty gallery
    EXPECT_EQ(s->GetFirstFileOfNextGallery(empty, nullptr), c1);
    EXPECT_EQ(s->GetFirstFileOfNextGallery(c, nullptr), nullptr);
    EXPECT_EQ(s->GetFirstFileOfPreviousGallery(nullptr, nullptr), c1);  // the first, not last
    EXPECT_EQ(s->GetFirstFileOfPreviousGallery(nullptr, c2), a1);
    EXPECT_EQ(s->GetFirstFileOfPreviousGallery(a, nullptr), nullptr);
    GalleryC stranger(nullptr);
    EXPECT_EQ(s->GetFirstFileOfNextGallery(&stranger, nullptr), nullptr);
    // Deleted files are stepped over.
    s->DeleteFile(false, a1);
    EXPECT_EQ(s->GetFirstFile(a), a2);
    EXPECT_EQ(s->GetFirstFileOfPreviousGallery(nullptr, c2), a2);
}

TEST_F(GalleryStoreTest, ForEachWalksLiveGalleriesAndStopsAtFalse) {
    for (const char* name : {"d", "B", "a", "c"}) {
        store->GetGalleryByName(name, false);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "B", "c", "d"}));
    struct StopAt {
        std::vector<std::string> seen;
    } stop;
    EXPECT_FALSE(store->ForEach(
        [](GalleryC* gallery, void* context) {
            auto* stopAt = static_cast<StopAt*>(context);
            stopAt->seen.push_back(gallery->GetName());
            return gallery->GetName() != "B";
        },
        &stop));
    EXPECT_EQ(stop.seen, (std::vector<std::string>{"a", "B"}));
    EXPECT_TRUE(
        CreateGalleryStore(nullptr)->ForEach([](GalleryC*, void*) { return false; }, nullptr));
}

TEST_F(GalleryStoreTest, ForEachLetsTheCallbackChangeTheStore) {
    for (const char* name : {"a", "b", "c"}) {
        StoreFrom(std::string("http://h/") + name + ".html", "http://h/1.jpg");
    }
    struct Context {
        GalleryStoreC* store;
        std::vector<std::string> seen;
    } context{Store(), {}};
    EXPECT_TRUE(store->ForEach(
        [](GalleryC* gallery, void* raw) {
            auto* c = static_cast<Context*>(raw);
            c->seen.push_back(gallery->GetName());
            // Each callback retires the gallery it is given and adds a new one.
            c->store->DeleteGallery(false, gallery);
            c->store->GetGalleryByName("new-" + c->seen.back(), false);
            return true;
        },
        &context));
    EXPECT_EQ(context.seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"new-a", "new-b", "new-c"}));
}

TEST_F(GalleryStoreTest, ForEachSnapshotIsTakenUnderTheMutex) {
    std::atomic<bool> walked{false};
    std::thread other;
    {
        platform::ReentrantLockC hold(Store()->GetMutex());
        other = std::thread([&] {
            store->ForEach([](GalleryC*, void*) { return true; }, nullptr);
            walked = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(walked);
    }
    other.join();
    EXPECT_TRUE(walked);
}

TEST_F(GalleryStoreTest, ForEachWhileAnotherThreadMakesGalleries) {
    std::atomic<bool> stop{false};
    std::thread maker([&] {
        for (int i = 0; i < 60; ++i) {
            store->GetGalleryByName("g" + std::to_string(i), false);
        }
        stop = true;
    });
    int walks = 0;
    while (!stop) {
        std::vector<std::string> names = Names();
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), GalleryNameLessC()));
        ++walks;
    }
    maker.join();
    EXPECT_EQ(Names().size(), 60u);
    EXPECT_GT(walks, 0);
}

TEST_F(GalleryStoreTest, ConcurrentStoresAndNavigationKeepTheStoreWhole) {
    GalleryC* target = store->GetGalleryByName("Target", false);
    store->SetCurrentGallery(target);
    std::vector<std::unique_ptr<gallery_test::FakeDownloadItemC>> items;
    for (int i = 0; i < 40; ++i) {
        items.push_back(place.MakeItem("http://h/" + std::to_string(i) + ".jpg"));
    }
    std::thread job([&] {
        for (auto& item : items) {
            Store()->GetListener().StoreAndQueue(*item);
        }
    });
    for (int i = 0; i < 200; ++i) {
        for (GalleryFileC* f = Store()->GetFirstFile(target); f != nullptr;
             f = Store()->GetNextFile(f)) {
        }
        store->GetDownloadTarget()->PopStoredFile(i % 2 == 0);
        store->HasGalleries();
    }
    job.join();
    EXPECT_EQ(target->GetFileCount(), 40);
}

TEST_F(GalleryStoreTest, BrokerPolicyName) {
    EXPECT_EQ(Store()->GetBrokerPolicyName(), nullptr);
    auto named = CreateGalleryStore("p1");
    EXPECT_STREQ(static_cast<GalleryStoreC*>(named.get())->GetBrokerPolicyName(), "p1");
    auto empty = CreateGalleryStore("");
    EXPECT_EQ(static_cast<GalleryStoreC*>(empty.get())->GetBrokerPolicyName(), nullptr);
}

}  // namespace
