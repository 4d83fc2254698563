/*
 * Runs one host connection for a crawl server: opening and closing it, tracking whether it is busy
 * and how long it has been idle, and fetching the host's robots.txt. The first server of a host to
 * connect sends the robots.txt request, whose progress and end arrive through the crawl monitor's
 * watch callback. ParseRobots marks the shared HostRobotsC as read and fills its rules from a 200
 * answer. Until then Disconnect refuses to close the connection.
 */
#include "engine/fetch/server.h"

#include <fstream>
#include <utility>

#include "engine/fetch/crawl_monitor.h"
#include "engine/http/download_buffer.h"
#include "platform/base/thread_info.h"

namespace engine {

namespace {

constexpr uint32_t kStatusOk = 200;

// The first `limit` bytes of a body; empty when they cannot be read.
std::string ReadBodyStart(DownloadBufferC& buffer, size_t limit) {
    const auto size = static_cast<size_t>(buffer.GetSize());
    std::string text;
    // A body within the limit is copied whole from the buffer; a failed read gives an empty
    // string, which adds no rules.
    if (size <= limit) {
        text.resize(size);
        if (buffer.ReadAll(text.data(), text.size()) < 0) {
            text.clear();
        }
        return text;
    }
    // A large body lies in a file: only its start is read.
    std::ifstream file(buffer.GetFilePath(), std::ios::binary);
    text.resize(limit);
    file.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<size_t>(file.gcount()));
    return text;
}

}  // namespace

ServerC::ServerC(std::string host, const ServerSettingsC& settings,
                 std::shared_ptr<HostRobotsC> robots)
    : host_(std::move(host)),
      settings_(settings),
      lastIdleTick_(Now()),
      robots_(std::move(robots)) {}

ServerC::~ServerC() {
    // The watches go before the connection closes: the robots.txt callback captures this server.
    if (connection_ != nullptr) {
        settings_.monitor->RemoveWatches(connection_);
        CloseConnection(connection_);
    }
}

uint32_t ServerC::Now() const {
    // All times are uint32_t milliseconds, so differences between ticks stay right across a wrap.
    return settings_.clock != nullptr ? settings_.clock() : platform::GetTickCount();
}

bool ServerC::Connect() {
    thread_.AssertCurrent();
    if (connection_ != nullptr) {
        return false;
    }
    connection_ = CreateConnection(host_.c_str(), settings_.readerPollMs,
                                   settings_.monitor->GetActivityEvent());
    if (connection_ == nullptr) {
        return false;
    }
    // requested is shared by all servers of the host, so only the first one to connect sends the
    // request.
    if (!robots_->requested) {
        robots_->requested = true;
        SendRobotsRequest();
    }
    return true;
}

void ServerC::SendRobotsRequest() {
    robotsRequest_ = SendHttpRequest(connection_, "robots.txt", nullptr, settings_.robotsTimeoutMs,
                                     nullptr, true, false);
    // Setting read keeps IsRobotsPending false, so neither Disconnect nor the host's items wait on
    // this request.
    if (robotsRequest_ == 0) {
        // Nothing will answer: the host has no rules.
        robots_->read = true;
        return;
    }
    robotsSentTick_ = Now();
    settings_.monitor->WatchRequest(connection_, kWatchFinished | kWatchProgress,
                                    [this](uint32_t event) {
                                        thread_.AssertCurrent();  // the monitor runs there
                                        if (event == kWatchProgress) {
                                            OnRobotsProgress();
                                        } else {
                                            ParseRobots();
                                        }
                                    });
}

void ServerC::OnRobotsProgress() {
    // The host's items wait for the answer: only the part of it that is read is waited for, and
    // an answer that comes a few bytes at a time is not waited for beyond its time.
    if (GetReceived(connection_) >= RobotsRulesC::kMaxBodyBytes) {
        // Parse reads only kMaxBodyBytes, so the request is ended as complete without waiting for
        // the rest.
        EndRequest(robotsRequest_, true);
    } else if (Now() - robotsSentTick_ > kRobotsTimeFactor * settings_.robotsTimeoutMs) {
        // With the default 10000 ms time-out this ends an answer still coming 30000 ms after it
        // was sent.
        EndRequest(robotsRequest_, false);
    }
}

void ServerC::ParseRobots() {
    // Set first, so that a failed or non-200 answer also ends the wait and leaves the host with no
    // rules.
    robots_->read = true;
    if (GetState(connection_) == 0 && GetStatusCode(connection_) == kStatusOk) {
        DownloadBufferC* buffer = TakeBuffer(connection_);
        if (buffer != nullptr && buffer->GetSize() > 0) {
            robots_->rules.Parse(ReadBodyStart(*buffer, RobotsRulesC::kMaxBodyBytes));
        }
    }
    ReleaseRequest(connection_, false);
}

bool ServerC::Disconnect() {
    thread_.AssertCurrent();
    // robots_->read is shared, so a connected server keeps its connection while its host's
    // robots.txt answer is unhandled, even when another server of the host sent the request.
    if (IsRobotsPending()) {
        return false;
    }
    if (connection_ == nullptr) {
        return true;
    }
    CloseConnection(std::exchange(connection_, nullptr));
    return true;
}

bool ServerC::SetBusy() {
    thread_.AssertCurrent();
    if (busy_) {
        return false;
    }
    busy_ = true;
    // Only the change to busy adds a use, since SetBusy refuses a server that is busy already.
    ++useCount_;
    return true;
}

bool ServerC::SetIdle() {
    thread_.AssertCurrent();
    if (!busy_) {
        return false;
    }
    busy_ = false;
    lastIdleTick_ = Now();
    return true;
}

void ServerC::ReleaseUse() {
    thread_.AssertCurrent();
    // The clamp keeps extra releases from driving the count below zero; reaching zero makes a busy
    // server idle and restarts its idle time.
    if (--useCount_ <= 0) {
        useCount_ = 0;
        SetIdle();
    }
}

uint32_t ServerC::GetIdleTime() const {
    thread_.AssertCurrent();
    // Measured from the last change to idle, or from construction, and also while busy; EvictIdle
    // looks only at servers that are not busy.
    return Now() - lastIdleTick_;
}

}  // namespace engine
