/*
 * Turns HTTP statuses, client errors and passed page bounds into short English texts for a page's
 * failure text and the page log. DescribeHttpStatus prefers the server's own reason phrase and
 * falls back to a fixed table. DescribeHttpFailure names the server in each text, while
 * DescribeRequestFailure gives phrases without it. The bound texts format their limits in the
 * largest unit that divides them exactly.
 */
#include "platform/browser/page_load_failure.h"

#include <cctype>
#include <cstring>

#include "platform/inet/http_errors.h"

namespace platform {

namespace {

// The usual reasons of the statuses that servers send without one.
const char* GetUsualReason(uint32_t status) {
    // Empty for any status outside the table, so DescribeHttpStatus then gives the bare code, such
    // as "HTTP 418".
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 410:
            return "Gone";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        case 504:
            return "Gateway Timeout";
        default:
            return "";
    }
}

// The reason phrase of a status line "HTTP/1.1 404 Not Found", without control characters.
std::string GetReasonPhrase(std::string_view statusLine) {
    // Only the first line counts: "HTTP/1.1 404 Not Found\r\nHost: x" is cut to "HTTP/1.1 404 Not
    // Found", whose text after the second space is "Not Found".
    statusLine = statusLine.substr(0, statusLine.find_first_of("\r\n"));
    const size_t code = statusLine.find(' ');
    // A line with fewer than two spaces, such as "HTTP/1.1 404", has no phrase.
    const size_t reason = code == std::string_view::npos ? code : statusLine.find(' ', code + 1);
    std::string phrase;
    if (reason != std::string_view::npos) {
        for (const char c : statusLine.substr(reason + 1)) {
            if (std::isprint(static_cast<unsigned char>(c))) {
                phrase += c;
            }
        }
    }
    // Trailing spaces are dropped; a phrase of spaces only gives npos and so an empty text.
    const size_t end = phrase.find_last_not_of(' ');
    return phrase.substr(0, end == std::string::npos ? 0 : end + 1);
}

std::string GetSystemErrorText(int error) {
    std::string text = std::strerror(error);
    if (!text.empty()) {
        // The first letter is lowercased so the text reads on after ": " in the connect failure.
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

// "64 MiB", "16 KiB" or "1000 bytes": the largest unit that divides the size.
std::string FormatLimitBytes(size_t bytes) {
    constexpr size_t kKiB = 1024;
    // Zero is excluded from both units, so it prints as "0 bytes"; 1536 is no multiple of 1024 and
    // prints as "1536 bytes".
    if (bytes != 0 && bytes % (kKiB * kKiB) == 0) {
        return std::to_string(bytes / (kKiB * kKiB)) + " MiB";
    }
    if (bytes != 0 && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string DescribeHttpStatus(uint32_t status, std::string_view statusLine) {
    // Success and redirect statuses, 200 to 399, describe no failure.
    if (status >= 200 && status <= 399) {
        return {};
    }
    std::string reason = GetReasonPhrase(statusLine);
    if (reason.empty()) {
        reason = GetUsualReason(status);
    }
    return "HTTP " + std::to_string(status) + (reason.empty() ? "" : " " + reason);
}

std::string DescribeHttpFailure(uint32_t error, std::string_view authority, int socketError) {
    const std::string server(authority);
    switch (error) {
        case kHttpNameNotResolved:
            // The port is cut after the last colon: "example.com:443" names "example.com".
            return "no such host: " + server.substr(0, server.rfind(':'));
        case kHttpCannotConnect:
            return "could not connect to " + server +
                   (socketError != 0 ? ": " + GetSystemErrorText(socketError) : "");
        case kHttpTimeout:
            return server + " did not answer in time";
        case kHttpConnectionAborted:
            return server + " cut the connection before the page's end";
        case kHttpConnectionReset:
            return server + " closed the connection before answering";
        case kHttpInvalidServerResponse:
            return server + " did not answer in HTTP";
        case kHttpRedirectFailed:
            return "too many redirects from " + server;
        case kHttpCertDateInvalid:
            return "the certificate of " + server + " is out of date";
        case kHttpCertCommonNameInvalid:
            return "the certificate of " + server + " is for another name";
        case kHttpInvalidCa:
            return "the certificate of " + server + " is from no trusted authority";
        case kHttpCertRevoked:
            return "the certificate of " + server + " is revoked";
        case kHttpCertErrors:
            return "the certificate of " + server + " is not valid";
        case kHttpSecurityChannelError:
            return "the secure connection to " + server + " failed";
        default:
            return "the page could not be fetched from " + server + " (error " +
                   std::to_string(error) + ")";
    }
}

std::string DescribeRequestFailure(uint32_t code) {
    constexpr uint32_t kLastStatus = 999;
    // Codes from 400 to 999, other than kHttpPending, are read as HTTP statuses and get only the
    // usual reasons, as no status line is at hand.
    if (code >= 400 && code <= kLastStatus && code != kHttpPending) {
        return DescribeHttpStatus(code, {});
    }
    // Each text reads as the end of a sentence, like "timed out" or "with too many redirects", and
    // names no server.
    switch (code) {
        case kHttpNameNotResolved:
            return "on no such host";
        case kHttpCannotConnect:
            return "could not connect";
        case kHttpTimeout:
            return "timed out";
        case kHttpConnectionAborted:
            return "cut off before the end";
        case kHttpConnectionReset:
            return "as the server closed the connection";
        case kHttpInvalidServerResponse:
            return "not answered in HTTP";
        case kHttpRedirectFailed:
            return "with too many redirects";
        case kHttpCertDateInvalid:
            return "with a certificate out of date";
        case kHttpCertCommonNameInvalid:
            return "with a certificate for another name";
        case kHttpInvalidCa:
            return "with a certificate from no trusted authority";
        case kHttpCertRevoked:
            return "with a revoked certificate";
        case kHttpCertErrors:
            return "with a certificate that is not valid";
        case kHttpSecurityChannelError:
            return "with a secure connection that failed";
        default:
            return "with error " + std::to_string(code);
    }
}

// A limit of 64 << 20 bytes reads "the page is larger than the limit of 64 MiB".
std::string DescribePageTooLarge(size_t maxBytes) {
    return "the page is larger than the limit of " + FormatLimitBytes(maxBytes);
}

std::string DescribePageTooSlow(uint32_t maxMs) {
    // Whole seconds are shown in s and anything else in ms: 120000 gives "120 s", 1500 gives "1500
    // ms", and 0 gives "0 ms".
    const std::string limit = maxMs != 0 && maxMs % 1000 == 0 ? std::to_string(maxMs / 1000) + " s"
                                                              : std::to_string(maxMs) + " ms";
    return "the page took longer than the limit of " + limit + " to load";
}

}  // namespace platform
