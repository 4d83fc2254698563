#include "manager/download_job.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/crawl/crawler.h"
#include "engine/fetch/http_crawl_runner.h"
#include "engine/http/http_connection.h"
#include "engine/pages/html_parser.h"
#include "engine/pages/link_node.h"
#include "engine/util/file_extension.h"
#include "engine/util/log_file.h"
#include "engine/util/temp_file.h"
#include "galleries/gallery/gallery.h"
#include "galleries/model/download_record.h"
#include "galleries/model/gallery_names.h"
#include "galleries/store/gallery_store.h"
#include "galleries/store/store_listener.h"
#include "manager/connection_settings.h"
#include "manager/dlg_download_to_gallery.h"
#include "manager/job_manager.h"
#include "platform/base/messages.h"
#include "platform/browser/web_browser_interface.h"

using engine::CrawlerC;
using engine::CrawlOptionsC;
using engine::CreateCrawler;
using engine::CreateHtmlParser;
using engine::DownloadItemC;
using engine::DownloadItemI;
using engine::EndRequest;
using engine::FileTypeFilterC;
using engine::GetFileExtension;
using engine::HtmlParserI;
using engine::ItemListI;
using engine::LinkKind;
using engine::LinkNodeC;
using engine::LogLine;
using engine::SkipReason;
using engine::SweepLeftoverTempFiles;
using galleries::CreateGalleryStore;
using galleries::DownloadRecordC;
using galleries::DownloadTargetI;
using galleries::GalleryC;
using galleries::GalleryDescriptionC;
using galleries::IsValidGalleryName;

namespace manager {

namespace {

std::unique_ptr<CrawlerC> MakeEngineCrawler(const char* brokerPolicyId) {
    return CreateCrawler(brokerPolicyId);
}

}  // namespace

void AddTreeExtensions(const LinkNodeC* node, FileTypeFilterC* filter) {
    for (; node != nullptr; node = node->GetNextSibling()) {
        if (node->GetFirstChild() != nullptr) {
            AddTreeExtensions(node->GetFirstChild(), filter);
            continue;
        }
        if (const char* extension = GetFileExtension(node->GetUrl().GetPath())) {
            filter->AddExtension(extension);
        }
    }
}

DownloadJobC::DownloadJobC(JobManagerC* manager, CrawlerMakerFn makeCrawler)
    : makeCrawler_(makeCrawler != nullptr ? makeCrawler : &MakeEngineCrawler),
      manager_(manager),
      ended_(platform::EventC::Create(platform::EventC::ResetMode::kManual, false)),
      stopped_(platform::EventC::Create(platform::EventC::ResetMode::kManual, false)) {}

DownloadJobC::~DownloadJobC() {
    if (jobThread_) {
        jobThread_->Join();
    }
    platform::MutexLockC lock(threadsMutex_);
    if (stopThread_) {
        stopThread_->Join();
    }
}

bool DownloadJobC::Start(const StartJobParamsC& params) {
    if (state_.load() != JobState::kCreated || params.options == nullptr) {
        return false;
    }
    crawlThread_.AssertCurrent();
    if (params.galleryStore != nullptr) {
        store_ = params.galleryStore;
    } else {
        ownedStore_ = CreateGalleryStore(GetManager()->GetBrokerPolicyId().c_str());
        if (!ownedStore_ || !ownedStore_->SetRootFolder(params.rootFolder)) {
            LogLine("Job start      : no gallery location %s", params.rootFolder.c_str());
            return false;
        }
        store_ = ownedStore_.get();
    }
    CrawlOptionsC options;
    if (params.browser != nullptr ? !StartFromBrowser(params, &options)
                                  : !StartFromAddress(params, &options)) {
        return false;
    }
    {
        platform::MutexLockC lock(optionsMutex_);
        options_ = options;
    }
    state_.store(JobState::kStarting);
    return true;
}

GalleryC* DownloadJobC::ChooseGallery(const StartJobParamsC& params, const std::string& address) {
    if ((params.flags & kStartAskForGallery) != 0) {
        std::string name;
        if (!AskDownloadToGallery(params.parentWindow, store_, &name)) {
            return nullptr;
        }
        return store_->GetGalleryByName(name, false);
    }
    if (!params.galleryName.empty()) {
        return store_->GetGalleryByName(params.galleryName, false);
    }
    return store_->GetGalleryForUrl(address, false);
}

bool DownloadJobC::StartFromBrowser(const StartJobParamsC& params, CrawlOptionsC* options) {
    std::string startPage;
    if (GalleryC* opened = params.openedDescription) {
        GalleryDescriptionC description;
        {
            platform::ReentrantLockC lock(opened->GetMutex());
            DownloadRecordC* record = opened->GetDownload(0);
            if (record == nullptr) {
                return false;
            }
            if (record->GetStartPage() != nullptr && *record->GetStartPage() != '\0') {
                *options = *record->GetOptions();
                startPage = record->GetStartPage();
            } else if (opened->GetFileCount() > 0) {
                *options = CrawlOptionsC();
                tree_ = record->BuildLinkTree(opened->GetFiles());
                AddTreeExtensions(tree_.get(), &options->enabledTypes);
            } else {
                return false;
            }
            description = opened->GetDescription();
        }
        if ((params.flags & kStartAskForGallery) != 0) {
            target_ = ChooseGallery(params, startPage);
        } else if (IsValidGalleryName(description.name)) {
            // The gallery named like the description, made when it is missing.
            target_ = store_->GetGalleryByName(description.name, false);
        } else {
            LogLine("Job start      : refused gallery name %s", description.name.c_str());
        }
        if (target_ == nullptr) {
            return false;
        }
        platform::ReentrantLockC lock(target_->GetMutex());
        if (!target_->SetDescription(description, false)) {
            return false;
        }
    } else {
        *options = *params.options;
        if (params.browser->GetLocationURL(&startPage) < 0 || startPage.empty()) {
            return false;
        }
    }
    ReadConnectionSettings(options);
    if (!tree_) {
        // The links alone: the page's text would be a copy of the whole page, unused.
        std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
        if (!parser || !parser->Init() || !parser->ParseDocument(params.browser, &tree_, nullptr) ||
            !tree_) {
            tree_.reset();
            return false;
        }
        if (!tree_->AnyMarked()) {
            tree_->MarkAll();
        }
    }
    if (target_ == nullptr) {
        target_ = ChooseGallery(params, startPage);
        if (target_ == nullptr) {
            return false;
        }
    }
    {
        platform::ReentrantLockC lock(target_->GetMutex());
        if (startPage.empty()) {
            target_->AddDownload(nullptr, nullptr);
        } else {
            target_->AddDownload(startPage.c_str(), options);
        }
    }
    store_->SetCurrentGallery(target_);
    store_->SetMaintainDirs((params.flags & kStartMaintainDirs) != 0);
    return true;
}

bool DownloadJobC::StartFromAddress(const StartJobParamsC& params, CrawlOptionsC* options) {
    *options = *params.options;
    ReadConnectionSettings(options);
    tree_ = std::make_unique<LinkNodeC>(LinkKind::kAnchor, params.pageAddress, false);
    tree_->AddChild(std::make_unique<LinkNodeC>(LinkKind::kAnchor, params.address, true));
    if (!params.secondAddress.empty()) {
        tree_->AddChild(std::make_unique<LinkNodeC>(LinkKind::kAnchor, params.secondAddress, true));
    }
    target_ = ChooseGallery(params, params.pageAddress);
    if (target_ == nullptr) {
        return false;
    }
    {
        platform::ReentrantLockC lock(target_->GetMutex());
        target_->AddDownload(params.pageAddress.c_str(), options);
    }
    store_->SetCurrentGallery(target_);
    return true;
}

void DownloadJobC::Launch() {
    if (state_.load() != JobState::kStarting || jobThread_) {
        return;
    }
    crawlThread_.AssertCurrent();
    // The link tree and the crawl are the job thread's from here on; the thread's start orders
    // what the start wrote before the thread's first use.
    crawlThread_.HandOver();
    jobThread_ = platform::ThreadC::Start([this] { Run(); });
}

void DownloadJobC::Run() {
    crawlThread_.AssertCurrent();
    // The first download of the process sweeps what killed processes left in the temporary
    // folder.
    static std::once_flag swept;
    std::call_once(swept, [] {
        if (const int removed = SweepLeftoverTempFiles()) {
            LogLine("Removed %d temporary files that killed processes left", removed);
        }
    });
    std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    // The crawl, which stays until the end of this function.
    CrawlerC* crawler = nullptr;
    if (parser && parser->Init()) {
        JobManagerC* manager = GetManager();
        std::unique_ptr<CrawlerC> made =
            makeCrawler_(manager != nullptr ? manager->GetBrokerPolicyId().c_str() : nullptr);
        crawler = made.get();
        platform::ReentrantLockC lock(jobMutex_);
        crawler_ = std::move(made);
    }
    const bool crawled = crawler != nullptr && crawler->Init(parser.get());
    if (crawled) {
        {
            platform::MutexLockC lock(optionsMutex_);
            crawler->SetOptions(options_);
        }
        crawler->AddObserver(this);
        state_.store(JobState::kRunning);
        DownloadTargetI* target = store_->GetDownloadTarget();
        target->StartFromLinkTree(crawler, tree_.get());
        JobState running = JobState::kRunning;
        if (state_.compare_exchange_strong(running, JobState::kStopping)) {
            target->Detach(crawler);  // the crawl ended by itself
        } else {
            // A stop was asked: its thread stops and detaches the crawl; wait until it has. A
            // stop that came before the listener attached stopped the crawl as it began and
            // found nothing to detach: its listener is detached here.
            {
                platform::MutexLockC lock(threadsMutex_);
                stopThread_->Join();
            }
            target->Detach(crawler);
        }
    } else {
        LogLine("Job start      : the crawl could not be made");
    }
    // However the thread ends, the store's files go into the job's gallery no more.
    store_->ClearCurrentGallery();
    if (crawled) {
        crawler->RemoveObserver(this);
    }
    // Finished only once everything is told: a job that is no longer active tells nothing more.
    platform::ReentrantLockC lock(jobMutex_);
    crawler_.reset();
    tree_.reset();
    parser.reset();
    if (manager_ != nullptr) {
        manager_->Broadcast([this](JobObserverI* observer) { observer->OnJobRemoved(this); });
    }
    state_.store(JobState::kFinished);
    ended_->Set();
}

bool DownloadJobC::Stop() {
    platform::MutexLockC lock(threadsMutex_);
    JobState running = JobState::kRunning;
    if (state_.compare_exchange_strong(running, JobState::kStopRequested)) {
        stopped_->Set();
        stopThread_ = platform::ThreadC::Start([this] { RunStop(); });
        return true;
    }
    const JobState state = state_.load();
    return state != JobState::kCreated && state != JobState::kStarting;
}

void DownloadJobC::RunStop() {
    // A stop is asked only of a running job, whose crawl stays until the job thread has waited
    // for this one.
    CrawlerC* crawler = nullptr;
    {
        platform::ReentrantLockC lock(jobMutex_);
        crawler = crawler_.get();
    }
    // Stopped first: a crawl whose listener has not attached yet is stopped as it begins.
    crawler->Stop();
    store_->GetDownloadTarget()->Detach(crawler);
    state_.store(JobState::kStopping);
}

std::string DownloadJobC::GetGalleryName() {
    if (target_ == nullptr) {
        return std::string();
    }
    platform::ReentrantLockC lock(target_->GetMutex());
    return target_->GetDescription().name;
}

CrawlOptionsC DownloadJobC::GetOptions() {
    platform::MutexLockC lock(optionsMutex_);
    return options_;
}

std::string DownloadJobC::GetRootFolder() {
    return store_ != nullptr ? store_->GetRootFolder() : std::string();
}

void DownloadJobC::ApplyConnectionSettings() {
    platform::ReentrantLockC lock(jobMutex_);
    if (!crawler_ || state_.load() != JobState::kRunning) {
        return;
    }
    platform::MutexLockC optionsLock(optionsMutex_);
    ReadConnectionSettings(&options_);
    crawler_->SetOptions(options_);
}

void DownloadJobC::Disconnect() {
    while (!jobMutex_.TryLockFor(std::chrono::milliseconds(10))) {
        while (platform::DispatchNextMessage() == platform::PumpResult::kDispatched) {
        }
    }
    // A job let go before it ended is told removed now: it will tell nothing more.
    if (manager_ != nullptr && state_.load() != JobState::kFinished) {
        manager_->Broadcast([this](JobObserverI* observer) { observer->OnJobRemoved(this); });
    }
    manager_ = nullptr;
    jobMutex_.Unlock();
}

JobManagerC* DownloadJobC::GetManager() {
    platform::ReentrantLockC lock(jobMutex_);
    return manager_;
}

template <typename... Params, typename... Args>
void DownloadJobC::Tell(void (JobObserverI::*event)(DownloadJobC*, Params...), Args... args) {
    platform::ReentrantLockC lock(jobMutex_);
    if (manager_ != nullptr) {
        manager_->Broadcast([&](JobObserverI* observer) { (observer->*event)(this, args...); });
    }
}

void DownloadJobC::OnItemBuffered(DownloadItemC* item) {
    crawlThread_.AssertCurrent();
    TrackItem(item, true);
    Tell(&JobObserverI::OnItemBuffered, item);
}

void DownloadJobC::OnItemDownloading(DownloadItemC* item) {
    crawlThread_.AssertCurrent();
    TrackItem(item, true);
    Tell(&JobObserverI::OnItemDownloading, item);
    ActOnRequests();
}

void DownloadJobC::OnItemDropped(DownloadItemC* item) {
    crawlThread_.AssertCurrent();
    TrackItem(item, false);
    Tell(&JobObserverI::OnItemDropped, item);
}

void DownloadJobC::OnItemSkipped(DownloadItemC* item) {
    crawlThread_.AssertCurrent();
    TrackItem(item, false);
    Tell(&JobObserverI::OnItemSkipped, item);
}

void DownloadJobC::OnItemDone(DownloadItemC* item) {
    crawlThread_.AssertCurrent();
    TrackItem(item, false);
    Tell(&JobObserverI::OnItemFinished, item);
}

void DownloadJobC::OnItemFailed(DownloadItemC* item) {
    crawlThread_.AssertCurrent();
    TakeKillRequest(item);
    TrackItem(item, false);
    Tell(&JobObserverI::OnItemFinished, item);
}

void DownloadJobC::TrackItem(DownloadItemC* item, bool live) {
    platform::MutexLockC lock(requestsMutex_);
    if (live) {
        liveItems_[item->GetId()] = item;
    } else {
        liveItems_.erase(item->GetId());
    }
}

void DownloadJobC::TakeKillRequest(DownloadItemC* item) {
    platform::MutexLockC lock(requestsMutex_);
    const auto found =
        std::find(requests_.begin(), requests_.end(), std::pair{item->GetId(), ItemActionC::kKill});
    if (found != requests_.end()) {
        requests_.erase(found);
        item->SetSkipReason(SkipReason::kKilled);
    }
}

void DownloadJobC::RequestItemAction(int32_t itemId, ItemActionC action) {
    platform::MutexLockC lock(requestsMutex_);
    const auto found = liveItems_.find(itemId);
    if (found == liveItems_.end()) {
        return;
    }
    requests_.emplace_back(itemId, action);
    // A transfer that makes no progress would hear of it only at its time-out: it ends now, and
    // the crawl's thread finds the request when the item fails. The item stays while it is live.
    if (action == ItemActionC::kKill && found->second->GetRequest() != 0) {
        EndRequest(found->second->GetRequest(), false);
    }
}

void DownloadJobC::ActOnRequests() {
    std::vector<std::pair<int32_t, ItemActionC>> requests;
    {
        platform::MutexLockC lock(requestsMutex_);
        requests.swap(requests_);
    }
    for (const auto& [id, action] : requests) {
        DownloadItemC* item = nullptr;
        {
            platform::MutexLockC lock(requestsMutex_);
            const auto found = liveItems_.find(id);
            item = found == liveItems_.end() ? nullptr : found->second;
        }
        // The item ends (and leaves the live set) only on this thread, so it is still alive.
        if (item == nullptr) {
            continue;
        }
        if (action == ItemActionC::kRemoveFromQueue) {
            item->RemoveFromQueue();
            platform::MutexLockC lock(requestsMutex_);
            if (liveItems_.count(id) == 0) {
                continue;  // dropped from the queue
            }
        }
        // Being fetched already (or a stop was asked): its transfer ends.
        item->Kill();
    }
}

void DownloadJobC::OnItemPriorityChanged(DownloadItemC* item, int32_t, int32_t) {
    crawlThread_.AssertCurrent();
    Tell(&JobObserverI::OnItemPriorityChanged, item);
}

void DownloadJobC::OnChildrenPriorityChanged(DownloadItemC* parent, int32_t delta) {
    crawlThread_.AssertCurrent();
    Tell(&JobObserverI::OnChildrenPriorityChanged, parent, delta);
}

void DownloadJobC::OnConnectionUnitTaken() {
    crawlThread_.AssertCurrent();
    // A link deleted while the crawl waited for its unit (through a pause) leaves the queue
    // before the crawl takes the next one.
    ActOnRequests();
}

void DownloadJobC::OnItemStalled(DownloadItemC* item) {
    crawlThread_.AssertCurrent();
    Tell(&JobObserverI::OnItemStalled, item);
    // A kill asked before the transfer's request was sent (while the server's rules were
    // fetched) is carried out here at the latest.
    ActOnRequests();
}

void DownloadJobC::OnItemProgress(DownloadItemC* item) {
    crawlThread_.AssertCurrent();
    Tell(&JobObserverI::OnItemProgress, item);
    ActOnRequests();
    HandOverConnections();
}

// Asks the observers whether a pause collects the connections; if so, marks the active items
// stalled and lends their connections to the pause, without the job mutex (the lending
// observer keeps this thread, and so the crawl, until the pause ends or the job is stopped).
void DownloadJobC::HandOverConnections() {
    int32_t active = 0;
    {
        platform::ReentrantLockC lock(jobMutex_);
        if (manager_ == nullptr || !crawler_) {
            return;
        }
        bool pausing = false;
        manager_->Broadcast([&](JobObserverI* observer) { observer->IsPausing(&pausing); });
        if (!pausing) {
            return;
        }
        ItemListI* items = crawler_->GetActiveItems();
        for (DownloadItemI* item = items->GetFirst(); item != nullptr; item = items->GetNext()) {
            manager_->Broadcast(
                [&](JobObserverI* observer) { observer->OnItemStalled(this, item); });
        }
        active = items->GetCount();
    }
    if (JobManagerC* manager = GetManager()) {
        manager->Broadcast(
            [&](JobObserverI* observer) { observer->ReleaseConnections(this, active); });
    }
}

}  // namespace manager
