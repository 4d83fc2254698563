// The gallery store's download target and crawl observer: a download job hands it
// the crawler, the listener attaches itself as an observer and runs the crawl; it refuses items
// that the gallery holds already and stores every finished file through its store, putting each
// stored file on a queue from which the slideshow navigator takes the newest downloads.
//
// Every access to the listener's crawler field and to its queue holds the store's mutex.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>

#include "engine/crawl/crawl_observer.h"
#include "platform/base/mutex.h"
#include "platform/base/reentrant_mutex.h"

namespace engine {
class CrawlerI;
class DownloadItemC;
class DownloadItemI;
class LinkNodeC;
}  // namespace engine

namespace galleries {

class GalleryFileC;
class GalleryStoreC;
struct StoreRefusalC;

// What a download job drives its crawl through: the download target of a gallery store.
class DownloadTargetI {
public:
    virtual ~DownloadTargetI() = default;
    // Empties the stored-files queue; false, with nothing else done, when another crawler than
    // `crawler` is attached. Otherwise attaches the listener to the crawler as an observer and
    // runs the crawl from the tree on the calling thread (it returns when the crawl is over);
    // true. The listener stays attached until Detach. The galleries' journals are folded into
    // their description files when the crawl is over.
    virtual bool StartFromLinkTree(engine::CrawlerI* crawler, const engine::LinkNodeC* root) = 0;
    // When `crawler` is the attached crawler: stops it, removes the listener from its
    // observers and folds the galleries' journals into their description files. Safe from two
    // threads at once (the job thread and a stop request's thread): exactly one of them stops and
    // detaches, and neither returns before the detaching is over. Any other crawler is ignored.
    virtual void Detach(engine::CrawlerI* crawler) = 0;
    // The oldest stored file that is not deleted (deleted ones at the head are dropped); none
    // when the queue is empty. Unless `peek` is set the file is taken off the queue.
    virtual GalleryFileC* PopStoredFile(bool peek) = 0;
    // Empties the stored-files queue.
    virtual void ClearStoredFiles() = 0;
};

class StoreListenerC final : public DownloadTargetI, public engine::CrawlObserverI {
public:
    // The listener of `store`, which embeds it.
    explicit StoreListenerC(GalleryStoreC* store);
    // Removes the listener from a crawler it is still attached to (without stopping it) and
    // empties the queue.
    ~StoreListenerC() override;
    StoreListenerC(const StoreListenerC&) = delete;
    StoreListenerC& operator=(const StoreListenerC&) = delete;

    // DownloadTargetI
    bool StartFromLinkTree(engine::CrawlerI* crawler, const engine::LinkNodeC* root) override;
    void Detach(engine::CrawlerI* crawler) override;
    GalleryFileC* PopStoredFile(bool peek) override;
    void ClearStoredFiles() override;

    // CrawlObserverI: OnQueryItem refuses items already stored (SkipReason::kAlreadyDownloaded,
    // "Already downloaded"); OnItemDone stores finished files. An item that is not stored gets the
    // reason by which the observers after the listener count it: "Already downloaded" when
    // the gallery holds its address by then, else a download error with the cause as the
    // item's store error (each logged). The rest do nothing. The listener must be the first
    // observer told (a crawler tells the one added last first).
    void OnQueryItem(engine::DownloadItemC* item, engine::SkipReason* reason) override;
    void OnItemBuffered(engine::DownloadItemC*) override {}
    void OnItemDownloading(engine::DownloadItemC*) override {}
    void OnItemDropped(engine::DownloadItemC*) override {}
    void OnItemSkipped(engine::DownloadItemC*) override {}
    void OnItemProgress(engine::DownloadItemC*) override {}
    void OnItemDone(engine::DownloadItemC* item) override;
    void OnItemFailed(engine::DownloadItemC*) override {}
    void OnItemPriorityChanged(engine::DownloadItemC*, int32_t, int32_t) override {}
    void OnItemStalled(engine::DownloadItemC*) override {}

    // What OnItemDone does with a finished item that no skip reason refused: stores it through the
    // store and puts the stored file on the queue; none, with nothing queued, when it is not stored
    // (why is told in `refusal` when given).
    GalleryFileC* StoreAndQueue(engine::DownloadItemI& item, StoreRefusalC* refusal = nullptr);

    // Whether a crawler is attached: a job uses the store (the store refuses a new root folder
    // meanwhile). Takes the store's mutex.
    bool IsAttached();
    // The number of files on the queue, deleted ones included. Takes the store's mutex.
    int GetStoredFileCount();

private:
    GalleryStoreC* store_;
    platform::ReentrantMutexC&
        storeMutex_;  // the store's (recursive: the store takes it again inside)
    engine::CrawlerI* crawler_ FM_GUARDED_BY(storeMutex_) = nullptr;
    std::deque<GalleryFileC*> storedFiles_ FM_GUARDED_BY(storeMutex_);  // not owned
    // The crawler that a Detach call is stopping and detaching, outside the store's mutex; a
    // second Detach of the same crawler waits until it is done.
    platform::MutexC detachMutex_;
    std::condition_variable detachDone_;
    engine::CrawlerI* detaching_ FM_GUARDED_BY(detachMutex_) = nullptr;
};

}  // namespace galleries
