/*
 * Turns four of the crawler's item events into one log line each, naming the item by
 * MakeLoggedAddress. Buffered, downloading and dropped lines add the item's depth; skipped lines
 * add its skip reason. The other events are left empty in the class.
 */
#include "engine/crawl/crawl_log_observer.h"

#include <string>

#include "engine/crawl/download_item.h"
#include "engine/util/address.h"
#include "engine/util/log_file.h"

namespace engine {

void CrawlLogObserverC::OnItemBuffered(DownloadItemC* item) {
    LogLine("BUFFERING: %s (%d)", MakeLoggedAddress(item->GetUrl()).c_str(), item->GetDepth());
}

void CrawlLogObserverC::OnItemDownloading(DownloadItemC* item) {
    LogLine("DOWNLOADING: %s (%d)", MakeLoggedAddress(item->GetUrl()).c_str(), item->GetDepth());
}

void CrawlLogObserverC::OnItemDropped(DownloadItemC* item) {
    LogLine("DROPPING: %s (%d)", MakeLoggedAddress(item->GetUrl()).c_str(), item->GetDepth());
}

void CrawlLogObserverC::OnItemSkipped(DownloadItemC* item) {
    const SkipReason reason = item->GetSkipReason();
    const char* text = GetSkipReasonText(reason);
    // The number is built even when a text exists, so the fallback string lives through the
    // LogLine call; kPictureTooSmall has no text and logs as REASON=14.
    const std::string number = std::to_string(static_cast<int32_t>(reason));
    LogLine("SKIPPING: %s (REASON=%s)", MakeLoggedAddress(item->GetUrl()).c_str(),
            text != nullptr ? text : number.c_str());
}

}  // namespace engine
