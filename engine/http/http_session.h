// A session of the HTTP client and the status callback of its requests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "engine/http/reader_worker.h"
#include "platform/base/mutex.h"
#include "platform/inet/http_client.h"

namespace engine {

// One client session with its own thread and its readers' threads, shared by counted references:
// every connection of the process holds the one session, which ends with the last of them. Its
// requests send the agent "Web" unless they replace it; it uses the proxy that the system is
// configured with (as it was when the session began).
class HttpSessionC {
public:
    // The session of the process, begun when there is none; none when it cannot be opened.
    static std::shared_ptr<HttpSessionC> Open();

    // A connection handle to the server named by its key (MakeServerKey: "name" or "name:port",
    // port 80 without one; with "https://" in front, port 443 without one).
    std::unique_ptr<platform::HttpClientConnectionC> Connect(std::string_view serverKey);

    // Keeps the handle of a connection that closes, with no request left on it, so that the
    // kept-alive sockets to its server stay idle in the client's pool for the next connection
    // to that server (a crawl closes the longest-idle connection to make room for another
    // host, and comes back). The handles of the kMaxKeptHandles servers closed last are kept,
    // one per server key; the sockets still close on the pool's idle time-out, and all of them
    // when the session ends.
    void KeepClosedHandle(const std::string& serverKey,
                          std::unique_ptr<platform::HttpClientConnectionC> handle);

    // The thread on which the readers of the session's requests run.
    ReaderWorkerC& GetReaderWorker() { return readerWorker_; }

    static constexpr size_t kMaxKeptHandles = 8;

private:
    struct KeptHandleC {
        std::string serverKey;
        std::unique_ptr<platform::HttpClientConnectionC> handle;
    };

    explicit HttpSessionC(std::unique_ptr<platform::HttpClientSessionC> session)
        : session_(std::move(session)) {}

    std::unique_ptr<platform::HttpClientSessionC> session_;
    ReaderWorkerC readerWorker_;  // ends before the session
    platform::MutexC keptMutex_;
    std::deque<KeptHandleC> kept_ FM_GUARDED_BY(keptMutex_);  // the last closed last; close first
};

// The sessions' status callback, on the session's thread; `context` is a request id.
void OnInternetStatus(uintptr_t context, uint32_t status, const platform::HttpAsyncResultC& result);

}  // namespace engine
