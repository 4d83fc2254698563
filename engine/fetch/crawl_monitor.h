// The request monitor of a crawl: follows the HTTP requests that the crawl waits for and calls
// back on the crawl thread when one makes progress, finishes or stalls.
//
// The HTTP client reads responses on threads of its own; everything the crawl does with a
// request happens on the crawl thread, which runs the monitor's loop (RunMonitor) and polls
// its watches at a fixed interval, and at once when a request signals the monitor's activity
// event. A monitor belongs to one crawl and is used only on its crawl thread, until the run hands
// it over to the thread that deletes the crawl (HandOver).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/event.h"
#include "platform/base/thread_checker.h"

namespace engine {

struct HttpConnectionC;

// What a watch waits for (bits).
enum WatchEvent : uint32_t {
    kWatchFinishedAndFree = 1,  // the request is over and the connection holds it no more
    kWatchFinished = 2,         // the request is over
    kWatchProgress = 4,         // bytes arrived
    kWatchStalled = 8,          // no byte arrived for the stall time, or too few for the slow
                                // window (told once)
};

// The intervals of the monitor, and the slowest transfer it lets run.
struct MonitorTimingC {
    using ClockFn = uint32_t (*)();  // milliseconds

    uint32_t pollMs = 100;     // the most between two polls, and a step of the grace period
    uint32_t stallMs = 3000;   // no progress for longer than this is a stall
    uint32_t graceMs = 10000;  // the most the end of a run waits for running requests
    // The end of a run waits only for requests whose bytes come: one from which no byte came for
    // this long waits for its server, and is ended at once rather than at its time-out.
    uint32_t graceQuietMs = 1000;
    // A transfer that brings fewer than `slowFloorBytesPerSecond` on average over `slowWindowMs`
    // (measured from its first bytes on, window after window) is stalled for good: the monitor
    // ends its request as timed out. The floor lies far below any honest slow link, also one that
    // the crawl's parallel transfers share; 0 in either lets every transfer run.
    uint32_t slowWindowMs = 60000;
    uint32_t slowFloorBytesPerSecond = 256;
    ClockFn clock = nullptr;  // of the stalls; none: platform::GetTickCount
};

class CrawlMonitorC {
public:
    // Called with the event that happened: 4 or 8, or for the end of a request the bits of 1
    // and 2 that the watch asked for.
    using CallbackFn = std::function<void(uint32_t event)>;

    explicit CrawlMonitorC(const MonitorTimingC& timing = {});
    CrawlMonitorC(const CrawlMonitorC&) = delete;
    CrawlMonitorC& operator=(const CrawlMonitorC&) = delete;

    // Watches the request that the connection carries (now or, for event 1, the one it holds
    // until it lets it go) for the events. Watches added while the monitor polls are looked
    // at from the next poll on.
    void WatchRequest(HttpConnectionC* connection, uint32_t events, CallbackFn callback);
    // Forgets every watch on the connection without calling back (the connection is closing).
    void RemoveWatches(HttpConnectionC* connection);
    int32_t GetWatchCount() const {
        crawlThread_.AssertCurrent();
        return static_cast<int32_t>(watches_.size());
    }
    // The event that the crawl's connections signal when a request ends (CreateConnection);
    // none when the system had no descriptor left, and then the monitor only polls.
    platform::EventC* GetActivityEvent() const { return activity_.get(); }

    // Polls until no watch is left or `stop` is signalled (or cannot be waited for), every
    // poll interval and whenever the activity event is signalled. Then gives the running
    // requests whose bytes come the grace period (which also ends early on activity), ends those
    // still running as failed (error 997) and calls every watch left with event 2, also the
    // watches that those calls add, so that no watch outlives the run.
    void RunMonitor(platform::WaitableI& stop);
    // True from the end of the polling until the next run: the crawl must start nothing new.
    bool IsEnding() const {
        crawlThread_.AssertCurrent();
        return ending_;
    }
    // The crawl thread uses the monitor no more (its run is over): the thread that deletes the
    // crawl takes it over, for the servers that forget their watches as they close.
    void HandOver();

private:
    struct WatchC {
        HttpConnectionC* connection;  // none once removed
        uint32_t events;
        CallbackFn callback;
        uint32_t lastProgressTick;
        uint32_t lastReceived;
        bool stalledReported;
        bool windowStarted;  // bytes have arrived: the slow window runs
        uint32_t windowStartTick;
        uint32_t windowStartReceived;
    };

    // Waits for the stop or the activity event, at most `timeoutMs`; false when the polling
    // must end (stopped, or the wait failed).
    bool WaitForNextPoll(platform::WaitableI& stop, uint32_t timeoutMs) FM_REQUIRES(crawlThread_);
    // Waits for the activity event, at most `timeoutMs`.
    void WaitForActivity(uint32_t timeoutMs);
    void Poll() FM_REQUIRES(crawlThread_);
    // Looks at one watch; false when it is finished and leaves the list.
    bool PollWatch(WatchC& watch, uint32_t now) FM_REQUIRES(crawlThread_);
    // Whether the watch's transfer, with `received` bytes now, brought too few over its last
    // whole slow window; begins the next window when not.
    bool IsTooSlow(WatchC& watch, uint32_t received, uint32_t now) const;
    void WaitForRunningRequests() FM_REQUIRES(crawlThread_);
    // Whether the watch's request is in progress and brought bytes within the quiet time of the
    // grace period.
    bool IsReceiving(WatchC& watch) FM_REQUIRES(crawlThread_);
    void EndRemainingWatches() FM_REQUIRES(crawlThread_);

    const MonitorTimingC timing_;
    const MonitorTimingC::ClockFn clock_;
    const std::unique_ptr<platform::EventC> activity_;  // auto-reset
    // The crawl thread: the first that uses the monitor.
    const platform::ThreadCheckerC crawlThread_{platform::ThreadCheckerC::Binding::kFirstCheck};
    // In the order they were added.
    std::vector<WatchC> watches_ FM_GUARDED_BY(crawlThread_);
    std::vector<WatchC> polling_ FM_GUARDED_BY(crawlThread_);  // the watches of the poll under way
    bool ending_ FM_GUARDED_BY(crawlThread_) = false;
};

}  // namespace engine
