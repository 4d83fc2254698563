#include "platform/inet/http_session_core.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <iterator>
#include <utility>

#include "platform/base/mutex_unlock.h"
#include "platform/base/thread_info.h"
#include "platform/inet/http_idle_pool.h"
#include "platform/inet/http_request_core.h"
#include "platform/inet/http_socket.h"
#include "platform/inet/url_cache_writes.h"

namespace platform {

struct HttpSessionCoreC::PendingStatusC {
    std::shared_ptr<HttpRequestCoreC> request;
    HttpStatusEventC event;
};

namespace {

template <typename Out>
void Collect(const std::shared_ptr<HttpRequestCoreC>& request, HttpStatusEvents* events, Out* out) {
    for (const HttpStatusEventC& event : *events) {
        out->push_back({request, event});
    }
    events->clear();
}

// The longest the loop sleeps in one poll while kept-alive sockets are idle, so that a request
// sent on one while it sleeps (SendWhileLoopSleeps) is looked at within its time-out.
constexpr int kMaxPollMs = 1000;

}  // namespace

std::shared_ptr<HttpSessionCoreC> HttpSessionCoreC::Start(std::string agent,
                                                          std::optional<HttpEndpointC> proxy,
                                                          HttpStatusCallback callback) {
    const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0) {
        return nullptr;
    }
    const int watchFd = epoll_create1(EPOLL_CLOEXEC);
    if (watchFd < 0) {
        close(wakeFd);
        return nullptr;
    }
    std::shared_ptr<HttpSessionCoreC> core(new HttpSessionCoreC(
        std::move(agent), std::move(proxy), std::move(callback), wakeFd, watchFd));
    // The thread keeps the core alive: a session closed from its own callback ends its loop
    // only after the callback returns.
    std::unique_ptr<ThreadC> thread = ThreadC::Start([core] { core->Run(); });
    if (!thread) {
        return nullptr;
    }
    core->thread_ = std::move(thread);
    return core;
}

HttpSessionCoreC::HttpSessionCoreC(std::string agent, std::optional<HttpEndpointC> proxy,
                                   HttpStatusCallback callback, int wakeFd, int watchFd)
    : agent_(std::move(agent)),
      proxy_(std::move(proxy)),
      callback_(std::move(callback)),
      wakeFd_(wakeFd),
      watchFd_(watchFd) {}

HttpSessionCoreC::~HttpSessionCoreC() {
    close(wakeFd_);
    close(watchFd_);
}

void HttpSessionCoreC::Wake() {
    // The loop looks at every request before it polls again: its own thread need not wake it,
    // nor another once a wake-up is on its way.
    if (wakePending_ || std::this_thread::get_id() == loopThread_) {
        return;
    }
    const uint64_t one = 1;
    wakePending_ = write(wakeFd_, &one, sizeof one) == sizeof one;
}

bool HttpSessionCoreC::Activate(const std::shared_ptr<HttpRequestCoreC>& request) {
    if (std::find(active_.begin(), active_.end(), request) == active_.end()) {
        active_.push_back(request);
    }
    if (wakePending_ || std::this_thread::get_id() == loopThread_) {
        return false;
    }
    wakePending_ = true;
    return true;
}

bool HttpSessionCoreC::SendWhileLoopSleeps(const std::shared_ptr<HttpRequestCoreC>& request,
                                           uint32_t now) {
    // A wake-up on its way would find the request anyway; the sleep must end within the
    // request's time-out.
    if (!polling_ || !pollEnd_ || wakePending_ || closed_ ||
        *pollEnd_ - now > static_cast<uint32_t>(kMaxPollMs)) {
        return false;
    }
    request->AssertSessionHeld();
    HttpStatusEvents events;
    bool sent = request->SendOnIdleStream(now, *pollEnd_ - now, &events);
    Collect(request, &events, &sentWhileAsleep_);
    if (sent) {
        // One report, for the answer's first bytes. A kept-alive socket is mostly one watched
        // before (a closed one leaves the set by itself), and is armed again.
        epoll_event watch{};
        watch.events = EPOLLIN | EPOLLONESHOT;
        watch.data.fd = request->GetPollFd();
        sent = epoll_ctl(watchFd_, EPOLL_CTL_MOD, watch.data.fd, &watch) == 0 ||
               (errno == ENOENT && epoll_ctl(watchFd_, EPOLL_CTL_ADD, watch.data.fd, &watch) == 0);
    }
    if (sent && std::find(active_.begin(), active_.end(), request) == active_.end()) {
        active_.push_back(request);
    }
    return sent;
}

void HttpSessionCoreC::WakeUnlocked() {
    const uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) != sizeof one) {
        // Only a full counter refuses it, and then a wake-up is on its way.
        MutexLockC lock(mutex_);
        wakePending_ = false;
    }
}

void HttpSessionCoreC::CancelRequests(MutexLockC& lock,
                                      const std::function<bool(const HttpRequestCoreC&)>& matches) {
    const size_t cancelled = std::erase_if(active_, [&](const auto& request) {
        if (!matches(*request)) {
            return false;
        }
        request->AssertSessionHeld();
        request->Cancel();
        return true;
    });
    // The loop polls no request that it does not hold: only a cancelled one that it held may
    // be in the poll under way.
    if (cancelled > 0) {
        Wake();
    }
    WaitForCallbacks(lock, matches);
}

void HttpSessionCoreC::WaitForCallbacks(
    MutexLockC& lock, const std::function<bool(const HttpRequestCoreC&)>& matches) {
    if (std::this_thread::get_id() == loopThread_) {
        return;
    }
    while (inCallback_ != nullptr && matches(*inCallback_)) {
        lock.Wait(callbackEnded_);
    }
}

void HttpSessionCoreC::Close() {
    MutexLockC lock(mutex_);
    if (closed_) {
        return;
    }
    closed_ = true;
    Wake();  // the loop ends
    CancelRequests(lock, [](const HttpRequestCoreC&) { return true; });
    const bool onLoopThread = std::this_thread::get_id() == loopThread_;
    lock.Unlock();
    if (!onLoopThread) {
        thread_->Join();
    }
    // What the session received is in the URL cache's folder once it is closed.
    UrlCacheWritesC::Get().Flush();
}

void HttpSessionCoreC::Run() {
    MutexLockC lock(mutex_);
    loopThread_ = std::this_thread::get_id();
    std::vector<PendingStatusC> statuses;
    while (!closed_) {
        ResolveWaiting(&statuses);
        Deliver(&statuses);
        if (closed_) {
            break;
        }
        PollOnce(&statuses);
        Deliver(&statuses);
    }
}

void HttpSessionCoreC::ResolveWaiting(std::vector<PendingStatusC>* out) {
    while (!closed_) {
        auto waiting = std::find_if(active_.begin(), active_.end(), [](const auto& request) {
            request->AssertSessionHeld();
            return request->NeedsResolve();
        });
        if (waiting == active_.end()) {
            return;
        }
        const std::shared_ptr<HttpRequestCoreC> request = *waiting;
        request->AssertSessionHeld();
        HttpStatusEvents events;
        if (request->TakeIdleStream(GetTickCount(), &events)) {
            Collect(request, &events, out);
            continue;
        }
        const HttpEndpointC endpoint = request->BeginResolve();
        std::vector<HttpSocketAddressC> addresses;
        uint32_t result = 0;
        {
            MutexUnlockC unlocked(mutex_);
            result = ResolveHttpEndpoint(endpoint, &addresses);
        }
        request->OnResolved(result, addresses, GetTickCount(), &events);
        Collect(request, &events, out);
    }
}

void HttpSessionCoreC::PollOnce(std::vector<PendingStatusC>* out) {
    std::erase_if(active_, [](const auto& request) {
        request->AssertSessionHeld();
        return !request->IsUsable() || request->IsDoneWithNetwork();
    });
    std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}, {watchFd_, POLLIN, 0}};
    std::vector<std::shared_ptr<HttpRequestCoreC>> polled;
    const uint32_t now = GetTickCount();
    // Idle kept-alive sockets close on time even while nothing else happens.
    const std::optional<uint32_t> nextExpiry = HttpIdlePoolC::Get().CloseExpired(now);
    int timeoutMs = nextExpiry ? static_cast<int>(std::min<uint32_t>(*nextExpiry, kMaxPollMs)) : -1;
    for (const auto& request : active_) {
        request->AssertSessionHeld();
        if (const short events = request->GetPollEvents(); events != 0) {
            fds.push_back({request->GetPollFd(), events, 0});
            polled.push_back(request);
            if (request->HasBufferedInput()) {
                timeoutMs = 0;  // bytes wait inside the stream: no need to poll for them
            }
        }
        if (const std::optional<uint32_t> left = request->GetMsUntilDeadline(now)) {
            const int ms = static_cast<int>(std::min<uint32_t>(*left, kMaxPollMs));
            timeoutMs = timeoutMs < 0 ? ms : std::min(timeoutMs, ms);
        }
    }
    int ready = 0;
    polling_ = true;
    pollEnd_ = timeoutMs < 0 ? std::nullopt : std::optional(now + static_cast<uint32_t>(timeoutMs));
    {
        MutexUnlockC unlocked(mutex_);
        ready = poll(fds.data(), fds.size(), timeoutMs);
    }
    polling_ = false;
    if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
        wakePending_ = false;
    }
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
        // The reports disarm their sockets; the requests' own sockets are polled from now on.
        epoll_event reported[16];
        while (epoll_wait(watchFd_, reported, std::size(reported), 0) ==
               static_cast<int>(std::size(reported))) {
        }
    }
    // What happened to requests sent while the loop slept happened before what it finds now.
    std::move(sentWhileAsleep_.begin(), sentWhileAsleep_.end(), std::back_inserter(*out));
    sentWhileAsleep_.clear();
    if (closed_) {
        return;
    }
    HttpStatusEvents events;
    const uint32_t after = GetTickCount();
    constexpr size_t kFirstPolled = 2;
    for (size_t i = 0; i < polled.size(); ++i) {
        polled[i]->AssertSessionHeld();
        pollfd& fd = fds[i + kFirstPolled];
        if (polled[i]->HasBufferedInput()) {
            fd.revents |= POLLIN;
        }
        if (fd.revents != 0) {
            polled[i]->OnSocketReady(fd.fd, fd.revents, after, &events);
            Collect(polled[i], &events, out);
        }
    }
    for (const auto& request : active_) {
        request->AssertSessionHeld();
        request->CheckDeadline(after, &events);
        Collect(request, &events, out);
    }
}

void HttpSessionCoreC::WriteCacheEntries(std::vector<PendingStatusC>* statuses) {
    std::vector<std::pair<std::shared_ptr<HttpRequestCoreC>, UrlCacheWriterC>> entries;
    for (const PendingStatusC& pending : *statuses) {
        if (pending.event.status == kHttpStatusCacheEntryDone) {
            pending.request->AssertSessionHeld();
            entries.emplace_back(pending.request, pending.request->TakeCacheEntry());
        }
    }
    if (entries.empty()) {
        return;
    }
    {
        MutexUnlockC unlocked(mutex_);
        for (auto& entry : entries) {
            entry.second.CommitLater();
        }
    }
    for (const auto& entry : entries) {
        entry.first->AssertSessionHeld();
        HttpStatusEvents events;
        entry.first->OnCacheEntryWritten(&events);
        Collect(entry.first, &events, statuses);
    }
}

void HttpSessionCoreC::Deliver(std::vector<PendingStatusC>* statuses) {
    // The entries are in place before anybody hears of their responses.
    WriteCacheEntries(statuses);
    for (const PendingStatusC& pending : *statuses) {
        pending.request->AssertSessionHeld();
        // A handle closed meanwhile hears nothing more.
        if (!callback_ || !pending.request->IsUsable() ||
            pending.event.status == kHttpStatusCacheEntryDone) {
            continue;
        }
        inCallback_ = pending.request.get();
        {
            MutexUnlockC unlocked(mutex_);
            callback_(pending.request->GetContext(), pending.event.status, pending.event.result);
        }
        inCallback_ = nullptr;
        callbackEnded_.notify_all();
    }
    statuses->clear();
}

}  // namespace platform
