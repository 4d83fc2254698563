// The result codes and status numbers of the HTTP client, the URL cache and the URL download.
// The numbers are the platform's own, so that code written against them keeps its meaning.
#pragma once

#include <cstdint>

namespace platform {

// Result codes. Operations answer kHttpOk, kHttpPending (the work goes on and ends with a
// request-complete status) or one of the failures.
// kHttpAccessDenied and kHttpWouldBlock are never given by this client; callers that retry on
// them may keep doing so.
constexpr uint32_t kHttpOk = 0;
constexpr uint32_t kHttpAccessDenied = 5;
constexpr uint32_t kHttpInvalidHandle = 6;  // the handle, its connection or its session is closed
constexpr uint32_t kHttpInvalidParameter = 87;
constexpr uint32_t kHttpPending = 997;
constexpr uint32_t kHttpWouldBlock = 10035;
constexpr uint32_t kHttpTimeout = 12002;
constexpr uint32_t kHttpInvalidUrl = 12005;
constexpr uint32_t kHttpNameNotResolved = 12007;
constexpr uint32_t kHttpIncorrectHandleState = 12019;
constexpr uint32_t kHttpCannotConnect = 12029;
// A server certificate that fails a check: its validity dates, its name, its issuer (no
// trusted authority vouches for it), revoked, or any other fault of the certificate.
constexpr uint32_t kHttpCertDateInvalid = 12037;
constexpr uint32_t kHttpCertCommonNameInvalid = 12038;
constexpr uint32_t kHttpInvalidCa = 12045;
constexpr uint32_t kHttpCertErrors = 12055;
constexpr uint32_t kHttpCertRevoked = 12170;
// The TLS handshake failed for a cause other than the certificate.
constexpr uint32_t kHttpSecurityChannelError = 12157;
// The server closed or reset the connection: after bytes of the answer had come, before the
// answer's end (aborted); before any byte of the answer (reset).
constexpr uint32_t kHttpConnectionAborted = 12030;
constexpr uint32_t kHttpConnectionReset = 12031;
constexpr uint32_t kHttpHeaderNotFound = 12150;
constexpr uint32_t kHttpInvalidServerResponse = 12152;
constexpr uint32_t kHttpInvalidHeader = 12153;  // a request header that cannot be sent
constexpr uint32_t kHttpRedirectFailed = 12156;

// Statuses that the session's status callback receives.
constexpr uint32_t kHttpStatusClosingConnection = 50;
constexpr uint32_t kHttpStatusConnectionClosed = 51;
constexpr uint32_t kHttpStatusRequestComplete = 100;

}  // namespace platform
