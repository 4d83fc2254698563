// The state of one HTTP request and of the connection that carries it.
//
// A request is shared by three threads: the crawl thread that sends it and reads its results,
// the session's thread that runs the status callback, and the session's reader thread
// (reader_worker.h) while it reads the body. Each holds a counted reference; the request's fields
// are used only under its mutex. The crawl thread alone makes, replaces and closes requests, and it
// alone uses a connection (but for `closing` and `closed`, which the status callback sets).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/http/download_buffer.h"
#include "platform/base/event.h"
#include "platform/inet/http_client.h"

class HttpSessionC;
struct HttpRequestC;

// Drops one reference of a download buffer.
struct DownloadBufferReleaseC {
    void operator()(DownloadBufferC* buffer) const { buffer->Release(); }
};
using DownloadBufferRef = std::unique_ptr<DownloadBufferC, DownloadBufferReleaseC>;

// A new, empty download buffer of the size that requests keep in memory.
DownloadBufferRef MakeRequestBuffer();

struct HttpConnectionC {
    std::shared_ptr<HttpSessionC> session;
    std::unique_ptr<platform::HttpClientConnectionC> connectHandle;
    std::string host;     // the server key (MakeServerKey), as log lines show it
    bool secure = false;  // https
    std::shared_ptr<HttpRequestC> current;
    std::atomic<bool> closing{false};      // the server is closing the connection
    std::atomic<bool> closed{false};       // the server has closed the connection
    uint32_t readerPollMs = 0;             // the pause of its requests' reader threads
    platform::EventC* activity = nullptr;  // signalled when a request ends; not owned
};

struct HttpRequestC {
    HttpRequestC(HttpConnectionC* owner, std::unique_ptr<platform::EventC> wakeEvent)
        : connection(owner), wake(std::move(wakeEvent)) {}

    HttpConnectionC* const connection;  // outlives the request's handle and reader thread
    std::unique_ptr<platform::HttpClientRequestC> requestHandle;
    DownloadBufferRef buffer;
    std::optional<std::string> referer;
    std::string object;  // encoded
    std::optional<std::string> formData;
    bool sendEnded = false;
    bool readerStarted = false;
    bool completed = false;
    bool waiting = false;    // a query or read of the body is pending
    bool readReady = false;  // the pending query or read has ended
    uint32_t errorCode = 0;
    uint32_t contentLength = 0;
    uint32_t statusCode = 0;
    uint32_t id = 0;
    uint32_t timeoutMs = 0;
    uint32_t waitStartTick = 0;
    bool forced = false;  // ended by EndRequest as complete
    uint32_t phase = 0;   // the waiting phase of the reader
    bool useCache = false;
    std::optional<std::string> contentDisposition;
    bool redirectPage = false;  // the body is the page made for a redirect

    std::mutex mutex;
    // Wakes the reader thread: a pending read ended, the request was ended or closed.
    const std::unique_ptr<platform::EventC> wake;
    std::shared_ptr<platform::EventC> readerEnded;  // set once the reader has returned
    bool closed = false;  // closed by the crawl thread: nobody works on it any more
};

// The waiting phases of a request's reader (response_reader.h).
enum RequestPhase : uint32_t {
    kPhaseNormal = 0,
    kPhaseFromCache = 1,
    kPhaseRedirectOrError = 2,
    kPhaseForcingEnd = 3,
    kPhaseForcedTimeout = 4,
};

// The text that log lines give for the request's object.
const char* GetLogObject(const HttpRequestC& request);

// Under the request's mutex: true when the browser's URL cache holds the request's address;
// then the request's buffer holds the cached body, it is completed with status 200, and it
// keeps the cached Content-Disposition header line.
bool TakeFromUrlCache(HttpRequestC& request);

// Under the request's mutex, once the request has reached an end that the crawl acts on (it
// completed, failed, or was ended as complete): signals its connection's activity event.
void SignalRequestEnd(const HttpRequestC& request);

// Closes a request of the crawl thread: it leaves the registry, its handle is closed (so no
// status callback runs for it any more), its reader thread is woken and waited for, and its
// final line is logged. The request itself goes with its last reference.
void CloseRequest(const std::shared_ptr<HttpRequestC>& request);
