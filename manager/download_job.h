// A download job: one crawl into one gallery, on a thread of its own. The job picks the gallery
// store and the target gallery, builds the link tree to start from, applies the connection
// settings, and passes every event of the crawl on to its job manager's observers under its job
// mutex. It can be stopped from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/crawl/crawl_observer.h"
#include "engine/crawl/crawl_options.h"
#include "manager/job_observer.h"
#include "manager/start_job_params.h"
#include "platform/base/event.h"
#include "platform/base/mutex.h"
#include "platform/base/reentrant_mutex.h"
#include "platform/base/thread.h"
#include "platform/base/thread_checker.h"

namespace engine {
class CrawlerC;
class HtmlParserI;
class LinkNodeC;
}  // namespace engine
namespace galleries {
class GalleryC;
class GalleryStoreI;
}  // namespace galleries

namespace manager {

class JobManagerC;

// What the Download Manager window asks a job to do with one of its items.
enum class ItemActionC : int32_t {
    kKill = 0,             // end the item's transfer
    kRemoveFromQueue = 1,  // take the waiting link out of the crawl's queue
};

enum class JobState : int32_t {
    kCreated = 0,
    kStarting = 1,
    kRunning = 2,
    kStopRequested = 3,
    kStopping = 4,
    kFinished = 5,
};

class DownloadJobI {
public:
    virtual ~DownloadJobI() = default;
    virtual galleries::GalleryC* GetGallery() = 0;
};

// A job's threads: its maker (the thread that starts it: a browser window's, or the Download
// Manager window's for a retry) prepares the crawl in Start and hands it to the job thread in
// Launch; that thread runs the crawl and hears its events. Any thread may stop the job, ask
// its state and what it downloads, and ask it to act on an item.
class DownloadJobC final : public engine::CrawlObserverI, public DownloadJobI {
public:
    // Makes the crawler of a job's thread; none when it cannot be made.
    using CrawlerMakerFn = std::unique_ptr<engine::CrawlerC> (*)(const char* brokerPolicyId);

    // `makeCrawler`: the crawl engine's crawler when none is given.
    explicit DownloadJobC(JobManagerC* manager, CrawlerMakerFn makeCrawler = nullptr);
    // Waits for the job's threads.
    ~DownloadJobC() override;
    DownloadJobC(const DownloadJobC&) = delete;
    DownloadJobC& operator=(const DownloadJobC&) = delete;

    // On the maker's thread. Picks the store, the gallery and the link tree; the job is then
    // starting. False, with nothing started, when any step fails or the job is not new.
    bool Start(const StartJobParamsC& params);
    // On the maker's thread: starts the thread of a starting job, which runs the crawl; the
    // crawl's thread is that one from then on.
    void Launch();
    // The thread of the job's crawl: the maker's until Launch, then the job thread's.
    const platform::ThreadCheckerC& GetCrawlThread() const FM_RETURN_CAPABILITY(crawlThread_) {
        return crawlThread_;
    }

    // Any thread. A running job becomes stop requested and a stop thread detaches its crawl (the
    // caller never waits for it): true. A job already stopping or stopped: true, nothing more. A
    // job that has not reached running yet cannot be stopped: false.
    bool Stop();
    JobState GetState() const { return state_.load(); }
    // Set when the job is finished.
    platform::WaitableI* GetEndEvent() { return ended_.get(); }
    // Set once a stop was asked; a thread that holds the job's crawl (a pause hand-over) waits on
    // it too.
    platform::WaitableI* GetStopEvent() { return stopped_.get(); }
    // The name in the target gallery's description.
    std::string GetGalleryName();
    engine::CrawlOptionsC GetOptions() FM_EXCLUDES(optionsMutex_);
    // The gallery location of the job's store.
    std::string GetRootFolder();
    // Reads the connection settings again and hands them to the running crawl.
    void ApplyConnectionSettings() FM_EXCLUDES(jobMutex_, optionsMutex_);
    // Any thread: asks the job to act on its item of that id. The job acts on the crawl's own
    // thread at its next transfer start or progress event, or while it lends its connections to
    // a pause; a link taken out of the queue is never fetched (had its transfer started, the
    // transfer ends). A kill of an item being fetched ends its transfer at once, also one that
    // makes no progress (one whose request is not sent yet, at its stall at the latest); the
    // item then ends as killed. An id that is not one of the job's live items is ignored.
    void RequestItemAction(int32_t itemId, ItemActionC action) FM_EXCLUDES(requestsMutex_);
    // Carries out the requests waiting.
    void ActOnRequests() FM_REQUIRES(crawlThread_) FM_EXCLUDES(requestsMutex_);
    // Waits for the job mutex, handling the calling thread's messages, and cuts the link to the
    // manager: nothing more is told. A job that has not ended is told removed first.
    void Disconnect() FM_EXCLUDES(jobMutex_);

    // DownloadJobI
    galleries::GalleryC* GetGallery() override { return target_; }
    // The gallery store the job stores into: the one its start gave, else one of its own.
    galleries::GalleryStoreI* GetStore() const { return store_; }

    // CrawlObserverI, on the crawl's thread: each event goes to the manager's observers under
    // the job mutex.
    void OnQueryItem(engine::DownloadItemC*, engine::SkipReason*) override {}
    void OnItemBuffered(engine::DownloadItemC* item) override;
    void OnItemDownloading(engine::DownloadItemC* item) override;
    void OnItemDropped(engine::DownloadItemC* item) override;
    void OnItemSkipped(engine::DownloadItemC* item) override;
    void OnItemProgress(engine::DownloadItemC* item) override;
    void OnItemDone(engine::DownloadItemC* item) override;
    void OnItemFailed(engine::DownloadItemC* item) override;
    void OnItemPriorityChanged(engine::DownloadItemC* item, int32_t, int32_t) override;
    void OnChildrenPriorityChanged(engine::DownloadItemC* parent, int32_t delta) override;
    void OnItemStalled(engine::DownloadItemC* item) override;
    void OnConnectionUnitTaken() override;

private:
    // The two starts fill `options` (the job's options once the start has succeeded).
    bool StartFromBrowser(const StartJobParamsC& params, engine::CrawlOptionsC* options)
        FM_REQUIRES(crawlThread_);
    bool StartFromAddress(const StartJobParamsC& params, engine::CrawlOptionsC* options)
        FM_REQUIRES(crawlThread_);
    // The gallery a start downloads into when no description named it: chosen in the Download
    // To Gallery dialog, named by the request, else made from `address`.
    galleries::GalleryC* ChooseGallery(const StartJobParamsC& params, const std::string& address)
        FM_REQUIRES(crawlThread_);
    void Run() FM_EXCLUDES(jobMutex_, optionsMutex_);
    // The stop thread's: stops and detaches the crawl.
    void RunStop() FM_EXCLUDES(jobMutex_);
    // Tells every observer, under the job mutex, while the job is connected.
    template <typename... Params, typename... Args>
    void Tell(void (JobObserverI::*event)(DownloadJobC*, Params...), Args... args)
        FM_REQUIRES(crawlThread_) FM_EXCLUDES(jobMutex_);
    void HandOverConnections() FM_REQUIRES(crawlThread_) FM_EXCLUDES(jobMutex_);
    // The job's manager now, read under the job mutex; none once disconnected. The manager
    // stays while the job runs: it waits for its jobs before it goes.
    JobManagerC* GetManager() FM_EXCLUDES(jobMutex_);
    // The crawl's items that a request may name, from buffered or downloading until they end.
    void TrackItem(engine::DownloadItemC* item, bool live) FM_REQUIRES(crawlThread_)
        FM_EXCLUDES(requestsMutex_);
    // For an item that failed: when a kill of it was asked, it ends as killed (its transfer was
    // ended from another thread).
    void TakeKillRequest(engine::DownloadItemC* item) FM_REQUIRES(crawlThread_)
        FM_EXCLUDES(requestsMutex_);

    const CrawlerMakerFn makeCrawler_;
    const platform::ThreadCheckerC crawlThread_;  // see GetCrawlThread
    platform::TimedReentrantMutexC jobMutex_;
    JobManagerC* manager_ FM_GUARDED_BY(jobMutex_);  // none once disconnected
    platform::MutexC optionsMutex_;
    engine::CrawlOptionsC options_ FM_GUARDED_BY(optionsMutex_);
    // Not guarded: set by the start before the job is listed (and so before any other thread
    // can reach it), fixed from then on.
    galleries::GalleryStoreI* store_ = nullptr;
    galleries::GalleryC* target_ = nullptr;
    // When the request gave no store.
    std::unique_ptr<galleries::GalleryStoreI> ownedStore_ FM_GUARDED_BY(crawlThread_);
    std::unique_ptr<engine::LinkNodeC> tree_ FM_GUARDED_BY(crawlThread_);
    // The crawl while the job thread runs it. Made and dropped by that thread under the job
    // mutex, which other threads hold to reach it; the job thread itself keeps its own pointer.
    std::unique_ptr<engine::CrawlerC> crawler_ FM_GUARDED_BY(jobMutex_);
    std::atomic<JobState> state_{JobState::kCreated};
    const std::unique_ptr<platform::EventC> ended_;
    const std::unique_ptr<platform::EventC> stopped_;
    // Not guarded: started by Launch, waited for by the destructor, used by nothing else.
    std::unique_ptr<platform::ThreadC> jobThread_;
    platform::MutexC threadsMutex_;  // the stop thread is made under it
    std::unique_ptr<platform::ThreadC> stopThread_ FM_GUARDED_BY(threadsMutex_);
    platform::MutexC requestsMutex_;
    std::unordered_map<int32_t, engine::DownloadItemC*> liveItems_ FM_GUARDED_BY(requestsMutex_);
    std::vector<std::pair<int32_t, ItemActionC>> requests_ FM_GUARDED_BY(requestsMutex_);
};

// The extension of every leaf address under `node` (and its siblings) is enabled in `filter`.
void AddTreeExtensions(const engine::LinkNodeC* node, engine::FileTypeFilterC* filter);

}  // namespace manager
