// The values that the HTTP client's handles take and give.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

enum class HttpMethod { kGet, kPost };

// Request flags, combined with "|".
enum HttpRequestFlags : uint32_t {
    kHttpFlagNone = 0,
    kHttpFlagNoAutoRedirect = 1,  // a redirect response is the response; it is not followed
    kHttpFlagKeepCacheFile = 2,   // a complete response with status 200 goes into the URL cache
    kHttpFlagSecure = 4,          // https: TLS to the server, whose certificate must pass
};

// What a request-complete status reports: `result` is 1 on success and 0 on failure, when
// `error` holds the failure's code.
struct HttpAsyncResultC {
    uintptr_t result = 0;
    uint32_t error = 0;
};

// The session's status callback: the request's context value, the status (kHttpStatus...)
// and, with kHttpStatusRequestComplete, the result of the operation that was pending.
using HttpStatusCallback =
    std::function<void(uintptr_t context, uint32_t status, const HttpAsyncResultC& result)>;

// The parts of a response that a request can be asked for.
enum class HttpQuery {
    kStatusCode,
    kContentLength,
    kContentDisposition,
    kLocation,
    kRawHeaders,  // the status line and every header, lines ended by CR LF
    // Answered at any time, also before the head has arrived and after a failure:
    kUrl,          // the address asked for now: after redirects, the last one's (no fragment)
    kSocketError,  // the system's error number of the last connect that failed; "0" for none
};

constexpr uint32_t kHttpNoTimeout = 0xFFFFFFFFu;
constexpr uint32_t kHttpDefaultReceiveTimeoutMs = 30000;

}  // namespace platform
