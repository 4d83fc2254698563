// Why an http: page (or a file of a download) is not the one asked for, in words for the person
// who asked for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// "HTTP 404 Not Found" for a response of that status; the reason is the one in the status
// line, or the usual one when the server gave none. Empty for a status from 200 to 399.
std::string DescribeHttpStatus(uint32_t status, std::string_view statusLine);

// Why a fetch from `authority` ("host:port") failed with the client's `error` (http_errors.h),
// e.g. "could not connect to 127.0.0.1:8080: connection refused". `socketError` is the system's
// error number of the connect that failed, 0 when none is known.
std::string DescribeHttpFailure(uint32_t error, std::string_view authority, int socketError);

// Why the request for a file failed, in words that follow a count of files ("2 HTTP 404 Not
// Found", "1 timed out"): `code` is the status of an answer with an error status (400 to 999),
// or the HTTP client's error (http_errors.h).
std::string DescribeRequestFailure(uint32_t code);

// Why a fetch was stopped at one of its bounds: "the page is larger than the limit of 64 MiB",
// "the page took longer than the limit of 120 s to load".
std::string DescribePageTooLarge(size_t maxBytes);
std::string DescribePageTooSlow(uint32_t maxMs);

}  // namespace platform
