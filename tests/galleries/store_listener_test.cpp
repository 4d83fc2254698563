// The store listener as download target and crawl observer.
#include "galleries/store/store_listener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/crawl/crawler.h"
#include "engine/crawl/download_item.h"
#include "engine/pages/link_node.h"
#include "engine/util/log_file.h"
#include "galleries/store/gallery_store.h"
#include "platform/base/check.h"
#include "tests/engine/crawl_fakes.h"
#include "tests/galleries/gallery_test_support.h"
#include "tests/support/scoped_env.h"

using engine::CloseLog;
using engine::CrawlerC;
using engine::CrawlerI;
using engine::CrawlObserverI;
using engine::CrawlOptionsC;
using engine::DownloadItemC;
using engine::HtmlParserI;
using engine::ItemListI;
using engine::LinkKind;
using engine::LinkNodeC;
using engine::OpenLog;
using engine::SkipReason;
using galleries::CreateGalleryStore;
using galleries::DownloadTargetI;
using galleries::GalleryC;
using galleries::GalleryFileC;
using galleries::GalleryStoreC;
using galleries::GalleryStoreI;
using galleries::kGalleryJournalFileName;
using galleries::StoreListenerC;

namespace {

using gallery_test::GalleryPlaceC;
using test_support::ReadFile;

namespace fs = std::filesystem;

// A crawler that records what the listener asks of it; Stop may take its time.
class RecordingCrawlerC final : public CrawlerI {
public:
    bool Init(HtmlParserI*) override { return true; }
    void AddObserver(CrawlObserverI* observer) override {
        observers.push_back(observer);
        ++adds;
    }
    void RemoveObserver(CrawlObserverI* observer) override {
        std::erase(observers, observer);
        ++removes;
    }
    // The run happens inside this call and onRun is invoked synchronously, so a test can look at
    // the listener's state while the crawl counts as running.
    void StartFromLinkTree(const LinkNodeC*) override {
        ++runs;
        if (onRun) {
            onRun();
        }
    }
    // The sleep keeps Stop busy for stopMs, which widens the window in which a second concurrent
    // Detach arrives while the first is still stopping; with the default of zero it returns at
    // once.
    void Stop() override {
        ++stops;
        std::this_thread::sleep_for(std::chrono::milliseconds(stopMs));
    }
    ItemListI* GetQueuedItems() override { return nullptr; }
    ItemListI* GetActiveItems() override { return nullptr; }
    void SetOptions(const CrawlOptionsC&) override {}

    // The counters are atomic because DetachFromTwoThreadsAtOnce reads and bumps them from two
    // threads at once; the observers list is what a test compares against the listener to see
    // whether it is attached.
    std::vector<CrawlObserverI*> observers;
    std::atomic<int> adds{0};
    std::atomic<int> removes{0};
    std::atomic<int> runs{0};
    std::atomic<int> stops{0};
    int stopMs = 0;
    std::function<void()> onRun;
};

class StoreListenerTest : public ::testing::Test {
protected:
    // The root folder points galleries into the scratch place, and the options go to the real
    // crawler that every item built by Item belongs to.
    StoreListenerTest() {
        EXPECT_TRUE(store->SetRootFolder(place.Location()));
        CrawlOptionsC options;
        options.enabledTypes.SetFromString("jpg png gif");
        crawler->SetOptions(options);
    }

    // The downcast relies on CreateGalleryStore returning a GalleryStoreC; only the concrete class
    // gives the listener and the mutex.
    GalleryStoreC* Store() { return static_cast<GalleryStoreC*>(store.get()); }
    StoreListenerC& Listener() { return Store()->GetListener(); }
    DownloadTargetI* Target() { return store->GetDownloadTarget(); }

    // Stores an item of that address found on `referer` and queues it.
    GalleryFileC* StoreAndQueue(const std::string& referer, const std::string& url) {
        auto item = place.MakeItem(url);
        item->referer = referer;
        return Listener().StoreAndQueue(*item);
    }

    // A crawl item of `url` whose referring page is `referer`.
    DownloadItemC* Item(const std::string& referer, const std::string& url) {
        // The page item is the parent of the image item, so the image carries its referring page;
        // both stay alive in the vectors until TearDown.
        pages.push_back(
            std::make_unique<DownloadItemC>(crawler.get(), referer, nullptr, LinkKind::kAnchor));
        items.push_back(std::make_unique<DownloadItemC>(crawler.get(), url, pages.back().get(),
                                                        LinkKind::kImage));
        return items.back().get();
    }

    GalleryPlaceC place;
    // Members are built in declaration order, so XDG_DATA_HOME already points into scratch when
    // the store below is created, and it stays so while the fixture lives.
    test_support::ScopedEnvC dataHome{"XDG_DATA_HOME", place.scratch.File("data")};
    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
    std::unique_ptr<CrawlerC> crawler = engine::crawl_fakes::MakeCrawler();
    // Children go before their parents.
    std::vector<std::unique_ptr<DownloadItemC>> pages;
    std::vector<std::unique_ptr<DownloadItemC>> items;

    // Items are cleared before pages because each item refers to its page as parent, and both go
    // here, before the crawler member they were made with is destroyed.
    void TearDown() override {
        items.clear();
        pages.clear();
    }
};

TEST_F(StoreListenerTest, TheTargetIsTheEmbeddedListener) {
    // The target is the listener itself, and every call hands back the same pointer.
    EXPECT_EQ(Target(), static_cast<DownloadTargetI*>(&Listener()));
    EXPECT_EQ(store->GetDownloadTarget(), Target());
}

// The crawl and its stop take the store's mutex to store files: a caller that holds it while it
// starts or detaches a crawl would wait for itself, which a build with checks stops at once.
TEST_F(StoreListenerTest, NeitherStartNorDetachRunsUnderTheStoresMutex) {
    if (!platform::kChecksOn) {
        GTEST_SKIP() << "a build without checks";
    }
    // The threadsafe style runs each death statement in a fresh child process, so the dying calls
    // never change this process's crawler counters.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RecordingCrawlerC c;
    // The first start attaches c outside the lock; only the two repeats under the lock must fail
    // the check.
    ASSERT_TRUE(Target()->StartFromLinkTree(&c, nullptr));
    {
        platform::ReentrantLockC lock(Store()->GetMutex());
        EXPECT_DEATH(Target()->StartFromLinkTree(&c, nullptr),
                     "check failed: the calling thread does not hold the mutex");
        EXPECT_DEATH(Target()->Detach(&c), "the calling thread does not hold the mutex");
    }
    Target()->Detach(&c);
    // Exactly one stop: the calls under the lock died in child processes, so only this final
    // Detach reached Stop.
    EXPECT_EQ(c.stops, 1);
}

TEST_F(StoreListenerTest, StartRunsTheCrawlAttachedAndStaysAttached) {
    RecordingCrawlerC c;
    bool attachedDuringRun = false;
    // During the run there must be exactly one observer, and it must be the listener.
    c.onRun = [&] { attachedDuringRun = c.observers.size() == 1 && c.observers[0] == &Listener(); };
    ASSERT_NE(StoreAndQueue("http://h/p.html", "http://h/a.jpg"), nullptr);
    EXPECT_TRUE(Target()->StartFromLinkTree(&c, nullptr));
    EXPECT_TRUE(attachedDuringRun);
    EXPECT_EQ(c.runs, 1);
    EXPECT_TRUE(Listener().IsAttached());
    EXPECT_EQ(c.observers.size(), 1u);
    EXPECT_EQ(Target()->PopStoredFile(true), nullptr);  // the start emptied the queue

    // Another crawler is refused while this one is attached; the queue is emptied all the same.
    ASSERT_NE(StoreAndQueue("http://h/p.html", "http://h/b.jpg"), nullptr);
    RecordingCrawlerC other;
    // A refused start returns false without running the other crawler or adding an observer to it.
    EXPECT_FALSE(Target()->StartFromLinkTree(&other, nullptr));
    EXPECT_EQ(other.runs, 0);
    EXPECT_EQ(other.adds, 0);
    EXPECT_EQ(Target()->PopStoredFile(true), nullptr);

    // Detaching another crawler does nothing; detaching this one stops it and removes the
    // listener.
    Target()->Detach(&other);
    EXPECT_EQ(other.stops, 0);
    EXPECT_TRUE(Listener().IsAttached());
    Target()->Detach(&c);
    EXPECT_EQ(c.stops, 1);
    EXPECT_TRUE(c.observers.empty());
    EXPECT_FALSE(Listener().IsAttached());
    // Detaching an already detached crawler does not stop it again, and a null crawler is ignored.
    Target()->Detach(&c);
    EXPECT_EQ(c.stops, 1);
    Target()->Detach(nullptr);

    // Once c is gone, another crawler may attach, while a start with no crawler at all is refused.
    EXPECT_TRUE(Target()->StartFromLinkTree(&other, nullptr));
    EXPECT_EQ(other.runs, 1);
    Target()->Detach(&other);
    EXPECT_FALSE(Target()->StartFromLinkTree(nullptr, nullptr));
}

TEST_F(StoreListenerTest, TheJournalsAreFoldedWhenTheCrawlEndsOrIsStopped) {
    // The gallery for referer p.html is folder "p"; stored files go to its journal first and are
    // folded into the description p.xml.
    const std::string journal = place.FolderOf("p") + "/" + kGalleryJournalFileName;
    const std::string description = place.FolderOf("p") + "/p.xml";
    RecordingCrawlerC c;
    // While the run lasts, the stored file exists only through the journal; once the start
    // returns, the journal is folded into the description and removed.
    c.onRun = [&] {
        ASSERT_NE(StoreAndQueue("http://h/p.html", "http://h/a.jpg"), nullptr);
        EXPECT_TRUE(fs::exists(journal));
    };
    EXPECT_TRUE(Target()->StartFromLinkTree(&c, nullptr));
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_NE(ReadFile(description).find("a.jpg"), std::string::npos);

    // Stored after the end of the run (as a stop request finds it): the stop folds them.
    ASSERT_NE(StoreAndQueue("http://h/p.html", "http://h/b.jpg"), nullptr);
    EXPECT_TRUE(fs::exists(journal));
    Target()->Detach(&c);
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_NE(ReadFile(description).find("b.jpg"), std::string::npos);
}

TEST_F(StoreListenerTest, StartWithARealCrawler) {
    // A real crawler with a one-node tree; only attaching and detaching are checked here, not what
    // it fetches.
    auto root = std::make_unique<LinkNodeC>(LinkKind::kAnchor, "http://h/page.html", false);
    EXPECT_TRUE(Target()->StartFromLinkTree(crawler.get(), root.get()));
    EXPECT_TRUE(Listener().IsAttached());
    Target()->Detach(crawler.get());
    EXPECT_FALSE(Listener().IsAttached());
}

TEST_F(StoreListenerTest, DetachFromTwoThreadsAtOnce) {
    for (int round = 0; round < 20; ++round) {
        RecordingCrawlerC c;
        // A 20 ms Stop makes the two Detach calls overlap; over twenty rounds the crawler must
        // still be stopped once and the listener removed once.
        c.stopMs = 20;
        ASSERT_TRUE(Target()->StartFromLinkTree(&c, nullptr));
        std::atomic<int> removedWhenReturned{0};
        auto detach = [&] {
            Target()->Detach(&c);
            // Neither caller returns before the detaching is over.
            removedWhenReturned += c.removes.load();
        };
        std::thread job(detach);
        std::thread stopper(detach);
        job.join();
        stopper.join();
        EXPECT_EQ(c.stops, 1);
        EXPECT_EQ(c.removes, 1);
        EXPECT_EQ(removedWhenReturned, 2);
        EXPECT_TRUE(c.observers.empty());
        EXPECT_FALSE(Listener().IsAttached());
    }
}

TEST_F(StoreListenerTest, StopIsCalledOutsideTheStoreMutex) {
    // The crawl stores files under the store's mutex until Stop has ended it; a Stop under the
    // mutex would wait for ever.
    RecordingCrawlerC c;
    // Observer calls go through to c so that its list shows the listener's adds and removes. Stop
    // joins a thread that takes the store mutex, so if Detach held that mutex the join would hang,
    // because the lock is reentrant only for its own thread.
    struct BlockingStopC final : public CrawlerI {
        RecordingCrawlerC* inner;
        GalleryStoreC* store;
        bool Init(HtmlParserI*) override { return true; }
        void AddObserver(CrawlObserverI* o) override { inner->AddObserver(o); }
        void RemoveObserver(CrawlObserverI* o) override { inner->RemoveObserver(o); }
        void StartFromLinkTree(const LinkNodeC*) override {}
        void Stop() override {
            // Another thread (the crawl) must be able to take the mutex now.
            std::atomic<bool> took{false};
            std::thread crawlThread([&] {
                platform::ReentrantLockC lock(store->GetMutex());
                took = true;
            });
            crawlThread.join();
            EXPECT_TRUE(took);
        }
        ItemListI* GetQueuedItems() override { return nullptr; }
        ItemListI* GetActiveItems() override { return nullptr; }
        void SetOptions(const CrawlOptionsC&) override {}
    };
    BlockingStopC blocking;
    blocking.inner = &c;
    blocking.store = Store();
    ASSERT_TRUE(Target()->StartFromLinkTree(&blocking, nullptr));
    Target()->Detach(&blocking);
    EXPECT_FALSE(Listener().IsAttached());
    EXPECT_TRUE(c.observers.empty());
}

TEST_F(StoreListenerTest, TheDestructorRemovesTheListenerWithoutStopping) {
    RecordingCrawlerC c;
    {
        // When this store is destroyed at the end of the block, it must leave c with no observers
        // and without calling Stop.
        auto own = CreateGalleryStore(nullptr);
        ASSERT_TRUE(own->GetDownloadTarget()->StartFromLinkTree(&c, nullptr));
        EXPECT_EQ(c.observers.size(), 1u);
    }
    EXPECT_TRUE(c.observers.empty());
    EXPECT_EQ(c.stops, 0);
}

TEST_F(StoreListenerTest, RefusesItemsAlreadyStored) {
    // a.jpg is stored from pets.html, so the same referer and address are refused as already
    // downloaded, while b.jpg keeps kOk.
    ASSERT_NE(StoreAndQueue("http://h/pets.html", "http://h/a.jpg"), nullptr);
    SkipReason reason = SkipReason::kOk;
    Listener().OnQueryItem(Item("http://h/pets.html", "http://h/a.jpg"), &reason);
    EXPECT_EQ(reason, SkipReason::kAlreadyDownloaded);
    reason = SkipReason::kOk;
    Listener().OnQueryItem(Item("http://h/pets.html", "http://h/b.jpg"), &reason);
    EXPECT_EQ(reason, SkipReason::kOk);
    // Another page's gallery does not hold it; a reason set by another observer stays.
    reason = SkipReason::kFileTooSmall;
    Listener().OnQueryItem(Item("http://h/other.html", "http://h/a.jpg"), &reason);
    EXPECT_EQ(reason, SkipReason::kFileTooSmall);
    EXPECT_EQ(store->FindGallery("other"), nullptr);
    // The current gallery decides when there is one.
    store->SetCurrentGallery(store->GetGalleryByName("Current", false));
    // The "Current" gallery holds nothing, so a.jpg passes even though the pets gallery has it.
    reason = SkipReason::kOk;
    Listener().OnQueryItem(Item("http://h/pets.html", "http://h/a.jpg"), &reason);
    EXPECT_EQ(reason, SkipReason::kOk);
}

TEST_F(StoreListenerTest, DoneItemsWithAReasonAreLoggedAndNotStored) {
    const std::string log = place.scratch.File("listener.log");
    ASSERT_TRUE(OpenLog(log));
    // An item done with a skip reason is logged with that reason's number and not stored.
    DownloadItemC* small = Item("http://h/pets.html", "http://h/small.jpg");
    small->SetSkipReason(SkipReason::kPictureTooSmall);
    Listener().OnItemDone(small);
    // A wanted item that cannot be stored (it has no data).
    DownloadItemC* empty = Item("http://h/pets.html", "http://h/empty.jpg");
    Listener().OnItemDone(empty);
    // A null item is ignored without storing or logging anything.
    Listener().OnItemDone(nullptr);
    CloseLog();
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("Skipping (14) http://h/small.jpg"), std::string::npos) << text;
    EXPECT_NE(text.find("Skipping (store failed) http://h/empty.jpg"), std::string::npos) << text;
    EXPECT_EQ(Target()->PopStoredFile(true), nullptr);
    GalleryC* pets = store->FindGallery("pets");
    // Nothing was queued, and the pets gallery is either never created or left empty.
    EXPECT_TRUE(pets == nullptr || pets->GetFileCount() == 0);
}

TEST_F(StoreListenerTest, LoggedAddressesMaskThePasswordOfALogin) {
    const std::string log = place.scratch.File("listener.log");
    ASSERT_TRUE(OpenLog(log));
    const std::string page = "http://user:secret@h/pets.html";
    DownloadItemC* small = Item(page, "http://user:secret@h/small.jpg");
    small->SetSkipReason(SkipReason::kPictureTooSmall);
    Listener().OnItemDone(small);
    // Both log lines replace the login's password with four asterisks, and the password appears
    // nowhere in the log, not even from the referring page.
    Listener().OnItemDone(Item(page, "http://user:secret@h/empty.jpg"));
    CloseLog();
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("Skipping (14) http://user:****@h/small.jpg"), std::string::npos) << text;
    EXPECT_NE(text.find("Skipping (store failed) http://user:****@h/empty.jpg"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("secret"), std::string::npos) << text;
}

TEST_F(StoreListenerTest, TheQueueGivesTheOldestFileFirst) {
    GalleryFileC* a = StoreAndQueue("http://h/pets.html", "http://h/a.jpg");
    GalleryFileC* b = StoreAndQueue("http://h/pets.html", "http://h/b.jpg");
    GalleryFileC* c = StoreAndQueue("http://h/pets.html", "http://h/c.jpg");
    ASSERT_TRUE(a && b && c);
    // PopStoredFile(true) returns the head and leaves it queued, while false returns it and
    // removes it: a, a, a, then b.
    EXPECT_EQ(Target()->PopStoredFile(true), a);
    EXPECT_EQ(Target()->PopStoredFile(true), a);
    EXPECT_EQ(Target()->PopStoredFile(false), a);
    EXPECT_EQ(Target()->PopStoredFile(true), b);
    // A deleted file at the head is skipped and dropped.
    EXPECT_TRUE(Store()->DeleteFile(false, b));
    // After a was popped, b and c are queued; deleting b still counts it, so the count stays 2
    // until a pop finds it.
    EXPECT_EQ(Listener().GetStoredFileCount(), 2);
    // The pop skips the deleted b and drops it, returns c without removing it, and leaves one file
    // queued.
    EXPECT_EQ(Target()->PopStoredFile(true), c);
    EXPECT_EQ(Listener().GetStoredFileCount(), 1);
    Target()->ClearStoredFiles();
    EXPECT_EQ(Target()->PopStoredFile(false), nullptr);
    // A file that is not stored is not queued.
    EXPECT_EQ(StoreAndQueue("http://h/pets.html", "http://h/c.jpg"), nullptr);
    EXPECT_EQ(Listener().GetStoredFileCount(), 0);
}

}  // namespace
