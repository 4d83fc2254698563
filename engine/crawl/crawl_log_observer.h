// Writes a crawl's item events to the log: buffered, downloading, dropped and skipped items.
#pragma once

#include "engine/crawl/crawl_observer.h"

namespace engine {

class CrawlLogObserverC final : public CrawlObserverI {
public:
    void OnQueryItem(DownloadItemC*, SkipReason*) override {}
    void OnItemBuffered(DownloadItemC* item) override;
    void OnItemDownloading(DownloadItemC* item) override;
    void OnItemDropped(DownloadItemC* item) override;
    // A reason without a text of its own is shown as its number.
    void OnItemSkipped(DownloadItemC* item) override;
    void OnItemProgress(DownloadItemC*) override {}
    void OnItemDone(DownloadItemC*) override {}
    void OnItemFailed(DownloadItemC*) override {}
    void OnItemPriorityChanged(DownloadItemC*, int32_t, int32_t) override {}
    void OnItemStalled(DownloadItemC*) override {}
};

}  // namespace engine
