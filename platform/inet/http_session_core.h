// The shared state of a session: its I/O thread, its lock and its requests in flight. The
// handles of http_client.h hold it; nothing else does.
//
// One thread per session runs a poll loop over the sockets of the session's requests, resolves
// host names, keeps the requests' time-outs and calls the status callback. Every request state
// is guarded by the session's one lock; the loop lets the lock go while it polls, while the
// resolver works and while the callback runs, so the callback may call any operation of the
// client.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/mutex.h"
#include "platform/base/thread.h"
#include "platform/inet/http_endpoint.h"
#include "platform/inet/http_types.h"

namespace platform {

class HttpRequestCoreC;

class HttpSessionCoreC {
public:
    // Starts the session's thread; none when no thread or wake-up descriptor can be made.
    static std::shared_ptr<HttpSessionCoreC> Start(std::string agent,
                                                   std::optional<HttpEndpointC> proxy,
                                                   HttpStatusCallback callback);
    ~HttpSessionCoreC();
    HttpSessionCoreC(const HttpSessionCoreC&) = delete;
    HttpSessionCoreC& operator=(const HttpSessionCoreC&) = delete;

    MutexC& GetMutex() FM_RETURN_CAPABILITY(mutex_) { return mutex_; }
    const std::string& GetAgent() const { return agent_; }
    const std::optional<HttpEndpointC>& GetProxy() const { return proxy_; }
    bool IsClosed() const FM_REQUIRES(mutex_) { return closed_; }

    // Hands a request that has network work to the loop. True when the caller must wake the
    // loop with WakeUnlocked once it has let the lock go (so that the loop, woken, does not
    // wait for it).
    [[nodiscard]] bool Activate(const std::shared_ptr<HttpRequestCoreC>& request)
        FM_REQUIRES(mutex_);
    void WakeUnlocked() FM_EXCLUDES(mutex_);
    // For a request that Send has just started on a thread other than the loop's: while the loop
    // sleeps in its poll, sends the request's head on an idle kept-alive socket at once and has
    // the loop's poll watch that socket, so that the answer wakes the loop and nothing else need.
    // True when done so: the request is the loop's and its completion waits for it. False when
    // the caller must hand the request over with Activate (which then wakes the loop).
    [[nodiscard]] bool SendWhileLoopSleeps(const std::shared_ptr<HttpRequestCoreC>& request,
                                           uint32_t now) FM_REQUIRES(mutex_);

    // Cancels the requests in flight that `matches` and then waits (letting the lock held in
    // `lock` go while it waits) until no status callback for a request that matches runs; it
    // does not wait on the session's own thread, where that callback is the caller.
    void CancelRequests(MutexLockC& lock,
                        const std::function<bool(const HttpRequestCoreC&)>& matches)
        FM_REQUIRES(mutex_);

    // Ends the session: cancels every request, stops the thread and waits for it, unless called
    // on that thread (from the callback), when the thread ends once the callback returns. The
    // URL cache entries of its responses are in the cache's folder when it returns.
    void Close() FM_EXCLUDES(mutex_);

private:
    struct PendingStatusC;

    HttpSessionCoreC(std::string agent, std::optional<HttpEndpointC> proxy,
                     HttpStatusCallback callback, int wakeFd, int watchFd);
    void Wake() FM_REQUIRES(mutex_);
    void WaitForCallbacks(MutexLockC& lock,
                          const std::function<bool(const HttpRequestCoreC&)>& matches)
        FM_REQUIRES(mutex_);
    void Run() FM_EXCLUDES(mutex_);
    // The three steps of the loop. Each lets the lock go while it waits (for the resolver, the
    // poll, the callback, room among the URL cache's writes) and holds it again when it returns.
    void ResolveWaiting(std::vector<PendingStatusC>* out) FM_REQUIRES(mutex_);
    void PollOnce(std::vector<PendingStatusC>* out) FM_REQUIRES(mutex_);
    void Deliver(std::vector<PendingStatusC>* statuses) FM_REQUIRES(mutex_);
    // Hands the URL cache entries that the statuses tell are whole to the cache's writing thread
    // (which answers look-ups from them at once), with the lock let go, and adds the statuses
    // that follow from that.
    void WriteCacheEntries(std::vector<PendingStatusC>* statuses) FM_REQUIRES(mutex_);

    const std::string agent_;
    const std::optional<HttpEndpointC> proxy_;
    const HttpStatusCallback callback_;
    const int wakeFd_;  // an eventfd that ends the loop's poll
    const int
        watchFd_;  // an epoll set, in the loop's poll, of the sockets SendWhileLoopSleeps sent on

    MutexC mutex_;
    std::condition_variable callbackEnded_;
    std::vector<std::shared_ptr<HttpRequestCoreC>> active_ FM_GUARDED_BY(mutex_);
    // The request whose callback runs now.
    const HttpRequestCoreC* inCallback_ FM_GUARDED_BY(mutex_) = nullptr;
    bool closed_ FM_GUARDED_BY(mutex_) = false;
    bool wakePending_ FM_GUARDED_BY(mutex_) = false;  // the wake-up descriptor holds a count
    bool polling_ FM_GUARDED_BY(mutex_) = false;      // the loop sleeps in its poll
    // The tick by which that poll ends; none when it waits for its descriptors alone.
    std::optional<uint32_t> pollEnd_ FM_GUARDED_BY(mutex_);
    // Statuses of requests that SendWhileLoopSleeps sent, for the loop to deliver first.
    std::vector<PendingStatusC> sentWhileAsleep_ FM_GUARDED_BY(mutex_);
    std::thread::id loopThread_ FM_GUARDED_BY(mutex_);
    std::unique_ptr<ThreadC> thread_;  // set once, by Start
};

// The shared state of a connection handle.
struct HttpConnectionCoreC {
    std::shared_ptr<HttpSessionCoreC> session;
    HttpEndpointC endpoint;
    bool closed FM_GUARDED_BY(session->GetMutex()) = false;
};

}  // namespace platform
