/*
 * Starts queued download items and finishes the ones whose download is over. Schedule pops items
 * whose host is below its per-server limit, gets a server from the pool, starts the download and
 * records the item as active while it holds a unit of the connection semaphore. OnItemStateChanged
 * handles an item that ended as done or failed: it gives back the unit, the server's use and the
 * active place, offers a done page's links and tells the observers. It then calls Schedule again
 * so the freed room can serve the next queued item.
 */
#include "engine/fetch/scheduler.h"

#include "engine/crawl/crawler.h"
#include "engine/fetch/crawl_monitor.h"
#include "engine/fetch/item_download.h"
#include "engine/fetch/server_pool.h"
#include "engine/util/address.h"
#include "platform/base/wait.h"

namespace engine {

namespace {

// The order in which a done page's links are offered: an anchor around a picture is offered
// before the picture itself.
constexpr LinkKind kLinkOrder[] = {LinkKind::kImageAnchor, LinkKind::kAnchor, LinkKind::kImage,
                                   LinkKind::kFrame, LinkKind::kRedirect};

bool IsFull(CrawlerC& crawler) {
    return crawler.GetActiveItemSet().GetCount() >= crawler.GetConnectionsPerCrawl();
}

}  // namespace

bool SchedulerC::TakeConnectionUnit(CrawlerC& crawler) {
    platform::SemaphoreC* semaphore = GetConnectionSemaphore();
    // Without a semaphore there is no process-wide limit, so a unit is always granted.
    if (semaphore == nullptr) {
        return true;
    }
    // With nothing running, no item end would call Schedule again, so this blocks until a unit
    // frees or the crawl stops; with items running it only polls, since an ending item reaches
    // Schedule through OnItemStateChanged.
    const uint32_t timeout = crawler.GetActiveItemSet().GetCount() == 0 ? platform::kInfinite : 0;
    // The stop comes first: a stopping crawl takes no unit.
    return platform::WaitForObjects({&crawler.GetStopEvent(), semaphore}, timeout) == 1;
}

void SchedulerC::Schedule(CrawlerC& crawler) {
    thread_.AssertCurrent();
    if (crawler.IsStopping() || monitor_.IsEnding() || IsFull(crawler)) {
        return;
    }
    // A unit taken for an item that is then dropped or sent back stays held for the next item; one
    // still held after the loop is given back below.
    bool unitHeld = false;
    // Dropped items do not count: a pass ends with a request running or the buffer empty, so
    // a run of refused links never leaves queued links with nothing to wake the crawl.
    for (int started = 0; started < kMaxStartsPerCall;) {
        if (!unitHeld) {
            if (!TakeConnectionUnit(crawler)) {
                return;
            }
            unitHeld = true;
            crawler.NotifyObservers(
                [](CrawlObserverI& observer) { observer.OnConnectionUnitTaken(); });
        }
        const int32_t perServer = crawler.GetConnectionsPerServer();
        // The queue passes over items whose host already has perServer busy servers in the pool.
        DownloadItemC* item =
            crawler.GetQueue().PopNext([this, perServer](const std::string& host) {
                return pool_.IsHostBusy(host, perServer);
            });
        if (item == nullptr) {
            break;
        }
        const UrlC url(item->GetUrl());
        // An address without a host can never be fetched, so the item is dropped rather than
        // requeued.
        if (url.GetHost() == nullptr) {
            crawler.Drop(item);
            continue;
        }
        ServerC* server = nullptr;
        const ServerPoolC::AcquireResult result = pool_.Acquire(
            item->GetServerKey(), {crawler.GetConnectionsPerCrawl(), perServer}, &server);
        // The host is at its limit: the item goes back to the queue and the whole pass ends here.
        if (result == ServerPoolC::AcquireResult::kWait) {
            crawler.GetQueue().Push(item);
            break;
        }
        // kNoServer (no room or no connection) and a failed start both drop the item; after a
        // failed start StartItem has already given back the server's use.
        if (result == ServerPoolC::AcquireResult::kServer && StartItem(crawler, server, item)) {
            crawler.GetActiveItemSet().Add(item);
            unitHeld = false;  // the item holds it now
            ++started;
        } else {
            crawler.Drop(item);
        }
        if (IsFull(crawler)) {
            break;
        }
    }
    // A unit not passed on to a started item goes back, so the semaphore holds one unit per
    // running item.
    if (unitHeld) {
        if (platform::SemaphoreC* semaphore = GetConnectionSemaphore()) {
            semaphore->Release(1);
        }
    }
}

bool SchedulerC::StartItem(CrawlerC& crawler, ServerC* server, DownloadItemC* item) {
    // Acquire made the server busy with one more use; giving that use back lets the server become
    // idle again.
    if (!download_.StartDownload(crawler, item, server)) {
        server->ReleaseUse();
        return false;
    }
    crawler.NotifyObservers([item](CrawlObserverI& observer) { observer.OnItemDownloading(item); });
    return true;
}

void SchedulerC::OnItemStateChanged(CrawlerC& crawler, DownloadItemC* item) {
    thread_.AssertCurrent();
    const ItemState state = item->GetState();
    if (state != ItemState::kDone && state != ItemState::kFailed) {
        return;
    }
    // Remove succeeds only for an active item, so only an item that held a unit gives one back.
    if (crawler.GetActiveItemSet().Remove(item)) {
        if (platform::SemaphoreC* semaphore = GetConnectionSemaphore()) {
            semaphore->Release(1);
        }
    }
    if (crawler.IsStopping()) {
        item->SetSkipReason(SkipReason::kKilled);
    }
    if (state == ItemState::kDone) {
        crawler.ScorePage(item);
        if (item->GetContentClass() == ContentClass::kPage) {
            // Links are offered kind by kind in kLinkOrder, so all of a page's image anchors come
            // before any of its plain anchors, pictures, frames or redirects.
            for (const LinkKind kind : kLinkOrder) {
                item->GetLinks(kind).ForEach([&crawler, item, kind](const UrlC& link) {
                    crawler.AddLink(link.GetText(), item, kind);
                });
            }
        }
    }
    // Ending the item's use makes the server idle for the next item of its host.
    if (ServerC* server = item->GetServer()) {
        server->ReleaseUse();
    }
    crawler.NotifyObservers([item, state](CrawlObserverI& observer) {
        if (state == ItemState::kDone) {
            observer.OnItemDone(item);
        } else {
            observer.OnItemFailed(item);
        }
    });
    // The unit and server freed above can serve a queued item right away.
    Schedule(crawler);
    // Released last, once the observers and the scheduling pass no longer need the item.
    item->Release();
}

}  // namespace engine
