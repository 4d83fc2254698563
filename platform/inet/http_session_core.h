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
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

    std::mutex& GetMutex() { return mutex_; }
    const std::string& GetAgent() const { return agent_; }
    const std::optional<HttpEndpointC>& GetProxy() const { return proxy_; }
    bool IsClosed() const { return closed_; }  // with the lock held

    // Hands a request that has network work to the loop (with the lock held).
    void Activate(const std::shared_ptr<HttpRequestCoreC>& request);

    // Cancels the requests in flight that `matches` and then waits (with the lock held in
    // `lock`) until no status callback for a request that matches runs; it does not wait on the
    // session's own thread, where that callback is the caller.
    void CancelRequests(std::unique_lock<std::mutex>& lock,
                        const std::function<bool(const HttpRequestCoreC&)>& matches);

    // Ends the session: cancels every request, stops the thread and waits for it, unless called
    // on that thread (from the callback), when the thread ends once the callback returns.
    void Close();

private:
    struct PendingStatusC;

    HttpSessionCoreC(std::string agent, std::optional<HttpEndpointC> proxy,
                     HttpStatusCallback callback, int wakeFd);
    void Wake();
    void WaitForCallbacks(std::unique_lock<std::mutex>& lock,
                          const std::function<bool(const HttpRequestCoreC&)>& matches);
    void Run();
    void ResolveWaiting(std::unique_lock<std::mutex>& lock, std::vector<PendingStatusC>* out);
    void PollOnce(std::unique_lock<std::mutex>& lock, std::vector<PendingStatusC>* out);
    void Deliver(std::unique_lock<std::mutex>& lock, std::vector<PendingStatusC>* statuses);

    const std::string agent_;
    const std::optional<HttpEndpointC> proxy_;
    const HttpStatusCallback callback_;
    const int wakeFd_;  // an eventfd that ends the loop's poll

    std::mutex mutex_;
    std::condition_variable callbackEnded_;
    std::vector<std::shared_ptr<HttpRequestCoreC>> active_;
    const HttpRequestCoreC* inCallback_ = nullptr;  // the request whose callback runs now
    bool closed_ = false;
    std::thread::id loopThread_;
    std::unique_ptr<ThreadC> thread_;
};

// The shared state of a connection handle.
struct HttpConnectionCoreC {
    std::shared_ptr<HttpSessionCoreC> session;
    HttpEndpointC endpoint;
    bool closed = false;  // guarded by the session's lock
};

}  // namespace platform
