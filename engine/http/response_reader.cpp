#include "engine/http/response_reader.h"

#include <algorithm>
#include <string>

#include "engine/http/http_request.h"
#include "engine/util/address.h"
#include "engine/util/log_file.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "platform/html/html_escape.h"
#include "platform/inet/http_errors.h"

namespace engine {

namespace {

constexpr uint32_t kPieceBytes = 65536;
constexpr uint32_t kAppendFailed = 29;
constexpr uint32_t kForcedTimeoutFactor = 3;

// The statuses the crawl treats as a redirect, as the crawl was designed: 305 (use a proxy) is one
// and 308 is not. The HTTP client follows the statuses HTTP defines (platform/inet), so the two
// lists differ on purpose.
bool IsRedirectStatus(uint32_t status) {
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307;
}

// A status after which the body is not worth waiting for.
bool IsRedirectOrErrorStatus(uint32_t status) {
    return IsRedirectStatus(status) || (status >= 400 && status <= 415) || status == 449 ||
           (status >= 500 && status <= 505);
}

// Nobody may work on the request's body any more: it was closed, is complete, or was ended as
// complete (its buffer may be in the crawl's hands).
bool IsEnded(const HttpRequestC& request) FM_REQUIRES(request.GetMutex()) {
    return request.State().closed || request.State().completed || request.State().forced;
}

void LogTimedOut(const HttpRequestC& request) {
    LogLine("Timed out      : %s/%s", GetLogHost(request).c_str(), GetLogObject(request));
}

// A query or read of the body is pending: its end wakes the reader.
bool IsWaiting(HttpRequestC& request) {
    platform::MutexLockC lock(request.GetMutex());
    return request.State().waiting;
}

// Takes the values of the response head that the request keeps.
void ReadResponseHead(HttpRequestC& request) FM_REQUIRES(request.GetMutex()) {
    platform::HttpClientRequestC& handle = *request.State().requestHandle;
    uint64_t number = 0;
    // A length beyond 32 bits is kept as none: cut to 32 bits, it would be reached by the count of
    // bytes received, which stops at the same bound, long before the body's end.
    if (handle.QueryInfoNumber(platform::HttpQuery::kContentLength, &number) == platform::kHttpOk &&
        number <= UINT32_MAX) {
        request.State().contentLength = static_cast<uint32_t>(number);
    }
    if (handle.QueryInfoNumber(platform::HttpQuery::kStatusCode, &number) == platform::kHttpOk) {
        request.State().statusCode = static_cast<uint32_t>(number);
    }
    std::string disposition;
    if (handle.QueryInfo(platform::HttpQuery::kContentDisposition, &disposition) ==
        platform::kHttpOk) {
        request.State().contentDisposition = "Content-Disposition: " + disposition;
    }
}

// Phase 0 of a pending wait: the URL cache, an answer not worth waiting for, or the time-out.
void LookAround(HttpRequestC& request, uint32_t waited) FM_REQUIRES(request.GetMutex()) {
    if (request.GetTarget().useCache && TakeFromUrlCache(request)) {
        LogLine("Found in cache : %s/%s", GetLogHost(request).c_str(), GetLogObject(request));
        request.State().phase = RequestPhase::kFromCache;
    } else if (IsRedirectOrErrorStatus(request.State().statusCode)) {
        LogLine("Redirected, or error : %s/%s", GetLogHost(request).c_str(), GetLogObject(request));
        request.State().phase = RequestPhase::kRedirectOrError;
    } else if (waited > request.GetTarget().timeoutMs) {
        LogTimedOut(request);
        request.State().requestHandle->SetReceiveTimeout(0);
        request.State().phase = RequestPhase::kForcingEnd;
    }
}

// Looks after a pending wait and asks how many bytes can be read. False when the reader stops
// (the request ended, the body is over, or it failed); `available` gets the count.
bool CheckData(HttpRequestC& request, uint32_t* available) {
    *available = 0;
    platform::MutexLockC lock(request.GetMutex());
    if (IsEnded(request)) {
        return false;
    }
    const uint32_t now = platform::GetTickCount();
    if (request.State().waiting && !request.State().readReady &&
        request.State().phase < RequestPhase::kForcedTimeout) {
        const uint32_t waited = now - request.State().waitStartTick;
        switch (request.State().phase) {
            case RequestPhase::kNormal:
                LookAround(request, waited);
                return true;
            case RequestPhase::kFromCache:
            case RequestPhase::kRedirectOrError:
                request.State().requestHandle->SetReceiveTimeout(0);
                request.State().phase = RequestPhase::kForcingEnd;
                return true;
            default:
                if (waited <= uint64_t{kForcedTimeoutFactor} * request.GetTarget().timeoutMs) {
                    return true;
                }
                LogLine("Forced timeout : %s/%s", GetLogHost(request).c_str(),
                        GetLogObject(request));
                request.State().phase = RequestPhase::kForcedTimeout;
                break;
        }
    }
    request.State().waiting = false;
    request.State().readReady = false;
    request.State().waitStartTick = 0;
    uint32_t count = 0;
    const uint32_t result = request.State().requestHandle->QueryDataAvailable(&count);
    if (result == platform::kHttpOk && count > 0) {
        request.State().phase = RequestPhase::kNormal;
        *available = count;
        return true;
    }
    if (result == platform::kHttpPending) {
        if (request.State().phase == RequestPhase::kForcedTimeout) {
            // The read never ended, even when forced: waiting again would never end either.
            request.State().errorCode = platform::kHttpTimeout;
            return false;
        }
        request.State().phase = RequestPhase::kNormal;
        request.State().waiting = true;
        request.State().waitStartTick = now;
        return true;
    }
    if (result == platform::kHttpWouldBlock || result == platform::kHttpAccessDenied) {
        return true;
    }
    request.State().errorCode = result;  // kHttpOk at the end of the body
    return false;
}

// Reads the available bytes into the buffer. False when the reader stops.
bool ReadChunk(HttpRequestC& request, uint32_t available) {
    platform::MutexLockC lock(request.GetMutex());
    if (IsEnded(request)) {
        return false;
    }
    if (available == 0) {
        return true;
    }
    char piece[kPieceBytes];
    uint32_t total = 0;
    uint32_t last = 0;
    while (total < available) {
        uint32_t got = 0;
        const uint32_t result = request.State().requestHandle->ReadData(
            piece, std::min(kPieceBytes, available - total), &got);
        if (result == platform::kHttpOk && got > 0) {
            if (!request.State().buffer->Append(piece, got)) {
                request.State().errorCode = kAppendFailed;
                return false;
            }
            total += got;
            last = got;
        } else if (result == platform::kHttpPending) {
            request.State().waiting = true;
            request.State().waitStartTick = platform::GetTickCount();
            return true;
        } else if (result == platform::kHttpWouldBlock) {
            continue;  // tries again while bytes are left to read
        } else {
            request.State().errorCode = result;
            return false;
        }
    }
    LogLine("Read(%5d)    : %s/%s", static_cast<int>(last), GetLogHost(request).c_str(),
            GetLogObject(request));
    return last > 0;
}

// Turns a redirect into a page whose one link is the new address.
void MakeRedirectPage(HttpRequestC& request) FM_REQUIRES(request.GetMutex()) {
    LogLine(request.State().phase == RequestPhase::kRedirectOrError ? "Redirected (timeout)..."
                                                                    : "Redirected...");
    std::string location;
    if (request.State().requestHandle->QueryInfo(platform::HttpQuery::kLocation, &location) !=
        platform::kHttpOk) {
        return;
    }
    LogLine("Actual URL: %s", MakeLoggedAddress(location).c_str());
    const std::string page = "<html><body><a href=\"" + platform::EscapeHtml(location) +
                             "\">TERVIKREDIRECT</a></body></html>";
    request.State().buffer = MakeRequestBuffer();
    request.State().buffer->Append(page.data(), page.size());
    request.State().statusCode = 200;
    request.State().redirectPage = true;
}

// Takes the response head; false when the request has ended already.
bool BeginReading(HttpRequestC& request) {
    platform::MutexLockC lock(request.GetMutex());
    if (IsEnded(request)) {
        return false;
    }
    ReadResponseHead(request);
    return true;
}

// Reads what has arrived: true when the reader must wait for more, false when it stops.
bool ReadArrived(HttpRequestC& request) {
    uint32_t available = 0;
    while (CheckData(request, &available)) {
        if (!ReadChunk(request, available)) {
            return false;
        }
        // After bytes were read the next look follows at once: more may be there, or the end.
        if (available == 0 || IsWaiting(request)) {
            return true;
        }
    }
    return false;
}

void FinishReading(HttpRequestC& request) {
    {
        platform::MutexLockC lock(request.GetMutex());
        if (IsEnded(request)) {
            return;
        }
        if (request.State().errorCode == 0 && IsRedirectStatus(request.State().statusCode)) {
            MakeRedirectPage(request);
        }
        request.State().completed = true;
    }
    // Told once the lock is let go: the crawl thread that wakes finds the request free.
    SignalRequestEnd(request);
}

// The body ended with the socket, and the statuses that tell of the close are still to come.
bool AwaitsCloseStatuses(HttpRequestC& request) {
    platform::MutexLockC lock(request.GetMutex());
    return !IsEnded(request) && request.State().requestHandle &&
           request.State().requestHandle->HasClosedConnection();
}

// The reader on the worker, from its first wait.
void ReadAfterWaits(const std::shared_ptr<HttpRequestC>& request, uint32_t pollMs) {
    do {
        platform::WaitForObject(request->GetWakeEvent(), pollMs);
    } while (ReadArrived(*request));
    FinishReading(*request);
}

}  // namespace

std::shared_future<void> ReadResponse(const std::shared_ptr<HttpRequestC>& request,
                                      ReaderWorkerC& worker, bool* started) {
    *started = true;
    const bool waits = BeginReading(*request) && ReadArrived(*request);
    // A body that ended here ends the request here, unless the server's close is still to be
    // told: the connection hears of it first, as when the reader thread ends the request.
    if (!waits && !AwaitsCloseStatuses(*request)) {
        FinishReading(*request);
        return {};
    }
    if (waits) {
        // A wake-up that came meanwhile is kept for the reader's first wait.
        platform::MutexLockC lock(request->GetMutex());
        if (!request->MakeWakeEvent(request->State().readReady || IsEnded(*request))) {
            *started = false;
            return {};
        }
    }
    auto ended = std::make_shared<std::promise<void>>();
    std::shared_future<void> endedFuture = ended->get_future().share();
    // Kept when the task goes, whether it ran or not.
    const std::shared_ptr<void> signal(nullptr, [ended](void*) { ended->set_value(); });
    const uint32_t pollMs = request->GetConnection()->readerPollMs;
    if (!worker.Post([request, pollMs, signal, waits] {
            if (waits) {
                ReadAfterWaits(request, pollMs);
            } else {
                FinishReading(*request);
            }
        })) {
        *started = false;
        return {};
    }
    return endedFuture;
}

void TimeOutResponse(HttpRequestC& request) {
    {
        platform::MutexLockC lock(request.GetMutex());
        if (IsEnded(request) || request.State().errorCode != 0 || !request.State().requestHandle) {
            return;
        }
        LogTimedOut(request);
        // Completed with the error, as the reader completes a request that failed: the reader
        // and the status callback leave it alone from now on.
        request.State().phase = RequestPhase::kForcedTimeout;
        request.State().errorCode = platform::kHttpTimeout;
        request.State().completed = true;
        request.State().requestHandle->SetReceiveTimeout(0);
        request.WakeReader();
    }
    SignalRequestEnd(request);
}

}  // namespace engine
