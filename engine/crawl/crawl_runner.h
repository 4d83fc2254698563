// The fetching half of a crawl: the scheduler that starts queued items on the crawl's servers,
// the loop that waits for their requests, and the server pool's per-host counters.
//
// The crawler owns one runner and calls it on the crawl thread only, until the run hands it over
// to the thread that deletes the crawler. The crawler keeps the
// items, the link buffer, the observers and the start and stop of the run; the runner takes
// items from the buffer (CrawlerC::GetQueue), reports through CrawlerC::NotifyObservers and
// ends dropped items with CrawlerC::Drop.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class WaitableI;
}

namespace engine {

class CrawlerC;
class DownloadItemC;

class CrawlRunnerI {
public:
    virtual ~CrawlRunnerI() = default;

    // Starts queued items; does nothing while the crawl is stopping.
    virtual void Schedule(CrawlerC& crawler) = 0;
    // Blocks while the crawl's requests run; returns when none is left or `stop` is signalled
    // (it stays signalled). Requests still running at the end are ended as errors and their
    // items completed before it returns.
    virtual void RunMonitor(CrawlerC& crawler, platform::WaitableI& stop) = 0;
    // The item's state changed (CrawlerC's item listener passes every change on).
    virtual void OnItemStateChanged(CrawlerC& crawler, DownloadItemC* item) = 0;
    // Ends the item's request, when it has one, without completion.
    virtual void EndItemRequest(DownloadItemC* item) = 0;
    // The run is over and the crawl thread calls the runner no more: the thread that deletes the
    // crawler takes over what is left of the run (the servers' connections, which close then).
    virtual void HandOver() = 0;

    // The host's counters (a count and a total, both from 1); false when the host never had a
    // server in this crawl.
    virtual bool GetHostCounters(const std::string& host, int32_t* count, int32_t* total) const = 0;
    // Adds a done item's score to its host's counters: the count + 1, the total + score.
    virtual void AddHostScore(const std::string& host, int32_t score) = 0;
};

}  // namespace engine
