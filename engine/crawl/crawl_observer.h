// How a crawl reports the events of its items.
#pragma once

#include <cstdint>

#include "engine/crawl/crawl_types.h"

namespace engine {

class DownloadItemC;

// Implemented by whoever follows a crawl. Every call comes on the crawl thread; the crawler
// tells its observers newest first.
class CrawlObserverI {
public:
    virtual ~CrawlObserverI() = default;
    // Asked before an item is admitted to the link buffer; an observer refuses it by writing a
    // reason other than kOk. Every observer is asked, also after one has refused.
    virtual void OnQueryItem(DownloadItemC* item, SkipReason* reason) = 0;
    // The item was admitted to the link buffer.
    virtual void OnItemBuffered(DownloadItemC* item) = 0;
    // The item's request was started.
    virtual void OnItemDownloading(DownloadItemC* item) = 0;
    // The item leaves the crawl without a result.
    virtual void OnItemDropped(DownloadItemC* item) = 0;
    // The item was refused with its skip reason set; one refused when it was made is deleted
    // right after this call.
    virtual void OnItemSkipped(DownloadItemC* item) = 0;
    virtual void OnItemProgress(DownloadItemC* item) = 0;
    virtual void OnItemDone(DownloadItemC* item) = 0;
    virtual void OnItemFailed(DownloadItemC* item) = 0;
    virtual void OnItemPriorityChanged(DownloadItemC* item, int32_t oldPriority,
                                       int32_t newPriority) = 0;
    // The priority of every child of `parent` rose by `delta` at once (a score spreads over a
    // page's links so); OnItemPriorityChanged is not told for each of them. Most observers
    // follow no priorities.
    virtual void OnChildrenPriorityChanged(DownloadItemC* /*parent*/, int32_t /*delta*/) {}
    virtual void OnItemStalled(DownloadItemC* item) = 0;
    // The crawl took a connection unit and is about to take the next link from its queue (it
    // may have waited long for the unit, through a whole pause): what the observer wants done to
    // the queue first is done now. Most observers want nothing.
    virtual void OnConnectionUnitTaken() {}
};

}  // namespace engine
