// End to end: two jobs of two job managers crawl two loopback sites into two galleries at once
// under one connection semaphore of 3 units. The downloads are paused, one is stopped from
// another thread while paused, the other resumes and ends; the model's records and counters,
// the semaphore's units and both galleries' description files come out right.
#include <gtest/gtest.h>

#include <thread>

#include "galleries/gallery/gallery.h"
#include "galleries/store/gallery_store.h"
#include "manager/download_job.h"
#include "manager/download_manager.h"
#include "manager/job_manager.h"
#include "platform/base/thread_info.h"
#include "tests/engine/http_crawl_fixture.h"
#include "tests/manager/job_test_support.h"
#include "tests/manager/site_start.h"
#include "tests/support/wait_until.h"

using engine::CrawlOptionsC;
using galleries::CreateGalleryStore;
using galleries::GalleryC;
using galleries::GalleryStoreI;

namespace manager {

namespace {

using engine::http_crawl_fixture::Jpeg;
using test_support::HttpTestResponseC;
using test_support::WaitUntil;

constexpr int kFiles = 6;

HttpTestResponseC SlowPicture(int n) {
    HttpTestResponseC response = HttpTestResponseC::Ok(Jpeg(100 + n, 80), "image/jpeg");
    response.fault = HttpTestResponseC::Fault::kSlowBody;
    response.pieceBytes = 40;
    response.pauseMs = 15;
    return response;
}

void ServeSite(test_support::HttpTestServerC* server) {
    std::string links;
    for (int n = 0; n < kFiles; ++n) {
        const std::string path = "/site/p" + std::to_string(n) + ".jpg";
        server->SetResponse(path, SlowPicture(n));
        links += "<a href=\"" + path + "\">p</a>";
    }
    server->SetResponse("/site/index.html",
                        HttpTestResponseC::Ok("<html><body>" + links + "</body></html>"));
}

TEST(DownloadManagerEndToEnd, TwoJobsPausedOneStoppedWhilePausedTheOtherResumed) {
    engine::http_crawl_fixture::CrawlEnvC env;
    const std::string location = env.GetScratch().File("galleries");
    auto alphaServer = engine::http_crawl_fixture::StartServer("127.0.0.1");
    auto betaServer = engine::http_crawl_fixture::StartServer("127.0.0.1");
    ASSERT_TRUE(alphaServer && betaServer);
    ServeSite(alphaServer.get());
    ServeSite(betaServer.get());

    CreateDownloadManager("Fetchmere", DownloadManagerTimingC{1, 1});
    DownloadManagerC* manager = GetDownloadManager();
    manager->SetConnectionCount(3);

    CrawlOptionsC options;
    options.enabledTypes.SetFromString("jpg");
    options.maxDepth = 2;
    JobManagerI* alphaJobs = CreateJobManager(nullptr);
    JobManagerI* betaJobs = CreateJobManager(nullptr);
    RecordingObserverC alphaEvents;
    RecordingObserverC betaEvents;
    alphaJobs->AddObserver(&alphaEvents);
    betaJobs->AddObserver(&betaEvents);
    AttachJobManager(alphaJobs);
    AttachJobManager(betaJobs);

    auto start = [&](JobManagerI* jobs, test_support::HttpTestServerC* server,
                     const char* gallery) {
        StartJobParamsC params = SiteStart(*server, location, gallery, &options);
        return static_cast<DownloadJobC*>(jobs->StartJob(&params));
    };
    DownloadJobC* alpha = start(alphaJobs, alphaServer.get(), "alpha");
    DownloadJobC* beta = start(betaJobs, betaServer.get(), "beta");
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return alphaEvents.Events().size() > 3; }));

    manager->LockPumping();
    ASSERT_TRUE(manager->Pause());
    manager->Unlock();
    ASSERT_TRUE(WaitUntil([&] { return manager->GetPauseState() == PauseState::kPausedReached; }));
    manager->LockPumping();
    manager->Poll();
    JobRowC row;
    ASSERT_TRUE(manager->GetModel().GetJobRow(0, &row));
    EXPECT_EQ(row.state, "Paused");
    manager->Unlock();

    // Stopping a paused download does not wait for the resume.
    std::thread stopper([beta] { beta->Stop(); });
    stopper.join();
    ASSERT_TRUE(WaitUntil([&] { return beta->GetState() == JobState::kFinished; }));
    EXPECT_EQ(alpha->GetState(), JobState::kRunning);

    manager->LockPumping();
    ASSERT_TRUE(manager->Resume());
    manager->Unlock();
    ASSERT_TRUE(WaitForJobs(alphaJobs));
    // A job tells of its end just after it has finished.
    ASSERT_TRUE(WaitUntil([] { return GetJobsInProgress() == 0; }));

    manager->LockPumping();
    DownloadModelC& model = manager->GetModel();
    ASSERT_TRUE(model.GetJobRow(0, &row));
    EXPECT_EQ(row.galleryName, "alpha");
    EXPECT_EQ(row.state, "Done");
    EXPECT_EQ(row.fileCount, std::to_string(kFiles));
    ASSERT_TRUE(model.GetJobRow(1, &row));
    EXPECT_EQ(row.galleryName, "beta");
    EXPECT_EQ(row.state, "Done");  // stopped by the job itself, not by the window
    const int32_t betaFiles = std::stoi(row.fileCount);
    EXPECT_LT(betaFiles, kFiles);
    EXPECT_EQ(model.GetStatistics().Snapshot().GetCounter(kStatDownloaded), kFiles + betaFiles);
    EXPECT_EQ(model.GetStatistics().Snapshot().GetCounter(kStatInBuffer), 0);
    manager->Unlock();
    // Every unit lent while paused came back: the three in circulation are free again.
    EXPECT_EQ(CountFreeUnits(manager->GetSemaphore()), 3);

    alphaJobs->RemoveObserver(&alphaEvents);
    betaJobs->RemoveObserver(&betaEvents);
    ReleaseDownloadManager();

    std::unique_ptr<GalleryStoreI> store = CreateGalleryStore(nullptr);
    ASSERT_TRUE(store->SetRootFolder(location));
    GalleryC* alphaGallery = store->FindGallery("alpha");
    GalleryC* betaGallery = store->FindGallery("beta");
    ASSERT_NE(alphaGallery, nullptr);
    ASSERT_NE(betaGallery, nullptr);
    EXPECT_EQ(alphaGallery->GetFileCount(), kFiles);
    EXPECT_EQ(betaGallery->GetFileCount(), betaFiles);
}

}  // namespace

}  // namespace manager
