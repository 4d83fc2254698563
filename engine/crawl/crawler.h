// The crawl of one download job: its items, link buffer, observers, options, and the start and
// stop of its one run.
//
// A job makes the crawler on its own thread, gives it a parser and options, adds its observers
// and starts it from a link tree; the start call runs the whole crawl on the calling thread (the
// crawl thread) and returns when it is over. Stop may be called from any thread at any time.
// The items and the link buffer belong to the crawl thread while the crawl runs; the end of the
// run hands them over to the thread that deletes the crawler, which releases what is left.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/crawl/crawl_log_observer.h"
#include "engine/crawl/crawl_observer.h"
#include "engine/crawl/crawl_options.h"
#include "engine/crawl/crawl_runner.h"
#include "engine/crawl/crawl_types.h"
#include "engine/crawl/download_item.h"
#include "engine/crawl/item_set.h"
#include "engine/crawl/page_queue.h"
#include "engine/util/address_set.h"
#include "engine/util/string_set.h"
#include "platform/base/event.h"
#include "platform/base/mutex.h"
#include "platform/base/semaphore.h"
#include "platform/base/thread_checker.h"

namespace engine {

class HtmlParserI;
class LinkNodeC;

class CrawlerI {
public:
    virtual ~CrawlerI() = default;
    // Keeps the page parser (not owned), which must outlive the crawl.
    virtual bool Init(HtmlParserI* parser) = 0;
    // Observers are told newest first. Add and remove them only while no run is in progress.
    virtual void AddObserver(CrawlObserverI* observer) = 0;
    virtual void RemoveObserver(CrawlObserverI* observer) = 0;
    // Queues the marked links of the tree and runs the crawl until it is over. A crawler runs
    // once: later calls do nothing.
    virtual void StartFromLinkTree(const LinkNodeC* root) = 0;
    // Ends the run; see CrawlerC::Stop.
    virtual void Stop() = 0;
    // Live views of the queued and the running items, changed on the crawl thread.
    virtual ItemListI* GetQueuedItems() = 0;
    virtual ItemListI* GetActiveItems() = 0;
    // During a run only the buffer size, the two connection limits and the request time-out
    // are taken over (from any thread); otherwise the whole record.
    virtual void SetOptions(const CrawlOptionsC& options) = 0;
};

class CrawlerC final : public CrawlerI, public DownloadItemListenerI {
public:
    // Added to the priority of every start item.
    static constexpr int32_t kStartPriority = 32;
    // How long a Stop that comes before the start call waits for it to begin.
    static constexpr std::chrono::milliseconds kStartWait{6400};
    // Percent of the buffer size that one host's queued items may fill.
    static constexpr int32_t kServerRatioLimit = 100;

    // Stops, lets a Stop that waits for the start return, waits until no other thread is inside
    // Stop, and releases the items left in the link buffer, lowest first, telling nobody. The
    // calling thread takes the items over from the run.
    ~CrawlerC() override;
    CrawlerC(const CrawlerC&) = delete;
    CrawlerC& operator=(const CrawlerC&) = delete;

    // CrawlerI
    // Also makes the crawl log observer and adds it: being the first, it hears every event last.
    bool Init(HtmlParserI* parser) override;
    void AddObserver(CrawlObserverI* observer) override;
    void RemoveObserver(CrawlObserverI* observer) override;
    void StartFromLinkTree(const LinkNodeC* root) override;
    // Any thread, any number of times. Before the start call, waits for it to begin, at most
    // the start wait (SetStartWait): a start that begins meanwhile is stopped; otherwise the
    // stop does nothing, and a start that comes later runs in full. While a start call is under
    // way on another thread, waits until it has returned (queued items dropped); on the crawl
    // thread itself, and once the run is over, returns at once.
    void Stop() override;
    ItemListI* GetQueuedItems() override { return &queue_.GetItems(); }
    ItemListI* GetActiveItems() override {
        itemThread_.AssertCurrent();
        return &activeItems_;
    }
    void SetOptions(const CrawlOptionsC& options) override;
    // How long a Stop before the start call waits for it (kStartWait unless a test shortens it).
    void SetStartWait(std::chrono::milliseconds wait);

    // DownloadItemListenerI: state changes go to the runner; progress, priority changes and
    // stalls go to the observers.
    void OnItemStateChanged(DownloadItemC* item) override;
    void OnItemProgress(DownloadItemC* item) override;
    void OnItemPriorityChanged(DownloadItemC* item, int32_t oldPriority,
                               int32_t newPriority) override;
    void OnItemDestroyed(DownloadItemC* item) override {
        itemThread_.AssertCurrent();
        activeItems_.Remove(item);
    }
    void OnItemStalled(DownloadItemC* item) override;

    // Items and the link buffer (crawl thread).
    // A page item of a link tree: no filter, not queued, not fetched.
    DownloadItemC* CreatePageItem(const std::string& address, DownloadItemC* parent, LinkKind kind);
    // A new item that passed the link filter, or none: for an address without a host, or when
    // the filter refused it (the observers are told OnItemSkipped and the item is deleted).
    DownloadItemC* CreateChild(const std::string& address, DownloadItemC* parent, LinkKind kind);
    // Asks the observers, then admits the item to the link buffer (OnItemBuffered, true) or
    // refuses it with its skip reason set (OnItemSkipped, false; the caller deletes it).
    bool Enqueue(DownloadItemC* item);
    // A link of a finished page: made and queued unless its address was seen already.
    void AddLink(const std::string& address, DownloadItemC* parent, LinkKind kind);
    // Scores a done item, adds the score to its host's counters and spreads it over its
    // surroundings. Frees the item's page texts.
    void ScorePage(DownloadItemC* item);
    // Tells the observers OnItemDropped and releases the item.
    void Drop(DownloadItemC* item);
    // Takes a queued item out of the link buffer and drops it; any other item is left alone.
    void RemoveQueued(DownloadItemC* item);
    // Ends the item's request through the runner.
    void EndItemRequest(DownloadItemC* item);

    // What the runner works with (crawl thread).
    PageQueueC& GetQueue() { return queue_; }
    ItemSetC& GetActiveItemSet() {
        itemThread_.AssertCurrent();
        return activeItems_;
    }
    AddressSetC& GetSeenAddresses() {
        itemThread_.AssertCurrent();
        return seenAddresses_;
    }
    void NotifyObservers(const std::function<void(CrawlObserverI&)>& notify);

    // Settings and state for the other parts of the crawl.
    // The thread of the crawler's items: the first that uses them, until the run hands them over.
    const platform::ThreadCheckerC& GetItemThread() const { return itemThread_; }
    HtmlParserI* GetParser() const { return parser_; }
    // None when there is no broker policy id.
    const char* GetBrokerPolicy() const;
    // True from a Stop during the run until the run is over: a Stop from another thread finds
    // it false again when it returns.
    bool IsStopping() const { return stopping_; }
    // Signalled (and left so) by the first Stop during the run.
    platform::WaitableI& GetStopEvent() { return *stopEvent_; }
    int32_t GetRequestTimeout() const { return requestTimeoutMs_; }
    int32_t GetConnectionsPerCrawl() const { return connectionsPerCrawl_; }
    int32_t GetConnectionsPerServer() const { return connectionsPerServer_; }
    int32_t GetBufferSize() const { return bufferSize_; }
    int32_t GetMinFileSize() const { return options_.minFileSize; }
    int32_t GetMaxFileSize() const { return options_.maxFileSize; }
    int32_t GetMinPictureWidth() const { return options_.minPictureWidth; }
    int32_t GetMinPictureHeight() const { return options_.minPictureHeight; }
    const FileTypeFilterC& GetEnabledTypes() const { return options_.enabledTypes; }
    const StringSetC& GetAllowedHosts() const { return allowedHosts_; }

private:
    friend std::unique_ptr<CrawlerC> CreateCrawler(const char* brokerPolicyId,
                                                   std::unique_ptr<CrawlRunnerI> runner);

    // `stopEvent` is a manual-reset event, not signalled.
    CrawlerC(const char* brokerPolicyId, std::unique_ptr<platform::EventC> stopEvent,
             std::unique_ptr<CrawlRunnerI> runner);

    // Gives the new item its start priority; the reason when the link filter refuses it.
    SkipReason FilterLink(DownloadItemC* item);
    // kOk when the item was admitted (retained, queued, its address seen), else the reason.
    SkipReason Admit(DownloadItemC* item) FM_REQUIRES(itemThread_);
    // Spreads the score `times` over (what `times` spreads of it would give): the item, its
    // parent and its children, halving at each step.
    void Spread(DownloadItemC* item, int32_t score, int32_t times = 1);
    // The same as Spread (child, score, times) for every child of the item, at a cost that does
    // not grow with the number of children that have none of their own.
    void SpreadToChildren(DownloadItemC* item, int32_t score, int32_t times);
    void AddAllowedHosts(const LinkNodeC* page) FM_REQUIRES(itemThread_);
    void AddTreeItems(const LinkNodeC* first, DownloadItemC* parent) FM_REQUIRES(itemThread_);
    void AddUnmarkedLeaves(const LinkNodeC* first) FM_REQUIRES(itemThread_);
    // Schedules and waits for the queued items, then drops what is left in the buffer.
    void Run();

    std::unique_ptr<CrawlRunnerI> runner_;
    // The crawl thread of the items (made before that thread runs the crawl).
    const platform::ThreadCheckerC itemThread_{platform::ThreadCheckerC::Binding::kFirstCheck};
    HtmlParserI* parser_ = nullptr;
    std::unique_ptr<CrawlLogObserverC> logObserver_;
    std::vector<CrawlObserverI*> observers_;  // newest first
    AddressSetC seenAddresses_ FM_GUARDED_BY(itemThread_);
    PageQueueC queue_;
    ItemSetC activeItems_ FM_GUARDED_BY(itemThread_);
    const std::string brokerPolicyId_;
    StringSetC allowedHosts_ FM_GUARDED_BY(itemThread_);
    CrawlOptionsC options_;
    // The values that SetOptions may change during a run, from another thread.
    std::atomic<int32_t> bufferSize_;
    std::atomic<int32_t> connectionsPerServer_;
    std::atomic<int32_t> connectionsPerCrawl_;
    std::atomic<int32_t> requestTimeoutMs_;

    // The run and its stop.
    const std::unique_ptr<platform::EventC> stopEvent_;  // manual reset; set by Stop
    std::atomic<bool> stopping_{false};
    platform::MutexC runMutex_;
    std::condition_variable runChanged_;
    std::chrono::milliseconds startWait_ FM_GUARDED_BY(runMutex_) = kStartWait;
    // A start call has begun, or none can come any more (the crawler is being deleted).
    bool startCalled_ FM_GUARDED_BY(runMutex_) = false;
    bool running_ FM_GUARDED_BY(runMutex_) = false;  // a start call is under way
    uint32_t runThreadId_ FM_GUARDED_BY(runMutex_) = 0;
    int32_t stopWaiters_ FM_GUARDED_BY(runMutex_) = 0;  // threads inside Stop
};

// Makes a crawler; none when the system has no event left. Without a runner the queued items
// are never started: a run ends at once and drops them. The crawler that fetches over HTTP is
// made with the runner's own CreateCrawler (engine/fetch/http_crawl_runner.h).
std::unique_ptr<CrawlerC> CreateCrawler(const char* brokerPolicyId,
                                        std::unique_ptr<CrawlRunnerI> runner);

// The process-wide connection semaphore, one unit per running request of any crawl; none until
// the download manager sets it.
void SetConnectionSemaphore(platform::SemaphoreC* semaphore);
platform::SemaphoreC* GetConnectionSemaphore();

}  // namespace engine
