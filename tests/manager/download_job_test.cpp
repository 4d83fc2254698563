#include "manager/download_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>

#include "engine/crawl/crawler.h"
#include "engine/util/protected_mode.h"
#include "engine/util/registry_values.h"
#include "galleries/gallery/gallery.h"
#include "galleries/store/gallery_store.h"
#include "galleries/store/store_listener.h"
#include "manager/connection_settings.h"
#include "manager/download_manager.h"
#include "manager/job_manager.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "tests/engine/http_crawl_fixture.h"
#include "tests/manager/job_test_support.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

using engine::CrawlerC;
using engine::CrawlerI;
using engine::CrawlOptionsC;
using engine::GetWriteableUserKey;
using engine::LinkNodeC;
using engine::RegWriteString;
using galleries::CreateGalleryStore;
using galleries::DownloadTargetI;
using galleries::GalleryC;
using galleries::GalleryCallback;
using galleries::GalleryFileC;
using galleries::GalleryStoreC;
using galleries::GalleryStoreI;

namespace manager {

namespace {

using engine::http_crawl_fixture::Jpeg;
using test_support::HttpTestResponseC;

constexpr char kProductKey[] = "Software\\Fetchmere";

TEST(ConnectionSettings, ComeFromTheProductKeyWithTheirDefaults) {
    // The product key is the process's from its first setting on: a program of its own, where
    // none is known yet, leaves the options as they were.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CrawlOptionsC untouched;
            untouched.bufferSize = 5;
            ReadConnectionSettings(&untouched);
            std::exit(untouched.bufferSize == 5 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    SetDownloadManagerRegistryKey(kProductKey);
    struct CaseC {
        const char* buffer;
        const char* total;
        const char* perServer;
        const char* timeout;
        int32_t wantBuffer, wantTotal, wantPerServer, wantTimeoutMs;
    };
    const CaseC cases[] = {
        {"0", "-3", "", "abc", 1000, 8, 2, 10000},
        {"250", "12", "3", "30", 250, 12, 3, 30000},
        {"7x", " 4", "1", "99999999999", 7, 4, 1, INT32_MAX},
    };
    for (const CaseC& c : cases) {
        ASSERT_TRUE(RegWriteString(GetWriteableUserKey(), kProductKey, "BufferSize", c.buffer));
        ASSERT_TRUE(
            RegWriteString(GetWriteableUserKey(), kProductKey, "ConnectionsTotal", c.total));
        ASSERT_TRUE(RegWriteString(GetWriteableUserKey(), kProductKey, "ConnectionsPerServer",
                                   c.perServer));
        ASSERT_TRUE(
            RegWriteString(GetWriteableUserKey(), kProductKey, "ReceiveTimeout", c.timeout));
        CrawlOptionsC options;
        ReadConnectionSettings(&options);
        EXPECT_EQ(options.bufferSize, c.wantBuffer) << c.buffer;
        EXPECT_EQ(options.connectionsPerCrawl, c.wantTotal) << c.total;
        EXPECT_EQ(options.connectionsPerServer, c.wantPerServer) << c.perServer;
        EXPECT_EQ(options.requestTimeoutMs, c.wantTimeoutMs) << c.timeout;
    }
}

class DownloadJobTest : public ::testing::Test {
protected:
    DownloadJobTest() {
        options.enabledTypes.SetFromString("jpg");
        manager->AddObserver(&observer);
    }
    ~DownloadJobTest() override { manager->RemoveObserver(&observer); }

    StartJobParamsC AddressStart(const std::string& path, const std::string& second = "") {
        StartJobParamsC params;
        params.rootFolder = location;
        params.options = &options;
        params.address = server->GetUrl(path);
        if (!second.empty()) {
            params.secondAddress = server->GetUrl(second);
        }
        params.pageAddress = server->GetUrl("/pics/page.html");
        return params;
    }

    // A start of the address `path` into the gallery store `store`.
    StartJobParamsC AddressStartInto(GalleryStoreI* store, const std::string& path) {
        StartJobParamsC params = AddressStart(path);
        params.galleryStore = store;
        return params;
    }

    // A gallery store over the gallery location; none when it does not take the folder.
    std::unique_ptr<GalleryStoreC> StoreAtLocation() const {
        std::unique_ptr<GalleryStoreC> store(
            static_cast<GalleryStoreC*>(CreateGalleryStore(nullptr).release()));
        if (!store->SetRootFolder(location)) {
            return nullptr;
        }
        return store;
    }

    engine::http_crawl_fixture::CrawlEnvC env;
    std::string location = env.GetScratch().File("galleries");
    std::unique_ptr<test_support::HttpTestServerC> server =
        engine::http_crawl_fixture::StartServer("127.0.0.1");
    CrawlOptionsC options;
    RecordingObserverC observer;
    JobManagerI* manager = CreateJobManager(nullptr, test_support::kWaitLimitMs);
};

TEST_F(DownloadJobTest, ASingleAddressStartFetchesItsAddressesIntoTheGallery) {
    server->SetResponse("/pics/a.jpg", HttpTestResponseC::Ok(Jpeg(64, 48), "image/jpeg"));
    server->SetResponse("/pics/b.jpg", HttpTestResponseC::Ok(Jpeg(32, 24), "image/jpeg"));
    const StartJobParamsC params = AddressStart("/pics/a.jpg", "/pics/b.jpg");
    DownloadJobI* job = manager->StartJob(&params);
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(WaitForJobs(manager));
    const std::vector<std::string> events = observer.Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front(), "added");
    EXPECT_EQ(events.back(), "removed");
    EXPECT_NE(
        std::find(events.begin(), events.end(), "finished 0 " + server->GetUrl("/pics/a.jpg")),
        events.end());
    EXPECT_NE(
        std::find(events.begin(), events.end(), "finished 0 " + server->GetUrl("/pics/b.jpg")),
        events.end());
    EXPECT_EQ(job->GetGallery()->GetFileCount(), 2);
    EXPECT_EQ(static_cast<DownloadJobC*>(job)->GetState(), JobState::kFinished);
}

// A job that stores nothing keeps the gallery made for it, with the download's record in its
// description file, so that the download can be repeated.
TEST_F(DownloadJobTest, AJobThatStoredNothingKeepsItsGalleryWithItsRecord) {
    server->SetResponse("/pics/a.jpg", HttpTestResponseC::Ok(Jpeg(64, 48), "image/jpeg"));
    server->SetResponse("/pics/gone.jpg", HttpTestResponseC::Status(404));
    const auto run = [&](const StartJobParamsC& params) {
        ASSERT_NE(manager->StartJob(&params), nullptr);
        ASSERT_TRUE(WaitForJobs(manager));
    };
    const std::string made = location + "/pics-page";

    // Named after the start page for this job, and left empty: it stays, with the record.
    run(AddressStart("/pics/gone.jpg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(made + "/pics-page.xml"));
    {
        const std::unique_ptr<GalleryStoreC> fresh = StoreAtLocation();
        ASSERT_NE(fresh, nullptr);
        GalleryC* gallery = fresh->FindGallery("pics-page");
        ASSERT_NE(gallery, nullptr);
        EXPECT_EQ(gallery->GetFileCount(), 0);
        ASSERT_EQ(gallery->GetDownloadCount(), 1);
        ASSERT_NE(gallery->GetDownload(0)->GetStartPage(), nullptr);
        EXPECT_EQ(std::string(gallery->GetDownload(0)->GetStartPage()),
                  server->GetUrl("/pics/page.html"));
    }

    // A gallery that the request names stays, empty or not.
    StartJobParamsC named = AddressStart("/pics/gone.jpg");
    named.galleryName = "Named";
    run(named);
    EXPECT_TRUE(std::filesystem::is_directory(location + "/Named"));

    // A gallery that was there before the job stays.
    run(AddressStart("/pics/a.jpg"));
    ASSERT_TRUE(std::filesystem::is_directory(made));
    run(AddressStart("/pics/gone.jpg"));
    EXPECT_TRUE(std::filesystem::exists(made + "/a.jpg"));
}

// A job that stores nothing keeps the gallery made for it when another writer stored into it
// meanwhile (here a job of another job manager, with a store of its own, as a second window or
// the browser program would): that writer's description file, file and record stay.
TEST_F(DownloadJobTest, AGalleryMadeForAJobThatStoredNothingKeepsWhatAnotherWriterStored) {
    HttpTestResponseC stalled = HttpTestResponseC::Ok(Jpeg(64, 48), "image/jpeg");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server->SetResponse("/pics/slow.jpg", stalled);
    server->SetResponse("/pics/a.jpg", HttpTestResponseC::Ok(Jpeg(64, 48), "image/jpeg"));
    const std::string made = location + "/pics-page";
    const StartJobParamsC stalledStart = AddressStart("/pics/slow.jpg");
    auto* job = static_cast<DownloadJobC*>(manager->StartJob(&stalledStart));
    ASSERT_NE(job, nullptr);
    const std::string downloading = "downloading " + server->GetUrl("/pics/slow.jpg");
    ASSERT_TRUE(test_support::WaitUntil([&] {
        const std::vector<std::string> events = observer.Events();
        return std::find(events.begin(), events.end(), downloading) != events.end();
    }));
    ASSERT_TRUE(std::filesystem::is_directory(made));

    JobManagerI* other = CreateJobManager(nullptr, 20000);
    RecordingObserverC otherObserver;
    other->AddObserver(&otherObserver);
    const StartJobParamsC storing = AddressStart("/pics/a.jpg");
    ASSERT_NE(other->StartJob(&storing), nullptr);
    ASSERT_TRUE(WaitForJobs(other));
    other->RemoveObserver(&otherObserver);
    ASSERT_TRUE(std::filesystem::exists(made + "/a.jpg"));

    EXPECT_TRUE(job->Stop());
    ASSERT_TRUE(WaitForJobs(manager));
    server->ReleaseStalled();
    EXPECT_EQ(job->GetGallery()->GetFileCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(made + "/pics-page.xml"));
    EXPECT_TRUE(std::filesystem::exists(made + "/a.jpg"));
    const std::unique_ptr<GalleryStoreC> fresh = StoreAtLocation();
    ASSERT_NE(fresh, nullptr);
    GalleryC* gallery = fresh->FindGallery("pics-page");
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->GetFileCount(), 1);
    EXPECT_EQ(gallery->GetDownloadCount(), 1);
}

// The server has been asked for every one of the paths.
bool Asked(const test_support::HttpTestServerC& server, const std::vector<std::string>& paths) {
    const std::vector<test_support::HttpTestRequestC> requests = server.GetRequests();
    return std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
        return std::any_of(requests.begin(), requests.end(),
                           [&](const auto& request) { return request.path == path; });
    });
}

// Two jobs of two processes (two job managers, each job with a store of its own) into one
// gallery: job A made it from its start page, job B found it from another server's page of the
// same path and stores into it after A has ended without storing anything. A's end takes
// nothing from B: B stores all its files, and the description file lists them and both
// downloads.
TEST_F(DownloadJobTest, AJobThatStoredNothingLeavesItsGalleryToAJobThatStillRuns) {
    const std::unique_ptr<test_support::HttpTestServerC> second =
        engine::http_crawl_fixture::StartServer("127.0.0.1");
    const auto stalled = [](const std::string& body, const char* type) {
        HttpTestResponseC response = HttpTestResponseC::Ok(body, type);
        response.fault = HttpTestResponseC::Fault::kStalledBody;
        return response;
    };
    // A reads a page without links, which comes when the test lets it; B's pictures too.
    server->SetResponse("/gal/more.htm",
                        stalled("<html><body>No links</body></html>", "text/html"));
    second->SetResponse("/gal/b1.jpg", stalled(Jpeg(64, 48), "image/jpeg"));
    second->SetResponse("/gal/b2.jpg", stalled(Jpeg(32, 24), "image/jpeg"));
    options.requestTimeoutMs = static_cast<int32_t>(test_support::kWaitLimitMs);
    const std::string folder = location + "/gal-index";

    StartJobParamsC a = AddressStart("/gal/more.htm");
    a.pageAddress = server->GetUrl("/gal/index.html");
    ASSERT_NE(manager->StartJob(&a), nullptr);
    ASSERT_TRUE(test_support::WaitUntil([&] { return Asked(*server, {"/gal/more.htm"}); }));
    ASSERT_TRUE(std::filesystem::is_directory(folder));

    JobManagerI* other = CreateJobManager(nullptr, test_support::kWaitLimitMs);
    RecordingObserverC otherObserver;
    other->AddObserver(&otherObserver);
    StartJobParamsC b = AddressStart("/gal/b1.jpg");
    b.address = second->GetUrl("/gal/b1.jpg");
    b.secondAddress = second->GetUrl("/gal/b2.jpg");
    b.pageAddress = second->GetUrl("/gal/index.html");
    DownloadJobI* jobB = other->StartJob(&b);
    ASSERT_NE(jobB, nullptr);
    ASSERT_EQ(jobB->GetGallery()->GetFolderPath(), folder);
    ASSERT_TRUE(test_support::WaitUntil([&] {
        return Asked(*second, {"/gal/b1.jpg", "/gal/b2.jpg"});
    }));

    // A ends, having stored nothing; then B's files come.
    server->ReleaseStalled();
    ASSERT_TRUE(WaitForJobs(manager));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    second->ReleaseStalled();
    ASSERT_TRUE(WaitForJobs(other));
    EXPECT_EQ(jobB->GetGallery()->GetFileCount(), 2);
    other->RemoveObserver(&otherObserver);

    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/b1.jpg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/b2.jpg"));
    const std::string description = test_support::ReadFile(folder + "/gal-index.xml");
    for (const std::string& part :
         {std::string("b1.jpg"), std::string("b2.jpg"), a.pageAddress, b.pageAddress}) {
        EXPECT_NE(description.find(part), std::string::npos) << part << "\n" << description;
    }
    const std::unique_ptr<GalleryStoreC> fresh = StoreAtLocation();
    ASSERT_NE(fresh, nullptr);
    GalleryC* gallery = fresh->FindGallery("gal-index");
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->GetFileCount(), 2);
    EXPECT_EQ(gallery->GetDownloadCount(), 2);
}

// A job whose crawl cannot be made ends as any other: the store's current gallery is cleared,
// and the gallery made for the job stays.
TEST_F(DownloadJobTest, AJobWhoseCrawlCannotBeMadeClearsTheStoresCurrentGallery) {
    const std::unique_ptr<GalleryStoreC> store = StoreAtLocation();
    ASSERT_NE(store, nullptr);
    const StartJobParamsC params = AddressStartInto(store.get(), "/pics/a.jpg");
    JobManagerC jobs("", 20000);
    DownloadJobC job(&jobs, [](const char*) { return std::unique_ptr<CrawlerC>(); });
    ASSERT_TRUE(job.Start(params));
    ASSERT_NE(store->GetCurrentGallery(), nullptr);
    ASSERT_TRUE(std::filesystem::is_directory(location + "/pics-page"));
    job.Launch();
    ASSERT_EQ(platform::WaitForObjects({job.GetEndEvent()}, test_support::kWaitLimitMs), 0);
    EXPECT_EQ(job.GetState(), JobState::kFinished);
    EXPECT_EQ(store->GetCurrentGallery(), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(location + "/pics-page"));
}

TEST_F(DownloadJobTest, AFailedStartIsToldToNobody) {
    StartJobParamsC params = AddressStart("/pics/a.jpg");
    params.galleryName = "..";  // refused as a gallery name
    EXPECT_EQ(manager->StartJob(&params), nullptr);
    params.galleryName.clear();
    params.options = nullptr;
    EXPECT_EQ(manager->StartJob(&params), nullptr);
    EXPECT_TRUE(observer.Events().empty());
    EXPECT_FALSE(manager->AnyJobActive());
}

TEST_F(DownloadJobTest, AStopEndsTheCrawlAndASecondStopStartsNothingMore) {
    HttpTestResponseC stalled = HttpTestResponseC::Ok(Jpeg(64, 48), "image/jpeg");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server->SetResponse("/pics/slow.jpg", stalled);
    const StartJobParamsC params = AddressStart("/pics/slow.jpg");
    auto* job = static_cast<DownloadJobC*>(manager->StartJob(&params));
    ASSERT_NE(job, nullptr);
    const uint32_t start = platform::GetTickCount();
    while (observer.Events().size() < 2 &&
           platform::GetTickCount() - start < test_support::kWaitLimitMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(job->GetState(), JobState::kRunning);
    EXPECT_TRUE(job->Stop());
    EXPECT_TRUE(job->Stop());
    ASSERT_TRUE(WaitForJobs(manager));
    server->ReleaseStalled();
    EXPECT_EQ(job->GetState(), JobState::kFinished);
    EXPECT_TRUE(job->Stop());  // a finished job was stopped already
    const std::vector<std::string> events = observer.Events();
    EXPECT_EQ(events.back(), "removed");
    EXPECT_EQ(job->GetGallery()->GetFileCount(), 0);
}

// A real gallery store whose download target holds every crawl start until the test lets it go.
class GatedStoreC final : public GalleryStoreI, public DownloadTargetI {
public:
    explicit GatedStoreC(GalleryStoreI* store) : store_(store) {}

    void Open() { gate_.set_value(); }

    bool StartFromLinkTree(CrawlerI* crawler, const LinkNodeC* root) override {
        opened_.wait();
        return store_->GetDownloadTarget()->StartFromLinkTree(crawler, root);
    }
    void Detach(CrawlerI* crawler) override { store_->GetDownloadTarget()->Detach(crawler); }
    GalleryFileC* PopStoredFile(bool peek) override {
        return store_->GetDownloadTarget()->PopStoredFile(peek);
    }
    void ClearStoredFiles() override { store_->GetDownloadTarget()->ClearStoredFiles(); }

    bool SetRootFolder(const std::string& path) override { return store_->SetRootFolder(path); }
    DownloadTargetI* GetDownloadTarget() override { return this; }
    GalleryC* GetGalleryForUrl(const std::string& address, bool createNew) override {
        return store_->GetGalleryForUrl(address, createNew);
    }
    GalleryC* GetGalleryByName(const std::string& name, bool createNew) override {
        return store_->GetGalleryByName(name, createNew);
    }
    void SetCurrentGallery(GalleryC* gallery) override { store_->SetCurrentGallery(gallery); }
    void ClearCurrentGallery() override { store_->ClearCurrentGallery(); }
    void RefreshGallery(GalleryC* gallery) override { store_->RefreshGallery(gallery); }
    void RefreshAll(bool force) override { store_->RefreshAll(force); }
    bool HasGalleries() override { return store_->HasGalleries(); }
    bool ForEach(GalleryCallback callback, void* context) override {
        return store_->ForEach(callback, context);
    }
    GalleryC* FindGallery(const std::string& name) override { return store_->FindGallery(name); }
    bool RenameGallery(GalleryC* gallery, const std::string& newName) override {
        return store_->RenameGallery(gallery, newName);
    }
    bool DeleteGallery(bool recycle, GalleryC* gallery) override {
        return store_->DeleteGallery(recycle, gallery);
    }
    std::string GetRootFolder() const override { return store_->GetRootFolder(); }
    void SetMaintainDirs(bool maintainDirs) override { store_->SetMaintainDirs(maintainDirs); }

private:
    GalleryStoreI* store_;
    std::promise<void> gate_;
    std::shared_future<void> opened_ = gate_.get_future().share();
};

// A Stop that lands after the job marked itself running and before the store's listener
// attached holds: it stops the crawl once that begins (its picture never ends by itself), the
// crawl stores nothing, the listener lets the crawl go, and the next job into the store crawls.
TEST_F(DownloadJobTest, AStopDuringTheStartHoldsAndTheStoreServesTheNextJob) {
    HttpTestResponseC stalled = HttpTestResponseC::Ok(Jpeg(64, 48), "image/jpeg");
    stalled.fault = HttpTestResponseC::Fault::kStalledBody;
    server->SetResponse("/pics/a.jpg", stalled);
    const std::unique_ptr<GalleryStoreC> store = StoreAtLocation();
    ASSERT_NE(store, nullptr);
    GatedStoreC gated(store.get());
    StartJobParamsC params = AddressStartInto(&gated, "/pics/a.jpg");
    auto* job = static_cast<DownloadJobC*>(manager->StartJob(&params));
    ASSERT_NE(job, nullptr);
    test_support::WaitUntil([&] { return job->GetState() == JobState::kRunning; });
    ASSERT_EQ(job->GetState(), JobState::kRunning);
    EXPECT_TRUE(job->Stop());
    gated.Open();
    ASSERT_TRUE(WaitForJobs(manager));
    server->ReleaseStalled();
    EXPECT_FALSE(store->GetListener().IsAttached());
    EXPECT_EQ(job->GetGallery()->GetFileCount(), 0);

    server->SetResponse("/pics/a.jpg", HttpTestResponseC::Ok(Jpeg(64, 48), "image/jpeg"));
    params.galleryStore = store.get();
    DownloadJobI* next = manager->StartJob(&params);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(WaitForJobs(manager));
    EXPECT_EQ(next->GetGallery()->GetFileCount(), 1);
    EXPECT_FALSE(store->GetListener().IsAttached());
}

// A job that does not end within the stop time-out is let go and counted as ended: the count of
// jobs in progress comes back to 0 and its record stops running; the job manager still waits for
// its thread before it goes.
TEST_F(DownloadJobTest, AJobLetGoAfterTheStopTimeOutIsCountedAsEnded) {
    server->SetResponse("/pics/a.jpg", HttpTestResponseC::Ok(Jpeg(64, 48), "image/jpeg"));
    const std::unique_ptr<GalleryStoreC> store = StoreAtLocation();
    ASSERT_NE(store, nullptr);
    GatedStoreC gated(store.get());
    StartJobParamsC params = AddressStartInto(&gated, "/pics/a.jpg");
    DownloadManagerC downloads("", DownloadManagerTimingC{1, 1});
    JobManagerI* quick = CreateJobManager(nullptr, 50);
    downloads.Attach(quick);
    auto* job = static_cast<DownloadJobC*>(quick->StartJob(&params));
    ASSERT_NE(job, nullptr);
    test_support::WaitUntil([&] { return job->GetState() == JobState::kRunning; });
    ASSERT_EQ(downloads.GetJobsInProgress(), 1);
    // The job stays in its start until the job manager has let it go.
    std::jthread opener([&downloads, &gated] {
        while (downloads.GetJobsInProgress() != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        gated.Open();
    });
    downloads.Detach(quick);  // stops the jobs, lets them go after 50 ms, and ends the manager
    opener.join();
    EXPECT_EQ(downloads.GetJobsInProgress(), 0);
    downloads.ChangeModel([](DownloadModelC& model) { EXPECT_FALSE(model.AnyJobRunning()); });
    EXPECT_FALSE(store->GetListener().IsAttached());
}

TEST_F(DownloadJobTest, TwoJobsStoringIntoOneGalleryLoseNoEntry) {
    JobManagerI* second = CreateJobManager(nullptr, test_support::kWaitLimitMs);
    RecordingObserverC secondObserver;
    second->AddObserver(&secondObserver);
    std::vector<StartJobParamsC> starts;
    for (int i = 0; i < 2; ++i) {
        for (int n = 0; n < 6; ++n) {
            const std::string path =
                "/pics/" + std::to_string(i) + "-" + std::to_string(n) + ".jpg";
            server->SetResponse(path, HttpTestResponseC::Ok(Jpeg(40 + n, 30), "image/jpeg"));
            starts.push_back(AddressStart(path));
            starts.back().galleryName = "shared";
        }
    }
    for (size_t i = 0; i < starts.size(); ++i) {
        ASSERT_NE((i % 2 == 0 ? manager : second)->StartJob(&starts[i]), nullptr);
    }
    ASSERT_TRUE(WaitForJobs(manager));
    ASSERT_TRUE(WaitForJobs(second));
    second->RemoveObserver(&secondObserver);

    const std::unique_ptr<GalleryStoreC> store = StoreAtLocation();
    ASSERT_NE(store, nullptr);
    GalleryC* shared = store->FindGallery("shared");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetFileCount(), 12);
}

}  // namespace

}  // namespace manager
