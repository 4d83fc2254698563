// A connected socket of the HTTP client, plain or with TLS over it. Non-blocking: every step
// does what it can at once and says which readiness of the socket it waits for otherwise.
#pragma once

#include <openssl/ssl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class HttpStreamC {
public:
    enum class Io {
        kDone,        // the step moved bytes (or the handshake is over)
        kWouldBlock,  // nothing can move now: poll for GetPollEvents
        kEnd,         // the peer ended the stream (receiving only)
        kFailed,      // the stream is broken; the error says how
    };

    // Takes the connected socket `fd`; the stream closes it.
    explicit HttpStreamC(int fd);
    ~HttpStreamC();
    HttpStreamC(const HttpStreamC&) = delete;
    HttpStreamC& operator=(const HttpStreamC&) = delete;

    int GetFd() const { return fd_; }
    bool IsSecure() const { return ssl_ != nullptr; }

    // Begins TLS as a client of `host` (a name or an IP address): the name goes out in SNI and
    // the certificate must be valid for it. False when OpenSSL cannot begin.
    bool StartTls(const std::string& host);
    // Moves the TLS handshake on. kFailed gives the client's error code for the cause: a
    // certificate that fails a check (kHttpInvalidCa, kHttpCertCommonNameInvalid,
    // kHttpCertDateInvalid, kHttpCertRevoked, kHttpCertErrors), else kHttpSecurityChannelError.
    Io Handshake(uint32_t* error);

    // Sends up to `size` bytes; kDone with `*sent` > 0.
    Io Send(const char* data, size_t size, size_t* sent, uint32_t* error);
    // Receives up to `size` bytes; kDone with `*received` > 0.
    Io Receive(char* buffer, size_t size, size_t* received, uint32_t* error);

    // The poll events to wait for before the next step that wants `wanted` (POLLIN for a
    // receive, POLLOUT for a send): TLS may have to read to write or write to read.
    short GetPollEvents(short wanted) const;
    // Bytes already decrypted and waiting to be received; the socket polls no readiness for
    // them.
    bool HasBufferedInput() const;

    // A kept idle stream is still fit to carry a request: the peer has neither closed it nor
    // sent anything unasked.
    bool IsQuiet() const;

private:
    Io FromSsl(int result, uint32_t* error);

    const int fd_;
    SSL* ssl_ = nullptr;
    short tlsWants_ = 0;  // POLLIN or POLLOUT when the last TLS step waits for that readiness
};

}  // namespace platform
