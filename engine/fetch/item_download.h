// The download of one item, from the moment the scheduler hands it a server until it is done
// or failed: the request over the server's connection (after the server's robots.txt when that
// is still on its way), its progress through the request monitor, and on completion the body's
// class, the body kept or dropped, a page's links and a picture's size.
//
// Crawl thread only: the first thread that starts a download. An item's end (done or failed)
// reaches the crawler through the item's state change, where the scheduler gives back what
// the item held.
#pragma once

#include <cstdint>

#include "platform/base/thread_checker.h"

namespace engine {

class CrawlMonitorC;
class CrawlerC;
class DownloadItemC;
class ServerC;

class ItemDownloadC {
public:
    // The monitor must outlive the downloads.
    explicit ItemDownloadC(CrawlMonitorC& monitor) : monitor_(monitor) {}
    ItemDownloadC(const ItemDownloadC&) = delete;
    ItemDownloadC& operator=(const ItemDownloadC&) = delete;

    // Begins the request of a new item on the server (made busy for it). False when nothing
    // was started: the item is not new, its path is disallowed, or the request cannot be sent.
    bool StartDownload(CrawlerC& crawler, DownloadItemC* item, ServerC* server);
    // Ends the item's request without completion, when it has one running. Any thread that
    // keeps the item alive (it reads only the request id).
    static void EndItemRequest(DownloadItemC* item);

private:
    // Waits until the server's robots.txt request is over and let go.
    void WaitForRobots(CrawlerC& crawler, DownloadItemC* item) FM_REQUIRES(thread_);
    // The server's robots.txt request is over and let go (or the monitor ends).
    void OnRobotsRead(CrawlerC& crawler, DownloadItemC* item) FM_REQUIRES(thread_);
    // Sends the item's request and watches it; false when it cannot be sent.
    bool SendRequest(CrawlerC& crawler, DownloadItemC* item) FM_REQUIRES(thread_);
    void OnRequestEvent(CrawlerC& crawler, DownloadItemC* item, uint32_t event)
        FM_REQUIRES(thread_);
    void UpdateProgress(CrawlerC& crawler, DownloadItemC* item) FM_REQUIRES(thread_);
    // Ends the request of a body that is still coming once it has passed what is wanted of it:
    // a page (a plain answer) that has reached the size from which pages are not parsed, ended
    // as complete; another body larger than the largest file wanted, ended and marked too
    // large. True in the second case.
    bool EndBodyPastItsBound(CrawlerC& crawler, DownloadItemC* item) FM_REQUIRES(thread_);
    void CompleteDownload(CrawlerC& crawler, DownloadItemC* item) FM_REQUIRES(thread_);
    // Reads the size of the kept picture, when it can be read.
    static void ReadItemPictureSize(DownloadItemC* item);

    CrawlMonitorC& monitor_;
    // The crawl thread (the runner makes the downloads before that thread runs the crawl).
    const platform::ThreadCheckerC thread_{platform::ThreadCheckerC::Binding::kFirstCheck};
};

}  // namespace engine
