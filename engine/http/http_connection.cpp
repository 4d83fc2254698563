/*
 * Runs HTTP requests over per-server connections and answers queries about the current one.
 * CreateConnection opens a session and a server handle. SendHttpRequest closes the previous
 * request, builds a new one with a fresh body buffer, registers it by id, and serves it from the
 * URL cache or sends it over the network. Every query reads connection->current under that
 * request's own mutex, because other threads fill the request's state. EndRequest and
 * CountRequestsInProgress reach requests through the registry instead of a connection.
 * CloseConnection hands the server handle back to the session.
 */
#include "engine/http/http_connection.h"

#include <algorithm>
#include <optional>

#include "engine/http/http_request.h"
#include "engine/http/http_session.h"
#include "engine/http/request_registry.h"
#include "engine/http/response_reader.h"
#include "engine/http/suggested_name.h"
#include "engine/util/address.h"
#include "engine/util/log_file.h"
#include "engine/util/windows_version.h"
#include "platform/base/mutex.h"
#include "platform/inet/http_errors.h"

namespace engine {

namespace {

// Longer referers are not sent at all.
constexpr size_t kMaxRefererLength = 999;

// A process-wide User-Agent text set by SetUserAgentOverride. While the optional is empty, the
// header comes from the Windows version.
struct UserAgentOverrideC {
    platform::MutexC mutex;
    std::optional<std::string> text FM_GUARDED_BY(mutex);
};

UserAgentOverrideC& GetUserAgentOverrideStore() {
    static UserAgentOverrideC store;
    return store;
}

// Returns a copy, so the caller holds no lock.
std::optional<std::string> ReadUserAgentOverride() {
    UserAgentOverrideC& store = GetUserAgentOverrideStore();
    platform::MutexLockC lock(store.mutex);
    return store.text;
}

// Any override that is set, even an empty one, wins over the version-based strings.
std::string GetUserAgentHeader() {
    if (const std::optional<std::string> text = ReadUserAgentOverride()) {
        return "User-Agent: " + *text;
    }
    // Any version class not listed here gets the Windows 98 string.
    switch (GetWindowsVersionClass()) {
        case WindowsVersionClass::kNtOther:
            return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 4.0;)";
        case WindowsVersionClass::kNt50:
            return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0;)";
        case WindowsVersionClass::kNt51:
            return "User-Agent: Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1;)";
        case WindowsVersionClass::kNt6:
            return "User-Agent: Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.0;)";
        default:
            return "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows 98;)";
    }
}

// A negative size gives 0. A size of 5,000,000,000 gives UINT32_MAX (4294967295).
uint32_t ClampSize(int64_t size) {
    return static_cast<uint32_t>(std::clamp<int64_t>(size, 0, UINT32_MAX));
}

// A header that cannot be sent (it holds a line break) is left out; the request goes without it.
void AddHeader(HttpRequestC& request, const std::string& line) FM_REQUIRES(request.GetMutex()) {
    // A refusal is only logged; sending goes on.
    if (request.State().requestHandle->AddHeaders(line, platform::HttpHeaderMode::kReplace) !=
        platform::kHttpOk) {
        LogLine("Header refused : %s/%s", GetLogHost(request).c_str(), GetLogObject(request));
    }
}

// A Content-Type header is sent only with form data, a Referer only when it is at most 999
// characters long, and a User-Agent always.
void AddHeaders(HttpRequestC& request) FM_REQUIRES(request.GetMutex()) {
    if (request.GetTarget().formData) {
        AddHeader(request, "Content-Type: application/x-www-form-urlencoded");
    }
    if (request.GetTarget().referer && request.GetTarget().referer->size() <= kMaxRefererLength) {
        AddHeader(request, "Referer: " + *request.GetTarget().referer);
    }
    AddHeader(request, GetUserAgentHeader());
}

// The state of a request, under its mutex.
uint32_t GetStateLocked(const HttpRequestC& request) FM_REQUIRES(request.GetMutex()) {
    // A forced request, a request without a handle, and a request completed without error all read
    // 0. Otherwise any error code is reported, and a request with no error reads as kHttpPending.
    // Example: completed with errorCode 12002 gives 12002.
    if (request.State().forced || !request.State().requestHandle ||
        (request.State().completed && request.State().errorCode == 0)) {
        return 0;
    }
    return request.State().errorCode != 0 ? request.State().errorCode : platform::kHttpPending;
}

// Forced means EndRequest was called with complete set.
bool HasResult(const HttpRequestC& request) FM_REQUIRES(request.GetMutex()) {
    return request.State().completed || request.State().forced;
}

// The MIME type of the current request's body; with `onlyResult`, only once it has a result.
size_t SniffMimeType(HttpConnectionC* connection, bool onlyResult, std::string* text) {
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return 0;
    }
    platform::MutexLockC lock(request->GetMutex());
    // With onlyResult, a body that is still arriving gives 0. An empty body gives 0 either way.
    // `text` may be null when only the length is wanted.
    if ((onlyResult && !HasResult(*request)) || !request->State().buffer ||
        request->State().buffer->GetSize() == 0) {
        return 0;
    }
    const std::string type = request->State().buffer->SniffMimeType();
    if (text) {
        *text = type;
    }
    return type.size();
}

std::shared_ptr<HttpRequestC> MakeRequest(HttpConnectionC* connection, const char* object,
                                          const char* formData, uint32_t timeoutMs,
                                          const char* referer, bool useCache) {
    RequestTargetC target;
    // A null object is sent as the encoded empty string.
    target.object = EncodeRequestObject(object ? object : "");
    if (referer) {
        target.referer = referer;
    }
    if (formData) {
        target.formData = formData;
    }
    target.timeoutMs = timeoutMs;
    target.useCache = useCache;
    auto request = std::make_shared<HttpRequestC>(connection, std::move(target));
    {
        platform::MutexLockC lock(request->GetMutex());
        // The buffer is set under the request's lock before the request is registered. Any thread
        // that finds the request by id therefore sees it with a buffer.
        request->State().buffer = MakeRequestBuffer();
    }
    GetRequestRegistry().Add(request);
    return request;
}

// Opens the request's handle and sends the request; false when either fails.
bool StartOnNetwork(HttpConnectionC* connection, HttpRequestC& request, bool allowRedirects) {
    // The cache file is always kept. TLS is used for an https server key, and automatic redirects
    // are off unless asked for.
    uint32_t flags = platform::kHttpFlagKeepCacheFile;
    if (connection->secure) {
        flags |= platform::kHttpFlagSecure;
    }
    if (!allowRedirects) {
        flags |= platform::kHttpFlagNoAutoRedirect;
    }
    platform::HttpClientRequestC* handle = nullptr;
    {
        platform::MutexLockC lock(request.GetMutex());
        // POST when there is form data, GET otherwise. The request's id goes with the handle.
        request.State().requestHandle = connection->connectHandle->OpenRequest(
            request.GetTarget().formData ? platform::HttpMethod::kPost : platform::HttpMethod::kGet,
            request.GetTarget().object, flags, request.GetId());
        if (!request.State().requestHandle) {
            return false;
        }
        handle = request.State().requestHandle.get();
        handle->SetReceiveTimeout(request.GetTarget().timeoutMs);
        AddHeaders(request);
    }
    LogLine("Requesting     : %s/%s", GetLogHost(request).c_str(), GetLogObject(request));
    const size_t bodyLength =
        request.GetTarget().formData ? request.GetTarget().formData->size() : 0;
    // Only kHttpPending counts as a started send; any other return is treated as a failure.
    if (handle->SendRequest(static_cast<uint32_t>(bodyLength)) != platform::kHttpPending) {
        LogLine("Failed (send)  : %s/%s", GetLogHost(request).c_str(), GetLogObject(request));
        return false;
    }
    return true;
}

}  // namespace

// Returns an owned connection, or nullptr when the session or the server connection cannot be had.
// The connection must end with CloseConnection, which deletes it.
HttpConnectionC* CreateConnection(const char* serverKey, uint32_t readerPollMs,
                                  platform::EventC* activity) {
    std::shared_ptr<HttpSessionC> session = HttpSessionC::Open();
    if (!session) {
        return nullptr;
    }
    LogLine("Connecting     : %s", MakeLoggedHost(serverKey).c_str());
    std::unique_ptr<platform::HttpClientConnectionC> handle = session->Connect(serverKey);
    if (!handle) {
        LogLine("Failed         : %s", MakeLoggedHost(serverKey).c_str());
        return nullptr;
    }
    auto* connection = new HttpConnectionC;
    connection->session = std::move(session);
    connection->connectHandle = std::move(handle);
    connection->host = serverKey;
    connection->secure = IsHttpsServerKey(serverKey);
    connection->readerPollMs = readerPollMs;
    connection->activity = activity;
    return connection;
}

void CloseConnection(HttpConnectionC* connection) {
    // The current request is closed without reconnecting before the handle goes.
    ReleaseRequest(connection, false);
    LogLine("Disconnecting  : %s", MakeLoggedHost(connection->host).c_str());
    // The kept-alive sockets to the server stay for the next connection to it.
    if (connection->connectHandle) {
        connection->session->KeepClosedHandle(connection->host,
                                              std::move(connection->connectHandle));
    }
    connection->session.reset();
    delete connection;
}

uint32_t SendHttpRequest(HttpConnectionC* connection, const char* object, const char* formData,
                         uint32_t timeoutMs, const char* referer, bool useCache,
                         bool allowRedirects) {
    // 0 is returned on every failure. No new request starts while the current one still holds a
    // handle.
    if (!connection->connectHandle || IsRequestOpen(connection)) {
        return 0;
    }
    // The previous request is closed, never sent again.
    const bool online =
        connection->closing ? ReleaseRequest(connection, true) : ReleaseRequest(connection, false);
    const std::shared_ptr<HttpRequestC> request =
        MakeRequest(connection, object, formData, timeoutMs, referer, useCache);
    if (!request) {
        return 0;
    }
    // The cache is tried before the `online` check, so a cache hit is served even when
    // reconnecting failed.
    if (useCache) {
        platform::MutexLockC lock(request->GetMutex());
        if (TakeFromUrlCache(*request)) {
            connection->current = request;
            return request->GetId();
        }
    }
    // On failure the request is closed and current stays empty, because the previous request was
    // already released.
    if (!online || !StartOnNetwork(connection, *request, allowRedirects)) {
        CloseRequest(request);
        return 0;
    }
    connection->current = request;
    return request->GetId();
}

uint32_t GetState(HttpConnectionC* connection) {
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return 0;
    }
    platform::MutexLockC lock(request->GetMutex());
    return GetStateLocked(*request);
}

// A finished or handle-less request reports the bytes held. A pending one reports the announced
// content length. An errored one reports 0.
uint32_t GetTotalLength(HttpConnectionC* connection) {
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return 0;
    }
    platform::MutexLockC lock(request->GetMutex());
    const uint32_t state = GetStateLocked(*request);
    if (state == 0) {
        return request->State().buffer ? ClampSize(request->State().buffer->GetSize()) : 0;
    }
    return state == platform::kHttpPending ? request->State().contentLength : 0;
}

uint32_t GetReceived(HttpConnectionC* connection) {
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return 0;
    }
    platform::MutexLockC lock(request->GetMutex());
    return request->State().buffer ? ClampSize(request->State().buffer->GetSize()) : 0;
}

// Both values are read under one lock, so they agree with each other.
uint32_t GetStateAndReceived(HttpConnectionC* connection, uint32_t* received) {
    *received = 0;
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return 0;
    }
    platform::MutexLockC lock(request->GetMutex());
    if (request->State().buffer) {
        *received = ClampSize(request->State().buffer->GetSize());
    }
    return GetStateLocked(*request);
}

uint32_t GetStatusCode(HttpConnectionC* connection) {
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return 0;
    }
    platform::MutexLockC lock(request->GetMutex());
    return request->State().statusCode;
}

// True while the handle is held; SendHttpRequest refuses to start during that time.
bool IsRequestOpen(HttpConnectionC* connection) {
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return false;
    }
    platform::MutexLockC lock(request->GetMutex());
    return request->State().requestHandle != nullptr;
}

size_t GetMimeType(HttpConnectionC* connection, std::string* text) {
    // Waits for a result, unlike GetReceivedMimeType, which sniffs whatever has arrived so far.
    return SniffMimeType(connection, true, text);
}

size_t GetReceivedMimeType(HttpConnectionC* connection, std::string* text) {
    return SniffMimeType(connection, false, text);
}

DownloadBufferC* TakeBuffer(HttpConnectionC* connection) {
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return nullptr;
    }
    platform::MutexLockC lock(request->GetMutex());
    // No reference is added here. The pointer is only given once the request has a result.
    return HasResult(*request) ? request->State().buffer.get() : nullptr;
}

int GetBodyWriteError(HttpConnectionC* connection) {
    // Unlike the other queries, this one accepts a null connection.
    if (connection == nullptr) {
        return 0;
    }
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return 0;
    }
    platform::MutexLockC lock(request->GetMutex());
    return request->State().buffer ? request->State().buffer->GetWriteError() : 0;
}

size_t GetSuggestedName(HttpConnectionC* connection, std::string* text) {
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return 0;
    }
    platform::MutexLockC lock(request->GetMutex());
    // The name comes from Content-Disposition only. Without that header, or before a result, the
    // answer is 0.
    if (!HasResult(*request) || !request->State().contentDisposition) {
        return 0;
    }
    const std::string name = ParseSuggestedName(*request->State().contentDisposition);
    if (text) {
        *text = name;
    }
    return name.size();
}

bool IsRedirectPage(HttpConnectionC* connection) {
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return false;
    }
    platform::MutexLockC lock(request->GetMutex());
    return HasResult(*request) && request->State().redirectPage;
}

// Works by id through the registry, so no connection is needed. A receive timeout of 0 and the
// wake stop the reader's wait. Only with `complete` is the request marked forced and its end
// signalled.
void EndRequest(uint32_t requestId, bool complete) {
    const std::shared_ptr<HttpRequestC> request = GetRequestRegistry().Find(requestId);
    if (!request) {
        return;
    }
    platform::MutexLockC lock(request->GetMutex());
    request->State().forced = complete;
    if (request->State().requestHandle) {
        request->State().requestHandle->SetReceiveTimeout(0);
    }
    request->WakeReader();
    if (complete) {
        SignalRequestEnd(*request);
    }
}

// A nonzero error is reported by GetState even after completion, unless the request was forced.
void SetRequestError(HttpConnectionC* connection, uint32_t error) {
    const std::shared_ptr<HttpRequestC>& request = connection->current;
    if (!request) {
        return;
    }
    platform::MutexLockC lock(request->GetMutex());
    request->State().errorCode = error;
}

void TimeOutRequest(HttpConnectionC* connection) {
    if (connection->current) {
        TimeOutResponse(*connection->current);
    }
}

// Returns false only when reconnecting fails. connectHandle is then left null, so SendHttpRequest
// refuses until a later reconnect succeeds.
bool ReleaseRequest(HttpConnectionC* connection, bool reconnect) {
    if (connection->current) {
        CloseRequest(connection->current);
        connection->current.reset();
    }
    if (!reconnect) {
        return true;
    }
    LogLine("Disconnecting  : %s", MakeLoggedHost(connection->host).c_str());
    // The old handle goes once the new one names the server: the server's other kept-alive
    // sockets stay.
    const std::unique_ptr<platform::HttpClientConnectionC> closed =
        std::move(connection->connectHandle);
    LogLine("Reconnecting   : %s", MakeLoggedHost(connection->host).c_str());
    connection->connectHandle = connection->session->Connect(connection->host);
    if (!connection->connectHandle) {
        return false;
    }
    // The closing and closed flags are cleared only after a successful reconnect.
    connection->closing = false;
    connection->closed = false;
    return true;
}

int32_t CountRequestsInProgress() {
    int32_t count = 0;
    // Each request is looked at under its own lock alone, after the registry's has gone.
    for (const std::shared_ptr<HttpRequestC>& request : GetRequestRegistry().GetAll()) {
        platform::MutexLockC lock(request->GetMutex());
        // Counts only requests that read as kHttpPending; errored, forced and finished requests do
        // not count.
        count += GetStateLocked(*request) == platform::kHttpPending ? 1 : 0;
    }
    return count;
}

void SetUserAgentOverride(const char* text) {
    // A null text leaves any earlier override in place.
    if (!text) {
        return;
    }
    UserAgentOverrideC& store = GetUserAgentOverrideStore();
    platform::MutexLockC lock(store.mutex);
    store.text = text;
}

std::string GetUserAgentOverride() {
    // Empty when no override was ever set.
    return ReadUserAgentOverride().value_or(std::string());
}

}  // namespace engine
