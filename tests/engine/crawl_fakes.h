// Stand-ins for the fetching half of a crawl and for its observers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/crawl/crawl_observer.h"
#include "engine/crawl/crawl_runner.h"
#include "engine/crawl/crawler.h"
#include "engine/crawl/download_item.h"
#include "platform/base/wait.h"

namespace engine {

namespace crawl_fakes {

// Starts nothing; records what the crawler asks of it. Hooks let a test act at each step.
class FakeRunnerC final : public CrawlRunnerI {
public:
    void Schedule(CrawlerC& crawler) override {
        ++scheduleCalls;
        if (onSchedule) {
            onSchedule(crawler);
        }
    }
    void RunMonitor(CrawlerC& crawler, platform::WaitableI& stop) override {
        ++monitorCalls;
        if (onMonitor) {
            onMonitor(crawler);
        }
        if (waitForStop) {
            while (!platform::WaitForObject(stop, 10)) {
            }
        }
    }
    void OnItemStateChanged(CrawlerC&, DownloadItemC* item) override {
        stateChanges.push_back(item->GetUrl());
    }
    void EndItemRequest(DownloadItemC* item) override { endedRequests.push_back(item->GetUrl()); }
    void HandOver() override { handOverThread = std::this_thread::get_id(); }
    bool GetHostCounters(const std::string& host, int32_t* count, int32_t* total) const override {
        auto found = counters.find(host);
        if (found == counters.end()) {
            return false;
        }
        *count = found->second.first;
        *total = found->second.second;
        return true;
    }
    void AddHostScore(const std::string& host, int32_t score) override {
        scores.emplace_back(host, score);
    }

    int scheduleCalls = 0;
    std::thread::id handOverThread;  // none until the run hands the runner over
    int monitorCalls = 0;
    bool waitForStop = false;
    std::function<void(CrawlerC&)> onSchedule;
    std::function<void(CrawlerC&)> onMonitor;
    std::vector<std::string> stateChanges;
    std::vector<std::string> endedRequests;
    std::map<std::string, std::pair<int32_t, int32_t>> counters;  // host -> (count, total)
    std::vector<std::pair<std::string, int32_t>> scores;
};

// An observer that does nothing with what it hears; the tests' observers act on the events they
// name.
class IdleObserverC : public CrawlObserverI {
public:
    void OnQueryItem(DownloadItemC*, SkipReason*) override {}
    void OnItemBuffered(DownloadItemC*) override {}
    void OnItemDownloading(DownloadItemC*) override {}
    void OnItemDropped(DownloadItemC*) override {}
    void OnItemSkipped(DownloadItemC*) override {}
    void OnItemProgress(DownloadItemC*) override {}
    void OnItemDone(DownloadItemC*) override {}
    void OnItemFailed(DownloadItemC*) override {}
    void OnItemPriorityChanged(DownloadItemC*, int32_t, int32_t) override {}
    void OnItemStalled(DownloadItemC*) override {}
};

// Writes every event as "name event address" into a log that several observers may share.
class RecordingObserverC final : public CrawlObserverI {
public:
    RecordingObserverC(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}

    void OnQueryItem(DownloadItemC* item, SkipReason* reason) override {
        Record("query", item);
        if (refuseWith != SkipReason::kOk) {
            *reason = refuseWith;
        }
    }
    void OnItemBuffered(DownloadItemC* item) override { Record("buffered", item); }
    void OnItemDownloading(DownloadItemC* item) override { Record("downloading", item); }
    void OnItemDropped(DownloadItemC* item) override { Record("dropped", item); }
    void OnItemSkipped(DownloadItemC* item) override {
        Record("skipped " + std::to_string(static_cast<int>(item->GetSkipReason())), item);
    }
    void OnItemProgress(DownloadItemC* item) override { Record("progress", item); }
    void OnItemDone(DownloadItemC* item) override { Record("done", item); }
    void OnItemFailed(DownloadItemC* item) override { Record("failed", item); }
    void OnItemPriorityChanged(DownloadItemC* item, int32_t, int32_t) override {
        Record("priority", item);
    }
    void OnItemStalled(DownloadItemC* item) override { Record("stalled", item); }

    SkipReason refuseWith = SkipReason::kOk;

private:
    void Record(const std::string& event, DownloadItemC* item) {
        log_->push_back(name_ + " " + event + " " + item->GetUrl());
    }

    std::string name_;
    std::vector<std::string>* log_;
};

// A crawler with a fake runner (kept by the crawler; `runner` points at it).
inline std::unique_ptr<CrawlerC> MakeCrawler(FakeRunnerC** runner = nullptr,
                                             const char* brokerPolicyId = nullptr) {
    auto fake = std::make_unique<FakeRunnerC>();
    if (runner != nullptr) {
        *runner = fake.get();
    }
    return CreateCrawler(brokerPolicyId, std::move(fake));
}

}  // namespace crawl_fakes

}  // namespace engine
