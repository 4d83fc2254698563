#include "engine/http/http_session.h"

#include <mutex>

#include "engine/http/http_request.h"
#include "engine/http/request_registry.h"
#include "engine/http/response_reader.h"
#include "engine/util/address.h"
#include "engine/util/log_file.h"
#include "platform/inet/http_endpoint.h"
#include "platform/inet/http_errors.h"

namespace engine {

namespace {

// The error of a request whose reader could not be started (no memory, no thread).
constexpr uint32_t kNoReaderThread = 8;

void FailRequest(HttpRequestC& request, uint32_t error) FM_REQUIRES(request.GetMutex()) {
    LogLine("Failed(%6d) : %s/%s", static_cast<int>(error), GetLogHost(request).c_str(),
            GetLogObject(request));
    request.State().errorCode = error;
    request.State().completed = true;
    request.WakeReader();
    SignalRequestEnd(request);
}

// A failure of the sending: the request ends with the error, which its state shows.
void FailSending(HttpRequestC& request, uint32_t error) FM_REQUIRES(request.GetMutex()) {
    request.State().errorCode = error;
    SignalRequestEnd(request);
}

// The first completion: the request head is out. Writes the form data and asks for the end.
void OnSendDone(HttpRequestC& request) FM_REQUIRES(request.GetMutex()) {
    request.State().sendEnded = true;
    if (request.GetTarget().formData) {
        uint32_t written = 0;
        const uint32_t result = request.State().requestHandle->WriteBody(
            request.GetTarget().formData->data(), request.GetTarget().formData->size(), &written);
        if (result != platform::kHttpOk && result != platform::kHttpPending) {
            FailSending(request, result);
            return;
        }
    }
    const uint32_t result = request.State().requestHandle->EndRequest();
    if (result != platform::kHttpOk && result != platform::kHttpPending) {
        FailSending(request, result);
    }
}

// True when the response head has arrived: the body is to be read, under no lock.
bool OnRequestComplete(const std::shared_ptr<HttpRequestC>& request,
                       const platform::HttpAsyncResultC& result) FM_REQUIRES(request->GetMutex()) {
    if (!request->State().requestHandle || request->State().errorCode != 0) {
        return false;
    }
    if (result.result == 0 && result.error != 0) {
        // Whatever step failed (the connection, the request head, a read), the request ends
        // with that step's own error; nothing further is asked of a failed request.
        FailRequest(*request, result.error);
    } else if (request->State().readerStarted) {
        if (result.result != 0) {
            request->State().readReady = true;
            request->WakeReader();
        }
    } else if (!request->State().sendEnded) {
        OnSendDone(*request);
    } else {
        request->State().readerStarted = true;
        return true;
    }
    return false;
}

// Reads the response whose head has arrived, under no lock of the request.
void StartReading(const std::shared_ptr<HttpRequestC>& request) {
    bool started = false;
    std::shared_future<void> readerEnded =
        ReadResponse(request, request->GetConnection()->session->GetReaderWorker(), &started);
    // A reader that ended here leaves nothing to keep: the crawl thread, which its end woke,
    // finds the request free.
    if (readerEnded.valid() || !started) {
        platform::MutexLockC lock(request->GetMutex());
        request->State().readerEnded = std::move(readerEnded);
        if (!started) {
            FailRequest(*request, kNoReaderThread);
        }
    }
}

}  // namespace

std::shared_ptr<HttpSessionC> HttpSessionC::Open() {
    static std::mutex mutex;
    static std::weak_ptr<HttpSessionC> shared;
    std::lock_guard lock(mutex);
    if (std::shared_ptr<HttpSessionC> session = shared.lock()) {
        return session;
    }
    std::unique_ptr<platform::HttpClientSessionC> client = platform::HttpClientSessionC::Open(
        "Web", platform::HttpProxyMode::kPreconfigured, OnInternetStatus);
    if (!client) {
        return nullptr;
    }
    std::shared_ptr<HttpSessionC> session(new HttpSessionC(std::move(client)));
    shared = session;
    return session;
}

std::unique_ptr<platform::HttpClientConnectionC> HttpSessionC::Connect(std::string_view serverKey) {
    if (IsHttpsServerKey(serverKey)) {
        return session_->Connect(GetServerKeyHost(serverKey), platform::kHttpsDefaultPort);
    }
    return session_->Connect(serverKey);
}

void HttpSessionC::KeepClosedHandle(const std::string& serverKey,
                                    std::unique_ptr<platform::HttpClientConnectionC> handle) {
    std::deque<KeptHandleC> dropped;  // closed after the lock is let go
    platform::MutexLockC lock(keptMutex_);
    for (auto kept = kept_.begin(); kept != kept_.end();) {
        if (kept->serverKey == serverKey) {
            dropped.push_back(std::move(*kept));
            kept = kept_.erase(kept);
        } else {
            ++kept;
        }
    }
    kept_.push_back({serverKey, std::move(handle)});
    while (kept_.size() > kMaxKeptHandles) {
        dropped.push_back(std::move(kept_.front()));
        kept_.pop_front();
    }
}

void OnInternetStatus(uintptr_t context, uint32_t status,
                      const platform::HttpAsyncResultC& result) {
    const std::shared_ptr<HttpRequestC> request =
        GetRequestRegistry().Find(static_cast<uint32_t>(context));
    if (!request) {
        return;
    }
    bool headArrived = false;
    {
        platform::MutexLockC lock(request->GetMutex());
        if (request->State().closed) {
            return;
        }
        switch (status) {
            // The server's close is the connection's, heard even when the reader saw the
            // body's end first: the next request must not go out on the closed connection.
            case platform::kHttpStatusClosingConnection:
                request->GetConnection()->closing = true;
                break;
            case platform::kHttpStatusConnectionClosed:
                request->GetConnection()->closed = true;
                break;
            case platform::kHttpStatusRequestComplete:
                headArrived = !request->State().completed && OnRequestComplete(request, result);
                break;
            default:
                break;
        }
    }
    if (headArrived) {
        // What came with the head is read here, on the thread that heard of it; the request is
        // not closed before this callback returns.
        StartReading(request);
    }
}

}  // namespace engine
