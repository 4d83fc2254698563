/*
 * Gives one request its cache address, its log texts, its answer from the browser's URL cache, its
 * end signal and its close. CloseRequest closes in steps: it takes the request out of the
 * registry, closes the handle outside the mutex, marks the request closed, wakes the reader and
 * waits for it. Only then does it log the final line and drop the handle and buffer. That order
 * lets a status callback or reader still running finish against live state.
 */
#include "engine/http/http_request.h"

#include "engine/http/request_registry.h"
#include "engine/util/address.h"
#include "engine/util/log_file.h"
#include "platform/inet/http_endpoint.h"
#include "platform/inet/url_cache.h"

namespace engine {

namespace {

// Requests keep at most this many bytes of a body in memory (the buffer's own cap applies).
constexpr size_t kRequestMemoryLimit = 25600;

// The address under which the URL cache keeps the request's response.
std::string GetCacheUrl(const HttpRequestC& request) {
    const std::string_view host = GetServerKeyHost(request.GetConnection()->host);
    const bool secure = request.GetConnection()->secure;
    const uint16_t defaultPort = secure ? platform::kHttpsDefaultPort : platform::kHttpDefaultPort;
    const std::optional<platform::HttpEndpointC> endpoint =
        platform::ParseHttpEndpoint(host, defaultPort);
    // When the host part of the key does not parse as an endpoint, the key's host text goes into
    // the address unchanged.
    return (secure ? "https://" : "http://") +
           (endpoint ? endpoint->FormatAuthority(defaultPort) : std::string(host)) + "/" +
           request.GetTarget().object;
}

// The header line "Content-Disposition: ..." of a response head, up to its line end.
std::optional<std::string> FindContentDisposition(const std::string& headers) {
    const size_t at = headers.find("Content-Disposition:");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // With no line end, npos minus `at` is a count past the string's end, which substr clamps, so
    // the line runs to the end of the head.
    return headers.substr(at, headers.find_first_of("\r\n", at) - at);
}

void LogFinalLine(const HttpRequestC& request) FM_REQUIRES(request.GetMutex()) {
    const std::string logHost = GetLogHost(request);
    const char* host = logHost.c_str();
    const char* object = GetLogObject(request);
    // Checked in this order: a forced time-out is logged as such even when the request also counts
    // as completed, and a request that was neither completed nor forced but holds bytes is logged
    // as defunct.
    if (request.State().phase == RequestPhase::kForcedTimeout) {
        LogLine("-->Timed out   : %s/%s", host, object);
    } else if (request.State().completed) {
        LogLine("-->Completed   : %s/%s", host, object);
    } else if (request.State().forced) {
        LogLine("-->Forced OK   : %s/%s", host, object);
    } else if (request.State().buffer && request.State().buffer->GetSize() > 0) {
        LogLine("-->Defunct     : %s/%s", host, object);
    } else {
        LogLine("-->Aborting    : %s/%s", host, object);
    }
}

}  // namespace

DownloadBufferRef MakeRequestBuffer() {
    return DownloadBufferRef(new DownloadBufferC(kRequestMemoryLimit));
}

const char* GetLogObject(const HttpRequestC& request) {
    return request.GetTarget().object.empty() ? "(no page)" : request.GetTarget().object.c_str();
}

std::string GetLogHost(const HttpRequestC& request) {
    return MakeLoggedHost(request.GetConnection()->host);
}

bool TakeFromUrlCache(HttpRequestC& request) {
    platform::UrlCacheEntryC entry;
    if (!platform::UrlCacheC(platform::UrlCacheC::GetDefaultFolder())
             .Lookup(GetCacheUrl(request), &entry)) {
        return false;
    }
    // Bytes that came from the network before are no part of the cached body.
    request.State().buffer = MakeRequestBuffer();
    // An empty cached body skips the append, and the request completes with an empty buffer.
    if (!entry.body.empty() &&
        !request.State().buffer->Append(entry.body.data(), entry.body.size())) {
        return false;
    }
    request.State().completed = true;
    request.State().statusCode = 200;
    if (std::optional<std::string> line = FindContentDisposition(entry.headers)) {
        request.State().contentDisposition = std::move(line);
    }
    // The caller holds the request's mutex here; the header allows signalling with or without it.
    SignalRequestEnd(request);
    return true;
}

void SignalRequestEnd(const HttpRequestC& request) {
    if (request.GetConnection()->activity) {
        request.GetConnection()->activity->Set();
    }
}

void CloseRequest(const std::shared_ptr<HttpRequestC>& request) {
    // Taken out of the registry first, so callbacks that arrive from now on find no request and
    // return at once.
    GetRequestRegistry().Remove(request->GetId());
    platform::HttpClientRequestC* handle = nullptr;
    {
        platform::MutexLockC lock(request->GetMutex());
        handle = request->State().requestHandle.get();
    }
    // Not under the request's mutex: closing waits for a status callback that may be taking it.
    if (handle) {
        handle->Close();
    }
    std::shared_future<void> readerEnded;
    {
        platform::MutexLockC lock(request->GetMutex());
        // A callback that found the request before its removal returns at this flag, and the woken
        // reader sees it.
        request->State().closed = true;
        readerEnded = request->State().readerEnded;
        request->WakeReader();
    }
    // The wait is outside the mutex, because the reader takes the mutex as it finishes.
    if (readerEnded.valid()) {
        readerEnded.wait();
    }
    // Declared before the lock, so the handle is destroyed only after the mutex is let go.
    std::unique_ptr<platform::HttpClientRequestC> closedHandle;
    platform::MutexLockC lock(request->GetMutex());
    LogFinalLine(*request);
    closedHandle = std::move(request->State().requestHandle);
    // Drops the request's own reference; a caller that took one through TakeBuffer keeps the
    // buffer.
    request->State().buffer.reset();
}

}  // namespace engine
