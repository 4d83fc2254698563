// The kept-alive sockets of the process: a socket whose response ended at a known length waits
// here, idle, for the next request that goes where it leads.
//
// A socket is filed under its route (MakeHttpRoute: scheme, host and port, and the proxy it goes
// through) and under the authority of its server. It leaves the pool when a request takes it,
// when it has been idle for the time-out, or when no connection handle of the process names
// its server any more (so that a program that closes its connections keeps no sockets open).
// Every member may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/mutex.h"
#include "platform/inet/http_stream.h"

namespace platform {

constexpr uint32_t kHttpDefaultIdleTimeoutMs = 15000;

// The pool key of a socket: "http://host:port" or "https://host:port", followed by
// " via proxy:port" when it leads to a proxy.
std::string MakeHttpRoute(bool secure, const std::string& authority,
                          const std::string& proxyAuthority);

class HttpIdlePoolC {
public:
    // The pool of the process.
    static HttpIdlePoolC& Get();

    // The longest a socket stays idle; the default is kHttpDefaultIdleTimeoutMs.
    void SetIdleTimeout(uint32_t timeoutMs) FM_EXCLUDES(mutex_);

    // An idle socket of the route that can carry a request (the server has neither closed it
    // nor sent anything unasked); none when there is none.
    std::unique_ptr<HttpStreamC> Take(const std::string& route, uint32_t now) FM_EXCLUDES(mutex_);
    // Keeps the socket, idle since `now`, unless no connection names its server.
    void Put(const std::string& route, const std::string& authority,
             std::unique_ptr<HttpStreamC> stream, uint32_t now) FM_EXCLUDES(mutex_);
    // Closes the sockets idle for the time-out; the ms until the next one's time runs out.
    std::optional<uint32_t> CloseExpired(uint32_t now) FM_EXCLUDES(mutex_);

    // A connection handle to the server of the authority opens and closes. When the last one
    // closes, the server's idle sockets close.
    void AddUser(const std::string& authority) FM_EXCLUDES(mutex_);
    void RemoveUser(const std::string& authority) FM_EXCLUDES(mutex_);

    size_t CountIdle() const FM_EXCLUDES(mutex_);

private:
    struct EntryC {
        std::string route;
        std::string authority;
        std::unique_ptr<HttpStreamC> stream;
        uint32_t idleSince = 0;
    };

    mutable MutexC mutex_;
    uint32_t timeoutMs_ FM_GUARDED_BY(mutex_) = kHttpDefaultIdleTimeoutMs;
    std::vector<EntryC> idle_ FM_GUARDED_BY(mutex_);  // oldest first
    std::map<std::string, int> users_ FM_GUARDED_BY(mutex_);
};

}  // namespace platform
