// A session of the HTTP client and the status callback of its requests.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/http/reader_worker.h"
#include "platform/inet/http_client.h"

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

    // The thread on which the readers of the session's requests run.
    ReaderWorkerC& GetReaderWorker() { return readerWorker_; }

private:
    explicit HttpSessionC(std::unique_ptr<platform::HttpClientSessionC> session)
        : session_(std::move(session)) {}

    std::unique_ptr<platform::HttpClientSessionC> session_;
    ReaderWorkerC readerWorker_;  // ends before the session
};

// The sessions' status callback, on the session's thread; `context` is a request id.
void OnInternetStatus(uintptr_t context, uint32_t status, const platform::HttpAsyncResultC& result);
