// A loopback HTTP/1.0 server for tests. It answers each request by its path from a map of
// scripted responses (or 404), can misbehave on purpose (a slow head or body, a body that stalls
// until the test releases it, a connection dropped in the middle of the body), and records every
// request. One connection carries one request, unless keep-alive is turned on (SetKeepAlive).
// The server binds only to addresses in
// 127.0.0.0/8; several servers can run at once, on different addresses or ports. With
// EnableTls it speaks https, showing a certificate made for the test (test_certificates.h).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <openssl/ssl.h>

#include "tests/support/test_certificates.h"

namespace test_support {

using HttpTestHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpTestResponseC {
    enum class Fault {
        kNone,
        kSlowBody,      // the body goes out in pieces of `pieceBytes`, `pauseMs` apart
        kStalledBody,   // the head goes out, then nothing until ReleaseStalled
        kDropMidBody,   // the head and `pieceBytes` of the body go out, then the server closes
        kCloseOnReuse,  // on a connection that served a request before, the server closes
                        // without an answer; on a new one it answers normally
        kSlowHead,      // the head goes out as kSlowBody sends the body; then the whole body
        kCloseAtOnce,   // the server reads the request and closes without an answer
        kResetAtOnce,   // the same, with a reset (RST) in place of an orderly close
    };

    int status = 200;
    std::string version = "HTTP/1.0";  // of the status line
    std::string interim;      // sent as it is before the head (interim responses, "HTTP/1.1 1xx")
    HttpTestHeaders headers;  // sent as they are, in order
    std::string body;
    bool sendContentLength = true;  // a Content-Length header for the whole body
    Fault fault = Fault::kNone;
    size_t pieceBytes = 0;
    int pauseMs = 0;

    static HttpTestResponseC Ok(std::string body, std::string contentType = "text/html");
    // A response with that status and a short text body.
    static HttpTestResponseC Status(int status);
    // A redirect, with a Location header only when `location` is given.
    static HttpTestResponseC Redirect(int status, std::optional<std::string> location);
};

struct HttpTestRequestC {
    std::string method;
    std::string target;  // as the request line gave it (absolute form through a proxy)
    std::string path;    // the target without any "http://authority" in front
    std::string version;
    HttpTestHeaders headers;
    std::string head;  // the request line and headers as they arrived
    std::string body;
    uint32_t arrivalTick = 0;  // platform::GetTickCount when the whole request had arrived
    std::string serverName;    // the name the client sent in SNI (TLS only)

    // The value of the first header of that name (without regard to case).
    std::optional<std::string> FindHeader(const std::string& name) const;
    int CountHeaders(const std::string& name) const;
};

class HttpTestServerC {
public:
    // A server for `address` (in 127.0.0.0/8); port 0 takes a free port.
    explicit HttpTestServerC(std::string address = "127.0.0.1", uint16_t port = 0);
    ~HttpTestServerC();
    HttpTestServerC(const HttpTestServerC&) = delete;
    HttpTestServerC& operator=(const HttpTestServerC&) = delete;

    // With `keep`, a request that asks for keep-alive and gets an answer of known length is
    // answered with "Connection: keep-alive" and its connection waits for the next request.
    void SetKeepAlive(bool keep);
    // Closes every connection that waits, idle, for its next request.
    void CloseIdleConnections();

    // Makes the server speak TLS with that certificate; before Start. False when OpenSSL
    // refuses the certificate or key.
    bool EnableTls(const TestCertificateC& certificate);

    // Binds, listens and starts the server's thread; false when the address is not a loopback
    // address or cannot be bound.
    bool Start();
    // Closes every connection and ends the thread.
    void Stop();

    uint16_t GetPort() const { return port_; }
    const std::string& GetAddress() const { return address_; }
    // "address:port", the host text of an address.
    std::string GetHost() const;
    // "http://address:port" (https with TLS) followed by the path.
    std::string GetUrl(const std::string& path) const;

    // The response for a path with its query ("/a/b?x=1").
    void SetResponse(const std::string& path, HttpTestResponseC response);
    // Lets every body stalled so far go on.
    void ReleaseStalled();

    std::vector<HttpTestRequestC> GetRequests() const;
    // Waits until at least `count` requests have arrived; false when the time ran out.
    bool WaitForRequests(size_t count, uint32_t timeoutMs) const;
    // The most connections that were open at once.
    int GetMaxOpenConnections() const;
    // The connections accepted so far.
    int GetConnectionCount() const;

private:
    struct ConnectionC;

    void Run();
    void Accept();
    void ReadRequest(ConnectionC* connection);
    void Respond(ConnectionC* connection, HttpTestRequestC request);
    // Moves the TLS handshake on; false when it failed.
    bool Handshake(ConnectionC* connection);
    // recv and send, through TLS when it runs: a count, 0 at the end, or -1 with errno (EAGAIN
    // while TLS waits).
    static ssize_t ReceiveSome(ConnectionC* connection, char* buffer, size_t size);
    static ssize_t SendSome(ConnectionC* connection, const char* data, size_t size);
    // Moves the connection's script on; false when the connection is finished.
    bool Advance(ConnectionC* connection, uint32_t now);
    void Wake();

    const std::string address_;
    uint16_t port_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
    std::shared_ptr<SSL_CTX> tls_;

    mutable std::mutex mutex_;
    mutable std::condition_variable requestArrived_;
    bool stopping_ = false;
    uint64_t releases_ = 0;
    std::map<std::string, HttpTestResponseC> responses_;
    std::vector<HttpTestRequestC> requests_;
    int openConnections_ = 0;
    int acceptedConnections_ = 0;
    bool keepAlive_ = false;
    bool closeIdle_ = false;
    int maxOpenConnections_ = 0;
};

}  // namespace test_support
