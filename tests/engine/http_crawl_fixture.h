// What the tests of a crawl over HTTP share: a private URL cache and no proxy, loopback
// servers, and small picture bodies.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/crawl/crawl_observer.h"
#include "engine/crawl/crawler.h"
#include "engine/crawl/download_item.h"
#include "engine/fetch/http_crawl_runner.h"
#include "engine/pages/link_node.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

namespace engine {

namespace http_crawl_fixture {

// Requests of the test go to the loopback servers only and are never answered from the cache
// of another test.
class CrawlEnvC {
public:
    const test_support::ScratchDirC& GetScratch() const { return scratch_; }

private:
    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC cache_{"XDG_CACHE_HOME", scratch_.Path().string()};
    test_support::ScopedEnvC proxy_{"http_proxy", std::nullopt};
};

// A started server on the address (and port: 0 takes a free one).
inline std::unique_ptr<test_support::HttpTestServerC> StartServer(const std::string& address,
                                                                  uint16_t port = 0) {
    auto server = std::make_unique<test_support::HttpTestServerC>(address, port);
    return server->Start() ? std::move(server) : nullptr;
}

inline std::string Be16(uint32_t v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}
inline std::string Le16(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// Picture bodies whose headers give the size; the rest is padding.
inline std::string Png(uint32_t width, uint32_t height) {
    return std::string("\x89PNG\r\n\x1A\n", 8) + Be16(0) + Be16(13) + "IHDR" + Be16(0) +
           Be16(width) + Be16(0) + Be16(height) + std::string(200, '\0');
}
inline std::string Gif(uint32_t width, uint32_t height) {
    return "GIF89a" + Le16(width) + Le16(height) + std::string(200, '\0');
}
inline std::string Jpeg(uint32_t width, uint32_t height) {
    const std::string frame =
        std::string("\x08", 1) + Be16(height) + Be16(width) + std::string("\x01\x01\x11\x00", 4);
    return std::string("\xFF\xD8\xFF\xC0", 4) + Be16(frame.size() + 2) + frame +
           std::string(200, '\0');
}

// Timing that keeps a crawl's tests quick: short polls, and time-outs that only a broken crawl
// reaches, so that no stall, lapsed robots.txt or ended grace period comes from a busy machine.
// A test that needs one of them to fire sets it short itself.
inline HttpCrawlTimingC QuickTiming(uint32_t graceMs = test_support::kWaitLimitMs) {
    HttpCrawlTimingC timing;
    timing.monitor = MonitorTimingC{5, test_support::kWaitLimitMs, graceMs};
    timing.robotsTimeoutMs = test_support::kWaitLimitMs;
    timing.readerPollMs = 5;
    return timing;
}

inline std::unique_ptr<CrawlerC> MakeHttpCrawler(const HttpCrawlTimingC& timing = QuickTiming()) {
    return CreateCrawler(nullptr, std::make_unique<HttpCrawlRunnerC>(timing));
}

// A start page's link tree: the page with the given links, all marked.
inline std::unique_ptr<LinkNodeC> StartTree(
    const std::string& page, const std::vector<std::pair<LinkKind, std::string>>& links) {
    auto root = std::make_unique<LinkNodeC>(LinkKind::kAnchor, page, false);
    for (const auto& [kind, address] : links) {
        root->AddChild(std::make_unique<LinkNodeC>(kind, address, true));
    }
    return root;
}

// Records a crawl's events ("event address", without priority changes and progress), the
// result of each item ("done 0", "failed 7", "skipped 5", "dropped") and how many items ran at
// once.
class CrawlRecorderC final : public CrawlObserverI {
public:
    void OnQueryItem(DownloadItemC* item, SkipReason*) override { Record("query", item); }
    void OnItemBuffered(DownloadItemC* item) override { Record("buffered", item); }
    void OnItemDownloading(DownloadItemC* item) override {
        Record("downloading", item);
        maxRunning = std::max(maxRunning, ++running);
    }
    void OnItemDropped(DownloadItemC* item) override {
        Record("dropped", item);
        results[item->GetUrl()] = "dropped";
    }
    void OnItemSkipped(DownloadItemC* item) override { End("skipped", item); }
    void OnItemProgress(DownloadItemC*) override { ++progressCount; }
    void OnItemDone(DownloadItemC* item) override {
        --running;
        End("done", item);
    }
    void OnItemFailed(DownloadItemC* item) override {
        --running;
        End("failed", item);
    }
    void OnItemPriorityChanged(DownloadItemC*, int32_t, int32_t) override {}
    void OnItemStalled(DownloadItemC* item) override { Record("stalled", item); }

    std::string Result(const std::string& address) const {
        const auto found = results.find(address);
        return found == results.end() ? "none" : found->second;
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const auto& e) {
            return e.rfind(event + " ", 0) == 0;
        }));
    }
    // The events of one item, in order.
    std::vector<std::string> EventsOf(const std::string& address) const {
        std::vector<std::string> found;
        for (const std::string& event : events) {
            const size_t blank = event.find(' ');
            if (event.substr(blank + 1) == address) {
                found.push_back(event.substr(0, blank));
            }
        }
        return found;
    }

    std::vector<std::string> events;
    std::map<std::string, std::string> results;
    int running = 0;
    int maxRunning = 0;
    int progressCount = 0;

private:
    void Record(const std::string& event, DownloadItemC* item) {
        events.push_back(event + " " + item->GetUrl());
    }
    void End(const std::string& event, DownloadItemC* item) {
        Record(event, item);
        results[item->GetUrl()] =
            event + " " + std::to_string(static_cast<int32_t>(item->GetSkipReason()));
    }
};

}  // namespace http_crawl_fixture

}  // namespace engine
