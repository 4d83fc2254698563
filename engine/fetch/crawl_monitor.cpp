/*
 * Drives the watched HTTP requests from the crawl thread. RunMonitor waits on the stop object and
 * the activity event, and each Poll checks every watch's request state and byte count, calling
 * back on finish, progress, stall or a too-slow window. Callbacks may add or remove watches during
 * a poll, so a poll moves the list into polling_, marks removed entries by nulling their
 * connection, and appends new watches after the survivors. When polling ends, ending_ is set,
 * requests still receiving get a grace period, and every remaining watch is called back with
 * kWatchFinished.
 */
#include "engine/fetch/crawl_monitor.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "engine/http/http_connection.h"
#include "engine/util/log_file.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "platform/inet/http_errors.h"

namespace engine {

namespace {

bool IsInProgress(HttpConnectionC* connection) {
    return GetState(connection) == platform::kHttpPending;
}

void Sleep(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

// Without a given clock, stall timing uses the system tick; the activity event may be null, and
// then the waits only time out.
CrawlMonitorC::CrawlMonitorC(const MonitorTimingC& timing)
    : timing_(timing),
      clock_(timing.clock ? timing.clock : platform::GetTickCount),
      activity_(platform::EventC::Create(platform::EventC::ResetMode::kAuto, false)) {}

void CrawlMonitorC::WatchRequest(HttpConnectionC* connection, uint32_t events,
                                 CallbackFn callback) {
    crawlThread_.AssertCurrent();
    const uint32_t now = clock_();
    // Progress and stall timing start from now with no bytes seen; the slow window opens only with
    // the first bytes.
    watches_.push_back({connection, events, std::move(callback), now, 0, false, false, 0, 0});
}

void CrawlMonitorC::RemoveWatches(HttpConnectionC* connection) {
    crawlThread_.AssertCurrent();
    std::erase_if(watches_,
                  [connection](const WatchC& watch) { return watch.connection == connection; });
    // A watch of the poll under way cannot be erased while Poll walks polling_, so a null
    // connection makes Poll drop it instead.
    for (WatchC& watch : polling_) {
        if (watch.connection == connection) {
            watch.connection = nullptr;
        }
    }
}

void CrawlMonitorC::RunMonitor(platform::WaitableI& stop) {
    crawlThread_.AssertCurrent();
    ending_ = false;
    LogLine("Starting monitor");
    while (WaitForNextPoll(stop, timing_.pollMs)) {
        Poll();
        if (watches_.empty()) {
            break;
        }
    }
    // Set before the grace period and the final callbacks, so that callbacks checking IsEnding
    // start nothing new.
    ending_ = true;
    LogLine("Stopping monitor");
    WaitForRunningRequests();
    LogLine("Monitor stopped");
    EndRemainingWatches();
}

void CrawlMonitorC::HandOver() {
    crawlThread_.AssertCurrent();
    crawlThread_.HandOver();
}

bool CrawlMonitorC::WaitForNextPoll(platform::WaitableI& stop, uint32_t timeoutMs) {
    std::vector<platform::WaitableI*> objects{&stop};
    if (activity_) {
        objects.push_back(activity_.get());
    }
    const int result = platform::WaitForObjects(objects, timeoutMs);
    // Index 0 is stop and index 1 is the activity event; stop or any other result ends the
    // polling.
    return result == platform::kWaitTimeout || result == 1;
}

void CrawlMonitorC::WaitForActivity(uint32_t timeoutMs) {
    if (activity_) {
        platform::WaitForObject(*activity_, timeoutMs);
    } else {
        Sleep(timeoutMs);
    }
}

void CrawlMonitorC::Poll() {
    // Moving the list out lets callbacks add to an empty watches_ without shifting the watches
    // being walked.
    polling_ = std::exchange(watches_, {});
    std::vector<WatchC> kept;
    const uint32_t now = clock_();
    for (size_t i = 0; i < polling_.size(); ++i) {
        // Checked again because a stall callback may remove the watch while PollWatch still
        // returns true.
        if (polling_[i].connection != nullptr && PollWatch(polling_[i], now) &&
            polling_[i].connection != nullptr) {
            kept.push_back(std::move(polling_[i]));
        }
    }
    polling_.clear();
    // The watches added by the callbacks come after those that were there before.
    for (WatchC& added : watches_) {
        kept.push_back(std::move(added));
    }
    watches_ = std::move(kept);
}

bool CrawlMonitorC::PollWatch(WatchC& watch, uint32_t now) {
    HttpConnectionC* connection = watch.connection;
    uint32_t received = 0;
    if (GetStateAndReceived(connection, &received) != platform::kHttpPending) {
        // A finished request that the connection still holds keeps the watch for a later poll.
        if ((watch.events & kWatchFinishedAndFree) != 0 && IsRequestOpen(connection)) {
            return true;
        }
        const uint32_t finished = watch.events & (kWatchFinishedAndFree | kWatchFinished);
        if (finished != 0) {
            // A copy: the callback may add watches, which must not move this one.
            const CallbackFn callback = watch.callback;
            watch.connection = nullptr;
            callback(finished);
        }
        return false;
    }
    // Only growth counts: 5000 bytes after 3000 moves both lastReceived and the progress tick,
    // while an unchanged count leaves the stall clock running.
    if (received > watch.lastReceived) {
        if (!watch.windowStarted) {
            watch.windowStarted = true;
            watch.windowStartTick = now;
            watch.windowStartReceived = received;
        }
        watch.lastReceived = received;
        watch.lastProgressTick = now;
        if ((watch.events & kWatchProgress) != 0) {
            watch.callback(kWatchProgress);
            if (watch.connection == nullptr) {
                return false;
            }
        }
    }
    if ((watch.events & kWatchStalled) == 0) {
        return true;
    }
    // A too-slow transfer is timed out on every poll until its end shows, but the stall is
    // reported only once.
    if (IsTooSlow(watch, received, now)) {
        // Ended as a server that stops sending ends it; the next poll finishes the watch.
        TimeOutRequest(connection);
        if (watch.stalledReported) {
            return true;
        }
    } else if (watch.stalledReported || now - watch.lastProgressTick <= timing_.stallMs) {
        return true;
    }
    watch.stalledReported = true;
    watch.callback(kWatchStalled);
    return true;
}

bool CrawlMonitorC::IsTooSlow(WatchC& watch, uint32_t received, uint32_t now) const {
    if (!watch.windowStarted || timing_.slowWindowMs == 0 || timing_.slowFloorBytesPerSecond == 0) {
        return false;
    }
    const uint32_t elapsed = now - watch.windowStartTick;
    if (elapsed < timing_.slowWindowMs) {
        return false;
    }
    const uint64_t brought = received - watch.windowStartReceived;
    // The comparison multiplies instead of dividing. With the defaults, 10,000 bytes over 60,000
    // ms gives 10,000,000 < 15,360,000, which is too slow; 15,360 bytes or more passes.
    if (brought * 1000 < uint64_t{timing_.slowFloorBytesPerSecond} * elapsed) {
        return true;
    }
    // A window that passed starts the next one, so the rate is judged window by window rather than
    // from the first byte.
    watch.windowStartTick = now;
    watch.windowStartReceived = received;
    return false;
}

void CrawlMonitorC::WaitForRunningRequests() {
    // Whole steps of the poll interval; an end of a request wakes the step under way.
    const uint32_t graceMs =
        timing_.pollMs == 0 ? 0 : timing_.graceMs / timing_.pollMs * timing_.pollMs;
    // For example, a grace of 10000 ms with polls of 300 ms rounds down to 9900; a pollMs of 0
    // gives no grace.
    const uint32_t start = platform::GetTickCount();
    // Watches are waited for one at a time, but one deadline from start covers them all, and
    // reaching it ends the wait for every watch.
    for (WatchC& watch : watches_) {
        while (IsReceiving(watch)) {
            const uint32_t waited = platform::GetTickCount() - start;
            if (waited >= graceMs) {
                return;
            }
            WaitForActivity(std::min({timing_.pollMs, graceMs - waited, timing_.graceQuietMs}));
        }
    }
}

bool CrawlMonitorC::IsReceiving(WatchC& watch) {
    uint32_t received = 0;
    if (GetStateAndReceived(watch.connection, &received) != platform::kHttpPending) {
        return false;
    }
    const uint32_t now = clock_();
    if (received > watch.lastReceived) {
        watch.lastReceived = received;
        watch.lastProgressTick = now;
    }
    // A request silent for graceQuietMs or longer no longer counts as receiving.
    return now - watch.lastProgressTick < timing_.graceQuietMs;
}

void CrawlMonitorC::EndRemainingWatches() {
    // The loop repeats because the kWatchFinished callbacks may add watches, which must also end
    // in this run.
    while (!watches_.empty()) {
        polling_ = std::exchange(watches_, {});
        for (WatchC& watch : polling_) {
            HttpConnectionC* connection = watch.connection;
            if (connection == nullptr) {
                continue;
            }
            // Only a request still running is ended: one that finished in the grace period
            // keeps its result. The error is set under the request's lock, so the reader
            // thread sees it whole, and the item's release of the request ends the reader.
            if (IsInProgress(connection)) {
                SetRequestError(connection, platform::kHttpPending);
            }
            const CallbackFn callback = watch.callback;
            watch.connection = nullptr;
            callback(kWatchFinished);
        }
        polling_.clear();
    }
}

}  // namespace engine
