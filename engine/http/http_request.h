// The state of one HTTP request and of the connection that carries it.
//
// A request is shared by three threads: the crawl thread that sends it and reads its results,
// the session's thread that runs the status callback, and the session's reader thread
// (reader_worker.h) while it reads the body. Each holds a counted reference; the request's state
// is used only under its mutex. The crawl thread alone makes, replaces and closes requests, and it
// alone uses a connection (but for `closing` and `closed`, which the status callback sets).
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/http/download_buffer.h"
#include "platform/base/event.h"
#include "platform/base/mutex.h"
#include "platform/inet/http_client.h"

namespace engine {

class HttpSessionC;
class HttpRequestC;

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

// The waiting phases of a request's reader (response_reader.h), by their numbers.
enum class RequestPhase : uint32_t {
    kNormal = 0,
    kFromCache = 1,        // answered from the URL cache
    kRedirectOrError = 2,  // the server answered a redirect or an error while the body waited
    kForcingEnd = 3,       // the pending read is being forced to end
    kForcedTimeout = 4,    // the forced time-out passed
};

// What a request asks for; fixed when it is made.
struct RequestTargetC {
    std::string object;  // encoded
    std::optional<std::string> referer;
    std::optional<std::string> formData;
    uint32_t timeoutMs = 0;
    bool useCache = false;
};

// What the threads share of a request, used only under the request's mutex.
struct RequestStateC {
    std::unique_ptr<platform::HttpClientRequestC> requestHandle;
    DownloadBufferRef buffer;
    bool sendEnded = false;
    bool readerStarted = false;
    bool completed = false;
    bool waiting = false;    // a query or read of the body is pending
    bool readReady = false;  // the pending query or read has ended
    uint32_t errorCode = 0;
    uint32_t contentLength = 0;  // the announced length; 0 when none or beyond 32 bits
    uint32_t statusCode = 0;
    uint32_t waitStartTick = 0;
    bool forced = false;  // ended by EndRequest as complete
    RequestPhase phase = RequestPhase::kNormal;
    std::optional<std::string> contentDisposition;
    bool redirectPage = false;             // the body is the page made for a redirect
    std::shared_future<void> readerEnded;  // kept once the reader has returned
    bool closed = false;  // closed by the crawl thread: nobody works on it any more
};

class HttpRequestC {
public:
    HttpRequestC(HttpConnectionC* owner, RequestTargetC target)
        : connection_(owner), target_(std::move(target)) {}
    HttpRequestC(const HttpRequestC&) = delete;
    HttpRequestC& operator=(const HttpRequestC&) = delete;

    // Outlives the request's handle and reader thread.
    HttpConnectionC* GetConnection() const { return connection_; }
    const RequestTargetC& GetTarget() const { return target_; }
    // Wakes the reader thread, when the reader waits there: a pending read ended, the request
    // was ended or closed.
    void WakeReader() FM_REQUIRES(mutex_) {
        if (wake_) {
            wake_->Set();
        }
    }
    // Makes the event that the reader thread waits on, before the reader goes there; false when
    // none can be made.
    bool MakeWakeEvent(bool signalled) FM_REQUIRES(mutex_) {
        wake_ = platform::EventC::Create(platform::EventC::ResetMode::kAuto, signalled);
        return wake_ != nullptr;
    }
    // The reader thread's event, which MakeWakeEvent made before the reader thread started.
    platform::EventC& GetWakeEvent() const FM_NO_THREAD_SAFETY_ANALYSIS { return *wake_; }
    // The id in the request registry, which gives it before the request is shared.
    uint32_t GetId() const { return id_; }
    void SetId(uint32_t id) { id_ = id; }

    platform::MutexC& GetMutex() const FM_RETURN_CAPABILITY(mutex_) { return mutex_; }
    RequestStateC& State() FM_REQUIRES(mutex_) { return state_; }
    const RequestStateC& State() const FM_REQUIRES(mutex_) { return state_; }

private:
    HttpConnectionC* const connection_;
    // Made once, under the mutex, and only for a reader that waits on the reader thread: most
    // bodies are read whole where their head arrives.
    std::unique_ptr<platform::EventC> wake_ FM_GUARDED_BY(mutex_);
    const RequestTargetC target_;
    uint32_t id_ = 0;
    mutable platform::MutexC mutex_;
    RequestStateC state_ FM_GUARDED_BY(mutex_);
};

// The text that log lines give for the request's object.
const char* GetLogObject(const HttpRequestC& request);
// The server of the request's connection as log lines give it.
std::string GetLogHost(const HttpRequestC& request);

// True when the browser's URL cache holds the request's address; then the request's buffer
// holds the cached body, it is completed with status 200, and it keeps the cached
// Content-Disposition header line.
bool TakeFromUrlCache(HttpRequestC& request) FM_REQUIRES(request.GetMutex());

// Once the request's state shows an end that the crawl acts on (it completed, failed, or was
// ended as complete): signals its connection's activity event. With or without the request's
// lock; best without, so that the thread that wakes does not wait for it.
void SignalRequestEnd(const HttpRequestC& request);

// Closes a request of the crawl thread: it leaves the registry, its handle is closed (so no
// status callback runs for it any more), its reader thread is woken and waited for, and its
// final line is logged. The request itself goes with its last reference.
void CloseRequest(const std::shared_ptr<HttpRequestC>& request);

}  // namespace engine
