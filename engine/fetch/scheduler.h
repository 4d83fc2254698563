// The scheduler of a crawl: starts queued items under the crawl's connection limits, the
// server pool's per-server limit and the process-wide connection semaphore, and finishes the
// items whose download is over.
//
// Crawl thread only: the first thread that schedules. Each running item holds one unit of the
// connection semaphore (when the download manager has made one), its server's use and its place
// among the crawler's active items; the end of its download gives all three back.
#pragma once

#include "platform/base/thread_checker.h"

namespace engine {

class CrawlMonitorC;
class CrawlerC;
class DownloadItemC;
class ItemDownloadC;
class ServerC;
class ServerPoolC;

class SchedulerC {
public:
    // All three must outlive the scheduler.
    SchedulerC(ServerPoolC& pool, ItemDownloadC& download, const CrawlMonitorC& monitor)
        : pool_(pool), download_(download), monitor_(monitor) {}
    SchedulerC(const SchedulerC&) = delete;
    SchedulerC& operator=(const SchedulerC&) = delete;

    // Starts queued items, at most kMaxStartsPerCall. An item that cannot start is dropped and
    // does not count, so a call ends only when that many started, the buffer is empty, the
    // crawl is full or an item must wait for its host. Nothing while the crawl stops or its
    // monitor ends. Without a running item it waits for a unit of the connection semaphore
    // (or a stop); with one, it takes only a free unit.
    void Schedule(CrawlerC& crawler);
    // After an item's state changed: a done or failed item gives back what it held, a done
    // page's links are offered, the observers are told, scheduling goes on and the item is
    // released.
    void OnItemStateChanged(CrawlerC& crawler, DownloadItemC* item);

    static constexpr int kMaxStartsPerCall = 25;

private:
    // Starts the item's download on the server; false (the server's use given back) when it
    // did not start.
    bool StartItem(CrawlerC& crawler, ServerC* server, DownloadItemC* item) FM_REQUIRES(thread_);
    // Takes one unit of the semaphore; false when none could be had or the crawl stops.
    bool TakeConnectionUnit(CrawlerC& crawler) FM_REQUIRES(thread_);

    ServerPoolC& pool_;
    ItemDownloadC& download_;
    const CrawlMonitorC& monitor_;
    // The crawl thread (the runner makes the scheduler before that thread runs the crawl).
    const platform::ThreadCheckerC thread_{platform::ThreadCheckerC::Binding::kFirstCheck};
};

}  // namespace engine
