/*
 * Keeps a crawl's servers in two multimaps keyed by server key, one for connected servers and one
 * for disconnected ones. Acquire prefers an idle connected server of the host, then reconnects a
 * disconnected one, then makes a new one if the host is still under its per-server count. It frees
 * room under the per-crawl limit by evicting the longest-idle connected server. All servers of one
 * key share one HostRobotsC, and AddScore adds page scores to counters kept per host.
 */
#include "engine/fetch/server_pool.h"

#include "engine/util/address.h"

namespace engine {

int32_t ServerPoolC::CountBusy(const ServerMapT& servers, const std::string& host) const {
    int32_t busy = 0;
    const auto [first, last] = servers.equal_range(host);
    for (auto entry = first; entry != last; ++entry) {
        busy += entry->second->IsBusy() ? 1 : 0;
    }
    return busy;
}

ServerPoolC::AcquireResult ServerPoolC::Acquire(const std::string& host,
                                                const ConnectionLimitsC& limits, ServerC** server) {
    thread_.AssertCurrent();
    *server = nullptr;
    // A host with perServer busy connected servers waits, whatever lies among the disconnected
    // ones.
    if (CountBusy(connected_, host) >= limits.perServer) {
        return AcquireResult::kWait;
    }
    const auto [first, last] = connected_.equal_range(host);
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second->SetBusy()) {
            *server = entry->second.get();
            return AcquireResult::kServer;
        }
    }
    // Idle servers are evicted one at a time until there is room; when none can go, no server can
    // be had now.
    while (GetConnectedCount() >= limits.perCrawl) {
        if (!EvictIdle()) {
            return AcquireResult::kNoServer;
        }
    }
    // A candidate that is busy or fails to connect stays where it is. The raw pointer stays valid
    // after its unique_ptr moves into connected_.
    for (auto [entry, end] = disconnected_.equal_range(host); entry != end;) {
        ServerC* candidate = entry->second.get();
        if (candidate->IsBusy() || !candidate->Connect()) {
            ++entry;
            continue;
        }
        connected_.insert({host, std::move(entry->second)});
        entry = disconnected_.erase(entry);
        if (candidate->SetBusy()) {
            *server = candidate;
            return AcquireResult::kServer;
        }
    }
    // For example, with perServer 2, one busy connected server plus one disconnected server that
    // would not connect make 2, so the item waits and no third server is made.
    if (static_cast<int32_t>(connected_.count(host) + disconnected_.count(host)) >=
        limits.perServer) {
        return AcquireResult::kWait;
    }
    // Both schemes of a host count for the host.
    std::unique_ptr<HostCountersC>& counters = hostCounters_[std::string(GetServerKeyHost(host))];
    if (!counters) {
        counters = std::make_unique<HostCountersC>();
    }
    // Rules are shared per server key, so robots.txt is read once for all of the key's servers.
    std::shared_ptr<HostRobotsC>& robots = robots_[host];
    if (!robots) {
        robots = std::make_shared<HostRobotsC>();
    }
    auto created = std::make_unique<ServerC>(host, settings_, robots);
    // A server that cannot connect is destroyed with its unique_ptr; the counters and robots
    // entries made above remain.
    if (!created->Connect()) {
        return AcquireResult::kNoServer;
    }
    created->SetBusy();
    *server = created.get();
    connected_.insert({host, std::move(created)});
    return AcquireResult::kServer;
}

bool ServerPoolC::IsHostBusy(const std::string& host, int32_t connectionsPerServer) const {
    thread_.AssertCurrent();
    // Busy servers count in both maps here, whereas Acquire's first check counts only the
    // connected ones.
    return CountBusy(connected_, host) + CountBusy(disconnected_, host) >= connectionsPerServer;
}

const HostCountersC* ServerPoolC::GetHostCounters(const std::string& host) const {
    thread_.AssertCurrent();
    const auto found = hostCounters_.find(host);
    // nullptr for a host that never had a server made.
    return found == hostCounters_.end() ? nullptr : found->second.get();
}

void ServerPoolC::AddScore(const std::string& host, int32_t score) {
    thread_.AssertCurrent();
    const auto found = hostCounters_.find(host);
    // The score of a host without counters is dropped.
    if (found != hostCounters_.end()) {
        ++found->second->count;
        found->second->total += score;
    }
}

bool ServerPoolC::EvictIdle() {
    thread_.AssertCurrent();
    auto longestIdle = connected_.end();
    uint32_t longestIdleTime = 0;
    for (auto entry = connected_.begin(); entry != connected_.end(); ++entry) {
        const ServerC& server = *entry->second;
        // Skipping servers whose robots.txt is pending also skips the case in which Disconnect
        // would refuse.
        if (server.IsBusy() || server.IsRobotsPending()) {
            continue;
        }
        const uint32_t idleTime = server.GetIdleTime();
        // Only a strictly longer idle time replaces the choice, so of equal times the first in map
        // order wins.
        if (longestIdle == connected_.end() || idleTime > longestIdleTime) {
            longestIdle = entry;
            longestIdleTime = idleTime;
        }
    }
    if (longestIdle == connected_.end()) {
        return false;
    }
    longestIdle->second->Disconnect();
    // The key is read and the server moved before the entry is erased from connected_.
    disconnected_.insert({longestIdle->first, std::move(longestIdle->second)});
    connected_.erase(longestIdle);
    return true;
}

}  // namespace engine
