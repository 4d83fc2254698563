// The store's download target and crawl observer.
#include "galleries/store/store_listener.h"

#include <cerrno>

#include "engine/crawl/crawler.h"
#include "engine/crawl/download_item.h"
#include "engine/util/address.h"
#include "engine/util/log_file.h"
#include "galleries/model/gallery_file.h"
#include "galleries/store/gallery_store.h"

using engine::CrawlerI;
using engine::DownloadItemC;
using engine::DownloadItemI;
using engine::LinkNodeC;
using engine::LogLine;
using engine::MakeLoggedAddress;
using engine::SkipReason;

namespace galleries {

namespace {

std::string AddressOf(const DownloadItemI* item) {
    const char* url = item->GetUrl();
    return url != nullptr && *url != '\0' ? MakeLoggedAddress(url) : "(no URL)";
}

}  // namespace

StoreListenerC::StoreListenerC(GalleryStoreC* store)
    : store_(store), storeMutex_(store->GetMutex()) {}

StoreListenerC::~StoreListenerC() {
    platform::ReentrantLockC lock(storeMutex_);
    if (crawler_ != nullptr) {
        crawler_->RemoveObserver(this);
        crawler_ = nullptr;
    }
    storedFiles_.clear();
}

bool StoreListenerC::StartFromLinkTree(CrawlerI* crawler, const LinkNodeC* root) {
    if (crawler == nullptr) {
        return false;
    }
    {
        platform::ReentrantLockC lock(storeMutex_);
        storedFiles_.clear();
        if (crawler_ != nullptr && crawler_ != crawler) {
            return false;
        }
        if (crawler_ == nullptr) {
            crawler_ = crawler;
            crawler->AddObserver(this);
        }
    }
    // The crawl stores its files through the store, which takes the mutex for each: it must
    // not be held here.
    storeMutex_.AssertNotHeld();
    crawler->StartFromLinkTree(root);
    store_->FoldJournals();
    return true;
}

void StoreListenerC::Detach(CrawlerI* crawler) {
    if (crawler == nullptr) {
        return;
    }
    bool mine = false;
    {
        platform::ReentrantLockC lock(storeMutex_);
        if (crawler_ == crawler) {
            crawler_ = nullptr;
            mine = true;
            platform::MutexLockC guard(detachMutex_);
            detaching_ = crawler;
        }
    }
    if (!mine) {
        // Another thread may be detaching this crawler right now: return only once it is done,
        // so that the caller may delete the crawler.
        platform::MutexLockC guard(detachMutex_);
        while (detaching_ == crawler) {
            guard.Wait(detachDone_);
        }
        return;
    }
    // Stop waits for the crawl to end, and the crawl takes the store's mutex to store files:
    // neither call may hold it.
    storeMutex_.AssertNotHeld();
    crawler->Stop();
    crawler->RemoveObserver(this);
    store_->FoldJournals();
    {
        platform::MutexLockC guard(detachMutex_);
        detaching_ = nullptr;
    }
    detachDone_.notify_all();
}

GalleryFileC* StoreListenerC::PopStoredFile(bool peek) {
    platform::ReentrantLockC lock(storeMutex_);
    while (!storedFiles_.empty() && storedFiles_.front()->IsDeleted()) {
        storedFiles_.pop_front();
    }
    if (storedFiles_.empty()) {
        return nullptr;
    }
    GalleryFileC* file = storedFiles_.front();
    if (!peek) {
        storedFiles_.pop_front();
    }
    return file;
}

void StoreListenerC::ClearStoredFiles() {
    platform::ReentrantLockC lock(storeMutex_);
    storedFiles_.clear();
}

bool StoreListenerC::IsAttached() {
    platform::ReentrantLockC lock(storeMutex_);
    return crawler_ != nullptr;
}

int StoreListenerC::GetStoredFileCount() {
    platform::ReentrantLockC lock(storeMutex_);
    return static_cast<int>(storedFiles_.size());
}

void StoreListenerC::OnQueryItem(DownloadItemC* item, SkipReason* reason) {
    if (item != nullptr && reason != nullptr && store_->IsItemStored(*item)) {
        *reason = SkipReason::kAlreadyDownloaded;
    }
}

void StoreListenerC::OnItemDone(DownloadItemC* item) {
    if (item == nullptr) {
        return;
    }
    const SkipReason reason = item->GetSkipReason();
    if (reason != SkipReason::kOk) {
        LogLine("Skipping (%d) %s", static_cast<int>(reason), AddressOf(item).c_str());
        return;
    }
    StoreRefusalC refusal;
    if (StoreAndQueue(*item, &refusal) != nullptr) {
        return;
    }
    // The observers after this one (the download job) count the item by its reason: a file
    // stored meanwhile by another writer is not downloaded here, and one that could not be
    // stored failed.
    if (refusal.held) {
        item->SetSkipReason(SkipReason::kAlreadyDownloaded);
        return;
    }
    LogLine("Skipping (store failed) %s", AddressOf(item).c_str());
    item->SetSkipReason(SkipReason::kDownloadError);
    item->SetStoreError(refusal.error != 0 ? refusal.error : EIO);
}

GalleryFileC* StoreListenerC::StoreAndQueue(DownloadItemI& item, StoreRefusalC* refusal) {
    platform::ReentrantLockC lock(storeMutex_);
    GalleryFileC* file = store_->StoreItem(item, refusal);
    if (file != nullptr) {
        storedFiles_.push_back(file);
    }
    return file;
}

}  // namespace galleries
