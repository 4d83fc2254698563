// The fetching half of a crawl over HTTP: the server pool, the request monitor, the item
// downloads and the scheduler, behind the crawler's runner interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/crawl/crawl_runner.h"
#include "engine/crawl/crawler.h"
#include "engine/fetch/crawl_monitor.h"
#include "engine/fetch/item_download.h"
#include "engine/fetch/scheduler.h"
#include "engine/fetch/server.h"
#include "engine/fetch/server_pool.h"
#include "engine/http/http_session.h"

namespace engine {

// The intervals and time-outs of a crawl's requests.
struct HttpCrawlTimingC {
    MonitorTimingC monitor;
    uint32_t robotsTimeoutMs = kRobotsTimeoutMs;
    uint32_t readerPollMs = kDefaultReaderPollMs;
};

class HttpCrawlRunnerC final : public CrawlRunnerI {
public:
    explicit HttpCrawlRunnerC(const HttpCrawlTimingC& timing = {});
    // Closes every connection of the crawl.
    ~HttpCrawlRunnerC() override = default;
    HttpCrawlRunnerC(const HttpCrawlRunnerC&) = delete;
    HttpCrawlRunnerC& operator=(const HttpCrawlRunnerC&) = delete;

    void Schedule(CrawlerC& crawler) override { scheduler_.Schedule(crawler); }
    void RunMonitor(CrawlerC& crawler, platform::WaitableI& stop) override;
    void OnItemStateChanged(CrawlerC& crawler, DownloadItemC* item) override {
        scheduler_.OnItemStateChanged(crawler, item);
    }
    void EndItemRequest(DownloadItemC* item) override { ItemDownloadC::EndItemRequest(item); }
    void HandOver() override { monitor_.HandOver(); }
    bool GetHostCounters(const std::string& host, int32_t* count, int32_t* total) const override;
    void AddHostScore(const std::string& host, int32_t score) override {
        pool_.AddScore(host, score);
    }

private:
    // Each member uses those before it; the monitor outlives the servers, which forget their
    // watches when they close. The session lasts the whole crawl, so that connections that close
    // and open as the crawl moves between hosts share its threads.
    const std::shared_ptr<HttpSessionC> session_ = HttpSessionC::Open();
    CrawlMonitorC monitor_;
    ServerPoolC pool_;
    ItemDownloadC download_;
    SchedulerC scheduler_;
};

// A crawler that fetches over HTTP (HttpCrawlRunnerC with its default timing); none when the
// system has no event left.
std::unique_ptr<CrawlerC> CreateCrawler(const char* brokerPolicyId);

}  // namespace engine
