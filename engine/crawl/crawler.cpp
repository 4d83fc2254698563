/*
 * Runs the single crawl of one crawler. The constructor starts the live settings from the default
 * options. Init adds the log observer. StartFromLinkTree turns the link tree into items, runs the
 * runner on the calling thread and then hands the items over. Stop may come from any thread: it
 * signals the stop event and waits for the run on runMutex_ and runChanged_. The flags
 * startCalled_, running_, stopping_ and stopWaiters_, shared under that mutex, order start, stop
 * and destruction.
 */
#include "engine/crawl/crawler.h"

#include <algorithm>
#include <new>

#include "engine/pages/link_node.h"
#include "platform/base/thread_info.h"

namespace engine {

namespace {

// Atomic, as the set and get functions at the end use it without a lock.
std::atomic<platform::SemaphoreC*> connectionSemaphore{nullptr};

}  // namespace

// The atomics copy options_, which is declared before them and so already holds the defaults.
CrawlerC::CrawlerC(const char* brokerPolicyId, std::unique_ptr<platform::EventC> stopEvent,
                   std::unique_ptr<CrawlRunnerI> runner)
    : runner_(std::move(runner)),
      brokerPolicyId_(brokerPolicyId == nullptr ? "" : brokerPolicyId),
      bufferSize_(options_.bufferSize),
      connectionsPerServer_(options_.connectionsPerServer),
      connectionsPerCrawl_(options_.connectionsPerCrawl),
      requestTimeoutMs_(options_.requestTimeoutMs),
      stopEvent_(std::move(stopEvent)) {}

CrawlerC::~CrawlerC() {
    // Removed before it is freed, so observers_ keeps no pointer to it.
    if (logObserver_) {
        RemoveObserver(logObserver_.get());
        logObserver_.reset();
    }
    {
        platform::MutexLockC lock(runMutex_);
        // Ends the start wait of any Stop now blocked, and makes a later StartFromLinkTree return
        // at once.
        startCalled_ = true;
        runChanged_.notify_all();
    }
    Stop();
    {
        platform::MutexLockC lock(runMutex_);
        // Threads still inside Stop use runMutex_ and runChanged_, which the deletion would free
        // under them.
        while (stopWaiters_ != 0) {
            lock.Wait(runChanged_);
        }
    }
    while (DownloadItemC* item = queue_.PopLowest()) {
        item->Release();
    }
    runner_.reset();
}

bool CrawlerC::Init(HtmlParserI* parser) {
    parser_ = parser;
    // A second Init adds no second log observer.
    if (!logObserver_) {
        logObserver_ = std::make_unique<CrawlLogObserverC>();
        AddObserver(logObserver_.get());
    }
    return true;
}

void CrawlerC::AddObserver(CrawlObserverI* observer) {
    // Inserting at the front keeps the order newest first, so Init's log observer hears each event
    // last.
    observers_.insert(observers_.begin(), observer);
}

void CrawlerC::RemoveObserver(CrawlObserverI* observer) {
    auto found = std::find(observers_.begin(), observers_.end(), observer);
    if (found != observers_.end()) {
        observers_.erase(found);
    }
}

void CrawlerC::NotifyObservers(const std::function<void(CrawlObserverI&)>& notify) {
    // The loop runs over a copy, so an observer that adds or removes observers during its call
    // does not disturb it.
    const std::vector<CrawlObserverI*> observers = observers_;
    for (CrawlObserverI* observer : observers) {
        notify(*observer);
    }
}

void CrawlerC::SetOptions(const CrawlOptionsC& options) {
    platform::MutexLockC lock(runMutex_);
    bufferSize_ = options.bufferSize;
    connectionsPerServer_ = options.connectionsPerServer;
    connectionsPerCrawl_ = options.connectionsPerCrawl;
    requestTimeoutMs_ = options.requestTimeoutMs;
    // During a run only the atomics change; the crawl thread reads the rest of options_ without
    // the lock, so those fields stay as they were when the run began.
    if (!running_) {
        options_ = options;
    }
}

const char* CrawlerC::GetBrokerPolicy() const {
    return brokerPolicyId_.empty() ? nullptr : brokerPolicyId_.c_str();
}

void CrawlerC::StartFromLinkTree(const LinkNodeC* root) {
    {
        platform::MutexLockC lock(runMutex_);
        if (startCalled_) {
            return;
        }
        startCalled_ = true;
        running_ = true;
        // Lets Stop tell whether it is called on the crawl thread itself.
        runThreadId_ = platform::GetCurrentThreadId();
        runChanged_.notify_all();  // a Stop that waits for the start stops this run
    }
    // The items and the buffer are this thread's until the run is over.
    itemThread_.AssertCurrent();
    allowedHosts_.Clear();
    if (root != nullptr) {
        if (options_.sameServerOnly) {
            AddAllowedHosts(root);
        }
        AddTreeItems(root, nullptr);
        // Runs after AddTreeItems, so an address that is also a marked leaf was already queued;
        // the unmarked leaves are then only marked seen, which keeps AddLink from queuing them
        // later.
        AddUnmarkedLeaves(root);
        // With nothing queued the run is skipped and the call goes straight to the hand-over.
        if (queue_.GetCount() > 0) {
            queue_.Dump();
            Run();
        }
    }
    // This thread uses the items, the buffer and the runner no more: the thread that deletes the
    // crawler takes them over to release what is left, once the end of this call (or Stop's wait
    // for it) has let it in.
    queue_.HandOver();
    itemThread_.HandOver();
    if (runner_) {
        runner_->HandOver();
    }
    // Notified under the lock: a thread that Stop lets go may delete the crawler at once.
    platform::MutexLockC lock(runMutex_);
    running_ = false;
    stopping_ = false;
    runChanged_.notify_all();
}

void CrawlerC::AddAllowedHosts(const LinkNodeC* page) {
    if (const char* host = page->GetUrl().GetHost()) {
        allowedHosts_.Add(host);
    }
    // Only the leading frame children count: the loop stops at the first child of another kind,
    // and the recursion picks up frames within frames.
    for (const LinkNodeC* frame = page->GetFirstChild();
         frame != nullptr && frame->GetKind() == LinkKind::kFrame;
         frame = frame->GetNextSibling()) {
        AddAllowedHosts(frame);
    }
}

void CrawlerC::AddTreeItems(const LinkNodeC* first, DownloadItemC* parent) {
    for (const LinkNodeC* node = first; node != nullptr; node = node->GetNextSibling()) {
        const std::string address = node->GetUrl().GetText();
        // An address handled earlier, anywhere in the tree, is passed over, so a link that appears
        // twice becomes one item.
        if (seenAddresses_.Contains(address)) {
            continue;
        }
        const LinkKind kind = node->GetKind();
        if (node->GetFirstChild() != nullptr) {
            // The page keeps the pages above it for as long as it lives, and lives as long as
            // links below it are in use; the placeholder holds it while its links are added.
            DownloadItemC* page = CreatePageItem(address, parent, kind);
            page->RetainUntilDeleted();
            auto* placeholder = new DownloadItemC(this, "dummy-page", page, LinkKind::kAnchor);
            placeholder->Retain();
            AddTreeItems(node->GetFirstChild(), page);
            placeholder->Release();
        } else if (node->IsMarked()) {
            // Null when CreateChild refused the address; it has already deleted that item.
            if (DownloadItemC* item = CreateChild(address, parent, kind)) {
                // Start items get kStartPriority on top of what the filter gave, and the full
                // maxDepth.
                item->AddPriority(kStartPriority);
                item->SetDepth(options_.maxDepth);
                if (!Enqueue(item)) {
                    delete item;
                }
            }
        } else {
            // Unmarked leaves are not recorded here; AddUnmarkedLeaves does that after the whole
            // tree has been walked.
            continue;
        }
        // Reached for pages and marked leaves, including ones refused by the filter or the buffer,
        // so such an address is not tried again.
        seenAddresses_.Add(address);
    }
}

void CrawlerC::AddUnmarkedLeaves(const LinkNodeC* first) {
    for (const LinkNodeC* node = first; node != nullptr; node = node->GetNextSibling()) {
        if (node->GetFirstChild() != nullptr) {
            AddUnmarkedLeaves(node->GetFirstChild());
        } else if (!node->IsMarked()) {
            seenAddresses_.Add(node->GetUrl().GetText());
        }
    }
}

void CrawlerC::Run() {
    // Without a runner, or after a Stop, nothing is started and the loop below drops every queued
    // item.
    if (runner_ && !IsStopping()) {
        runner_->Schedule(*this);
        runner_->RunMonitor(*this, *stopEvent_);
    }
    // Items still queued after the monitor returns leave through Drop, so observers hear
    // OnItemDropped for each.
    while (DownloadItemC* item = queue_.PopLowest()) {
        Drop(item);
    }
}

void CrawlerC::Stop() {
    platform::MutexLockC lock(runMutex_);
    // Counted, so the destructor waits until this call has left.
    ++stopWaiters_;
    const auto startDeadline = std::chrono::steady_clock::now() + startWait_;
    // Waits until a start call has begun or the start deadline has passed; with the default 6400
    // ms, a Stop one second before the start stops that run.
    while (!startCalled_ && lock.WaitUntil(runChanged_, startDeadline)) {
    }
    if (running_) {
        stopping_ = true;
        stopEvent_->Set();
        // On the crawl thread this wait would never end: running_ clears only when
        // StartFromLinkTree returns on that same thread.
        if (runThreadId_ != platform::GetCurrentThreadId()) {
            while (running_) {
                lock.Wait(runChanged_);
            }
        }
    }
    --stopWaiters_;
    // Wakes the destructor's wait for stopWaiters_ to reach zero.
    runChanged_.notify_all();
}

void CrawlerC::SetStartWait(std::chrono::milliseconds wait) {
    platform::MutexLockC lock(runMutex_);
    startWait_ = wait;
}

void CrawlerC::OnItemStateChanged(DownloadItemC* item) {
    if (runner_) {
        runner_->OnItemStateChanged(*this, item);
    }
}

void CrawlerC::OnItemProgress(DownloadItemC* item) {
    NotifyObservers([item](CrawlObserverI& observer) { observer.OnItemProgress(item); });
}

void CrawlerC::OnItemPriorityChanged(DownloadItemC* item, int32_t oldPriority,
                                     int32_t newPriority) {
    NotifyObservers([&](CrawlObserverI& observer) {
        observer.OnItemPriorityChanged(item, oldPriority, newPriority);
    });
}

void CrawlerC::OnItemStalled(DownloadItemC* item) {
    NotifyObservers([item](CrawlObserverI& observer) { observer.OnItemStalled(item); });
}

void CrawlerC::EndItemRequest(DownloadItemC* item) {
    if (runner_) {
        runner_->EndItemRequest(item);
    }
}

std::unique_ptr<CrawlerC> CreateCrawler(const char* brokerPolicyId,
                                        std::unique_ptr<CrawlRunnerI> runner) {
    std::unique_ptr<platform::EventC> stopEvent =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    if (!stopEvent) {
        return nullptr;
    }
    // The nothrow new yields a null pointer when allocation fails, so callers check for none in
    // either case.
    return std::unique_ptr<CrawlerC>(
        new (std::nothrow) CrawlerC(brokerPolicyId, std::move(stopEvent), std::move(runner)));
}

void SetConnectionSemaphore(platform::SemaphoreC* semaphore) {
    connectionSemaphore = semaphore;
}

platform::SemaphoreC* GetConnectionSemaphore() {
    return connectionSemaphore;
}

}  // namespace engine
