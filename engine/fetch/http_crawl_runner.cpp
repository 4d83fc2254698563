/*
 * Builds the HTTP crawl's parts in member order, each given the ones before it, and forwards the
 * runner calls to them; CreateCrawler wraps a runner with default timing.
 */
#include "engine/fetch/http_crawl_runner.h"

namespace engine {

HttpCrawlRunnerC::HttpCrawlRunnerC(const HttpCrawlTimingC& timing)
    : monitor_(timing.monitor),
      pool_(ServerSettingsC{&monitor_, timing.robotsTimeoutMs, timing.readerPollMs, nullptr}),
      download_(monitor_),
      scheduler_(pool_, download_, monitor_) {}

void HttpCrawlRunnerC::RunMonitor(CrawlerC&, platform::WaitableI& stop) {
    monitor_.RunMonitor(stop);
}

bool HttpCrawlRunnerC::GetHostCounters(const std::string& host, int32_t* count,
                                       int32_t* total) const {
    const HostCountersC* counters = pool_.GetHostCounters(host);
    // An unknown host returns false and leaves both outputs untouched.
    if (counters == nullptr) {
        return false;
    }
    *count = counters->count;
    *total = counters->total;
    return true;
}

std::unique_ptr<CrawlerC> CreateCrawler(const char* brokerPolicyId) {
    return CreateCrawler(brokerPolicyId, std::make_unique<HttpCrawlRunnerC>());
}

}  // namespace engine
