/*
 * Wraps a non-blocking socket as a byte stream, plain or carrying TLS through OpenSSL. StartTls
 * binds an SSL object to the shared client context and sets up name or IP verification; Handshake
 * is then stepped until kDone, after which Send and Receive move bytes. Each step maps OpenSSL or
 * socket results to Io values and client error codes. When TLS must wait, tlsWants_ records the
 * readiness it needs so GetPollEvents can override the caller's choice. The stream owns the
 * descriptor and the SSL object and frees both when destroyed.
 */
#include "platform/inet/http_stream.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/inet/http_errors.h"
#include "platform/inet/http_tls_context.h"

namespace platform {

namespace {

// ECONNRESET and EPIPE are resets by the peer; any other errno, such as ETIMEDOUT, becomes
// aborted.
uint32_t SocketError(int error) {
    return error == ECONNRESET || error == EPIPE ? kHttpConnectionReset : kHttpConnectionAborted;
}

bool IsTransient(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

bool IsIpAddress(const std::string& host) {
    // in6_addr is large enough for either family, so one buffer serves both parse attempts; "::1"
    // parses as IPv6, a host name as neither.
    in6_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

// The client's code for a certificate that failed verification.
uint32_t CertificateError(long verifyResult) {
    // Any verify result not listed falls to the generic kHttpCertErrors.
    switch (verifyResult) {
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_CERT_UNTRUSTED:
        case X509_V_ERR_INVALID_CA:
            return kHttpInvalidCa;
        case X509_V_ERR_CERT_NOT_YET_VALID:
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return kHttpCertDateInvalid;
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return kHttpCertCommonNameInvalid;
        case X509_V_ERR_CERT_REVOKED:
            return kHttpCertRevoked;
        default:
            return kHttpCertErrors;
    }
}

}  // namespace

HttpStreamC::HttpStreamC(int fd) : fd_(fd) {}

HttpStreamC::~HttpStreamC() {
    if (ssl_ != nullptr) {
        SSL_free(ssl_);
    }
    close(fd_);
}

bool HttpStreamC::StartTls(const std::string& host) {
    const std::shared_ptr<SSL_CTX> context = GetHttpTlsContext();
    // A second call on the same stream is refused rather than replacing ssl_.
    if (!context || ssl_ != nullptr) {
        return false;
    }
    ssl_ = SSL_new(context.get());  // holds its own reference to the context
    // If SSL_set_fd fails after SSL_new succeeded, ssl_ stays set and the destructor frees it.
    if (ssl_ == nullptr || SSL_set_fd(ssl_, fd_) != 1) {
        return false;
    }
    if (IsIpAddress(host)) {
        // An address is checked against the certificate's IP entries; SNI never carries one.
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str()) != 1) {
            return false;
        }
    } else if (SSL_set_tlsext_host_name(ssl_, host.c_str()) != 1 ||
               SSL_set1_host(ssl_, host.c_str()) != 1) {
        return false;
    }
    // Marks the object as the client side, so the first Handshake sends the client hello.
    SSL_set_connect_state(ssl_);
    return true;
}

HttpStreamC::Io HttpStreamC::FromSsl(int result, uint32_t* error) {
    // Cleared first so a failure or end leaves no stale readiness for GetPollEvents.
    tlsWants_ = 0;
    const int sslError = SSL_get_error(ssl_, result);
    switch (sslError) {
        case SSL_ERROR_WANT_READ:
            tlsWants_ = POLLIN;
            return Io::kWouldBlock;
        case SSL_ERROR_WANT_WRITE:
            tlsWants_ = POLLOUT;
            return Io::kWouldBlock;
        case SSL_ERROR_ZERO_RETURN:
            return Io::kEnd;
        case SSL_ERROR_SYSCALL:
            if (errno == EINTR) {
                return Io::kWouldBlock;
            }
            *error = errno == 0 ? kHttpConnectionAborted : SocketError(errno);
            break;
        default:
            *error = kHttpSecurityChannelError;
            break;
    }
    // Empties the thread's OpenSSL error queue so stale entries do not sway the next
    // SSL_get_error.
    ERR_clear_error();
    return Io::kFailed;
}

HttpStreamC::Io HttpStreamC::Handshake(uint32_t* error) {
    ERR_clear_error();
    const int result = SSL_do_handshake(ssl_);
    if (result == 1) {
        tlsWants_ = 0;
        return Io::kDone;
    }
    const Io io = FromSsl(result, error);
    // An end during the handshake is a failure too; the verify result decides whether the
    // certificate was the cause, e.g. X509_V_ERR_CERT_HAS_EXPIRED gives kHttpCertDateInvalid.
    if (io == Io::kFailed || io == Io::kEnd) {
        const long verifyResult = SSL_get_verify_result(ssl_);
        if (verifyResult != X509_V_OK) {
            *error = CertificateError(verifyResult);
        } else {
            *error = kHttpSecurityChannelError;
        }
        return Io::kFailed;
    }
    return io;
}

HttpStreamC::Io HttpStreamC::Send(const char* data, size_t size, size_t* sent, uint32_t* error) {
    *sent = 0;
    if (ssl_ != nullptr) {
        ERR_clear_error();
        // With partial writes enabled, *sent may be below size and the caller sends the rest in a
        // later call.
        const Io io = SSL_write_ex(ssl_, data, size, sent) == 1 ? Io::kDone : FromSsl(0, error);
        if (io == Io::kDone) {
            tlsWants_ = 0;
        }
        // A peer that ended the stream cannot take what is sent.
        if (io == Io::kEnd) {
            *error = kHttpConnectionReset;
            return Io::kFailed;
        }
        return io;
    }
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE that would end
    // the process.
    const ssize_t count = send(fd_, data, size, MSG_NOSIGNAL);
    if (count < 0) {
        if (IsTransient(errno)) {
            return Io::kWouldBlock;
        }
        *error = SocketError(errno);
        return Io::kFailed;
    }
    *sent = static_cast<size_t>(count);
    return Io::kDone;
}

HttpStreamC::Io HttpStreamC::Receive(char* buffer, size_t size, size_t* received, uint32_t* error) {
    *received = 0;
    if (ssl_ != nullptr) {
        ERR_clear_error();
        // A read may return fewer bytes than decrypted; the remainder shows in HasBufferedInput,
        // not in socket readiness.
        if (SSL_read_ex(ssl_, buffer, size, received) == 1) {
            tlsWants_ = 0;
            return Io::kDone;
        }
        return FromSsl(0, error);
    }
    const ssize_t count = recv(fd_, buffer, size, 0);
    if (count < 0) {
        if (IsTransient(errno)) {
            return Io::kWouldBlock;
        }
        *error = SocketError(errno);
        return Io::kFailed;
    }
    // recv returning 0 on a stream socket means the peer shut down its side.
    if (count == 0) {
        return Io::kEnd;
    }
    *received = static_cast<size_t>(count);
    return Io::kDone;
}

short HttpStreamC::GetPollEvents(short wanted) const {
    // A waiting TLS step wins: a Receive that stopped on WANT_WRITE makes GetPollEvents(POLLIN)
    // return POLLOUT.
    return tlsWants_ != 0 ? tlsWants_ : wanted;
}

bool HttpStreamC::HasBufferedInput() const {
    return ssl_ != nullptr && SSL_pending(ssl_) > 0;
}

bool HttpStreamC::IsQuiet() const {
    if (HasBufferedInput()) {
        return false;
    }
    // With a zero timeout, any readiness, whether unasked data or the peer's close making the
    // socket readable, counts as not quiet, as does a poll error.
    pollfd entry{fd_, POLLIN, 0};
    return poll(&entry, 1, 0) == 0;
}

}  // namespace platform
