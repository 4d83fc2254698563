// The servers of one crawl: connections to its hosts within the crawl's limits, and the
// counters of every host seen.
//
// A host may have several servers, up to the crawl's connections per server, and the pool
// keeps at most the crawl's connections per crawl open, closing the longest-idle one when it
// needs room. A closed server stays in the pool with its robots.txt rules, to be connected
// again. Crawl thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/fetch/server.h"
#include "platform/base/thread_checker.h"

namespace engine {

// The counters from which a host's links take their host ratio: a count and a total, both
// from 1, raised by the scores of the host's done items.
struct HostCountersC {
    int32_t count = 1;
    int32_t total = 1;
};

// The connection limits of a crawl, read at each use (they may change during a run).
struct ConnectionLimitsC {
    int32_t perCrawl = 0;
    int32_t perServer = 0;
};

class ServerPoolC {
public:
    enum class AcquireResult {
        kServer,    // a server, made busy
        kWait,      // the host has all the servers it may have: try again later
        kNoServer,  // none can be had (no room, or no connection)
    };

    explicit ServerPoolC(const ServerSettingsC& settings) : settings_(settings) {}
    // Closes every server's connection.
    ~ServerPoolC() = default;
    ServerPoolC(const ServerPoolC&) = delete;
    ServerPoolC& operator=(const ServerPoolC&) = delete;

    // A busy server for the host (a server key, MakeServerKey: http and https of one host are
    // different servers that share the host's counters): an idle connected one, a closed one
    // connected again, or a new one, making room by closing the longest-idle server of any host.
    AcquireResult Acquire(const std::string& host, const ConnectionLimitsC& limits,
                          ServerC** server);
    // The host's busy servers are as many as it may have.
    bool IsHostBusy(const std::string& host, int32_t connectionsPerServer) const;
    // None for a host that never had a server.
    const HostCountersC* GetHostCounters(const std::string& host) const;
    // Adds a done item's score to its host's counters: the count + 1, the total + score.
    // Nothing for a host that never had a server.
    void AddScore(const std::string& host, int32_t score);
    // Closes the connected server that has been idle longest and is neither busy nor waiting
    // for its robots.txt; false when there is none.
    bool EvictIdle();

    int32_t GetConnectedCount() const {
        thread_.AssertCurrent();
        return static_cast<int32_t>(connected_.size());
    }

private:
    using ServerMapT = std::multimap<std::string, std::unique_ptr<ServerC>>;

    int32_t CountBusy(const ServerMapT& servers, const std::string& host) const;

    const ServerSettingsC settings_;
    std::map<std::string, std::unique_ptr<HostCountersC>> hostCounters_ FM_GUARDED_BY(thread_);
    std::map<std::string, std::shared_ptr<HostRobotsC>> robots_
        FM_GUARDED_BY(thread_);  // by server key
    ServerMapT connected_ FM_GUARDED_BY(thread_);
    ServerMapT disconnected_ FM_GUARDED_BY(thread_);
    // The crawl thread: the first that uses the pool (the job makes it before that thread runs).
    const platform::ThreadCheckerC thread_{platform::ThreadCheckerC::Binding::kFirstCheck};
};

}  // namespace engine
