// One server of a crawl: one HTTP connection to one host, serving one request at a time, with
// the host's robots.txt rules.
//
// The first server of a host to connect reads the host's robots.txt, once per crawl, for every
// server of the host; until that response has been handled each connected server of the host is
// waiting for it, and items sent to it wait too. Crawl thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/fetch/robots_rules.h"
#include "engine/http/http_connection.h"
#include "platform/base/thread_checker.h"

namespace engine {

class CrawlMonitorC;

// The time-out of a robots.txt request.
constexpr uint32_t kRobotsTimeoutMs = 10000;
// A robots.txt answer that is still coming after this many times its time-out is given up.
constexpr uint32_t kRobotsTimeFactor = 3;

// What the servers of a crawl share.
struct ServerSettingsC {
    using ClockFn = uint32_t (*)();

    CrawlMonitorC* monitor = nullptr;  // watches the robots.txt requests; outlives the servers
    uint32_t robotsTimeoutMs = kRobotsTimeoutMs;
    uint32_t readerPollMs = kDefaultReaderPollMs;  // of the connections' reader threads
    ClockFn clock = nullptr;                       // none: platform::GetTickCount
};

// The robots.txt rules of one host (a server key), shared by the host's servers.
struct HostRobotsC {
    RobotsRulesC rules;
    bool requested = false;  // a server of the host has sent the request
    bool read = false;       // the response has been handled (or none will come)
};

class ServerC {
public:
    // A server for the host (a server key, MakeServerKey), whose servers share `robots`. Nothing
    // is open; it counts as idle since now.
    ServerC(std::string host, const ServerSettingsC& settings, std::shared_ptr<HostRobotsC> robots);
    // Closes the connection, also while its robots.txt request runs.
    ~ServerC();
    ServerC(const ServerC&) = delete;
    ServerC& operator=(const ServerC&) = delete;

    // Opens a connection; false when connected already or when it cannot be opened. The first
    // connection of the server also sends the robots.txt request.
    bool Connect();
    // Closes the connection; false (nothing changes) while its robots.txt request runs.
    bool Disconnect();
    // Connected, and the host's robots.txt response has not been handled yet.
    bool IsRobotsPending() const {
        thread_.AssertCurrent();
        return connection_ != nullptr && !robots_->read;
    }

    // False when busy already; otherwise busy, with one more use.
    bool SetBusy();
    // False when not busy; otherwise idle from now.
    bool SetIdle();
    // One use less; idle when none is left.
    void ReleaseUse();

    bool IsBusy() const {
        thread_.AssertCurrent();
        return busy_;
    }
    HttpConnectionC* GetConnection() const {
        thread_.AssertCurrent();
        return connection_;
    }
    const std::string& GetHost() const { return host_; }
    // Milliseconds since the server last became idle (wraps with the tick count).
    uint32_t GetIdleTime() const;
    // Whether the robots.txt rules refuse the path (an address's path, see RobotsRulesC).
    bool IsDisallowed(std::string_view path) const { return robots_->rules.IsDisallowed(path); }

private:
    uint32_t Now() const;
    void SendRobotsRequest() FM_REQUIRES(thread_);
    // Bytes of the robots.txt answer arrived: ends the request once the part that is read is in
    // (as complete), or once the answer has taken kRobotsTimeFactor times its time-out in all
    // (as failed: the host then has no rules).
    void OnRobotsProgress() FM_REQUIRES(thread_);
    // The end of the robots.txt request: reads the rules of a good answer, then lets the
    // request go.
    void ParseRobots() FM_REQUIRES(thread_);

    const std::string host_;
    const ServerSettingsC settings_;
    HttpConnectionC* connection_ FM_GUARDED_BY(thread_) = nullptr;  // owned
    uint32_t lastIdleTick_ FM_GUARDED_BY(thread_);
    bool busy_ FM_GUARDED_BY(thread_) = false;
    const std::shared_ptr<HostRobotsC> robots_;
    uint32_t robotsRequest_ FM_GUARDED_BY(thread_) =
        0;  // the robots.txt request this server sent, 0 before
    uint32_t robotsSentTick_ FM_GUARDED_BY(thread_) = 0;  // when it went out (Now)
    int32_t useCount_ FM_GUARDED_BY(thread_) = 0;
    const platform::ThreadCheckerC thread_;  // the crawl thread, which makes the servers
};

}  // namespace engine
