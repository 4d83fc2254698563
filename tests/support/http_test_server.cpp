/*
 * Runs a scripted HTTP server on one background thread that polls an eventfd, the listening socket
 * and every connection. A connection collects bytes until its head and Content-Length body are
 * whole. Respond then picks the response by path, records the request and turns the response into
 * a script of send, pause and wait-for-release steps, which Advance plays as far as the socket
 * allows. Calls from the test thread change shared fields under mutex_ and write the eventfd, so
 * the loop wakes and builds its poll set again. With TLS, each connection's reads and writes pass
 * through its own SSL object.
 */
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>

#include <openssl/err.h>
#include <openssl/pem.h>

#include "platform/base/thread_info.h"

namespace test_support {

namespace {

// Any status not listed gets the word "Status", so every status line still has a reason phrase.
const char* GetReason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 303:
            return "See Other";
        case 307:
            return "Temporary Redirect";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// Strips spaces and tabs at both ends; a string of only blanks gives an empty string.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// One step of a connection's script.
struct StepC {
    // A send carries its bytes and a pause its length in ms; a wait-release step holds until the
    // release count moves past the value saved when the response began.
    enum class Kind { kSend, kPause, kWaitRelease } kind;
    std::string bytes;
    int pauseMs = 0;
};

}  // namespace

// Only Run's thread touches a connection, since the connections vector is local to Run, so these
// fields need no lock.
struct HttpTestServerC::ConnectionC {
    int fd = -1;
    std::string in;
    // Set from the moment a whole request arrives until its script ends; meanwhile the socket is
    // neither polled for input nor read.
    bool responding = false;
    std::vector<StepC> steps;
    // Index of the next step in steps to run.
    size_t step = 0;
    std::string out;            // bytes of the current send step not yet written
    uint32_t pauseEnd = 0;      // when the current pause ends; 0 when none runs
    uint64_t releasesSeen = 0;  // the release count when the connection began to respond
    bool keep = false;          // the connection waits for another request after this one
    int served = 0;             // the requests answered on the connection
    SSL* ssl = nullptr;         // with TLS
    bool handshaking = false;
    short tlsWants = POLLIN;  // what the handshake waits for

    // The connection is destroyed when Run erases it. A socket that a step already closed has fd
    // -1, so it is not closed twice.
    ~ConnectionC() {
        if (ssl != nullptr) {
            if (!handshaking) {
                SSL_shutdown(ssl);  // a close_notify, so that the client sees a clean end
            }
            SSL_free(ssl);
        }
        if (fd >= 0) {
            close(fd);
        }
    }
};

HttpTestResponseC HttpTestResponseC::Ok(std::string body, std::string contentType) {
    HttpTestResponseC response;
    // Replaces the default headers, so Content-Type is the only header.
    response.headers = {{"Content-Type", std::move(contentType)}};
    response.body = std::move(body);
    return response;
}

HttpTestResponseC HttpTestResponseC::Status(int status) {
    // Built on Ok, so the body is the status with its reason, such as "404 Not Found", as
    // text/plain.
    HttpTestResponseC response = Ok(std::to_string(status) + " " + GetReason(status), "text/plain");
    response.status = status;
    return response;
}

HttpTestResponseC HttpTestResponseC::Redirect(int status, std::optional<std::string> location) {
    // For 302 with "/next" the body is "302 Found", and the headers are Content-Type and then
    // Location.
    HttpTestResponseC response = Status(status);
    if (location) {
        response.headers.emplace_back("Location", *location);
    }
    return response;
}

// Returns the first match in arrival order; a later duplicate is not seen here, but CountHeaders
// counts it.
std::optional<std::string> HttpTestRequestC::FindHeader(const std::string& name) const {
    for (const auto& [headerName, value] : headers) {
        if (strcasecmp(headerName.c_str(), name.c_str()) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

int HttpTestRequestC::CountHeaders(const std::string& name) const {
    return static_cast<int>(std::count_if(headers.begin(), headers.end(), [&](const auto& header) {
        return strcasecmp(header.first.c_str(), name.c_str()) == 0;
    }));
}

// Nothing is opened yet; Start binds the socket.
HttpTestServerC::HttpTestServerC(std::string address, uint16_t port)
    : address_(std::move(address)), port_(port) {}

// Stop joins the thread before the members go, because Run uses them.
HttpTestServerC::~HttpTestServerC() {
    Stop();
}

// Reads the PEM certificate and key from memory into a new context. The parsed objects and BIOs
// are freed in every case, since the SSL_CTX_use calls keep references of their own.
bool HttpTestServerC::EnableTls(const TestCertificateC& certificate) {
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    BIO* certificateBio = BIO_new_mem_buf(certificate.certificatePem.data(),
                                          static_cast<int>(certificate.certificatePem.size()));
    BIO* keyBio =
        BIO_new_mem_buf(certificate.keyPem.data(), static_cast<int>(certificate.keyPem.size()));
    X509* x509 = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    // The chain stops at the first failure, so a missing context or unreadable PEM never reaches
    // the use calls.
    const bool usable = context && x509 != nullptr && key != nullptr &&
                        SSL_CTX_use_certificate(context.get(), x509) == 1 &&
                        SSL_CTX_use_PrivateKey(context.get(), key) == 1;
    X509_free(x509);
    EVP_PKEY_free(key);
    BIO_free(certificateBio);
    BIO_free(keyBio);
    if (!usable) {
        return false;
    }
    // Partial writes let SendSome report a short count the way send does. A moving buffer is
    // allowed because Advance erases the written bytes from out, which can move the data between
    // retries.
    SSL_CTX_set_mode(context.get(),
                     SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // Set only on success, so a failed call leaves any earlier context in place.
    tls_ = std::move(context);
    return true;
}

bool HttpTestServerC::Start() {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port_);
    // Never anything but loopback.
    if (inet_pton(AF_INET, address_.c_str(), &socketAddress.sin_addr) != 1 ||
        (ntohl(socketAddress.sin_addr.s_addr) >> 24) != 127 || thread_.joinable()) {
        return false;
    }
    // Non-blocking, so accept4 in Run can drain the queue until it fails.
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The eventfd lets other threads cut Run's poll short.
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int yes = 1;
    socklen_t length = sizeof socketAddress;
    // On any failure Stop closes whichever descriptors were opened; no thread runs yet.
    if (listenFd_ < 0 || wakeFd_ < 0 ||
        setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        bind(listenFd_, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress) != 0 ||
        listen(listenFd_, 64) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&socketAddress), &length) != 0) {
        Stop();
        return false;
    }
    // With port 0 this is the port the kernel chose, which GetPort and GetUrl then report.
    port_ = ntohs(socketAddress.sin_port);
    // Cleared so that a server stopped earlier can start again.
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

// stopping_ is set under the lock before the wake, so Run sees it at the top of its next pass.
void HttpTestServerC::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The descriptors close only after the join, so Run never polls a closed one.
    if (thread_.joinable()) {
        Wake();
        thread_.join();
    }
    // Each is reset to -1, so a second Stop, such as the one in the destructor, closes nothing
    // twice.
    for (int* fd : {&listenFd_, &wakeFd_}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

std::string HttpTestServerC::GetHost() const {
    return address_ + ":" + std::to_string(port_);
}

std::string HttpTestServerC::GetUrl(const std::string& path) const {
    return (tls_ ? "https://" : "http://") + GetHost() + path;
}

void HttpTestServerC::SetResponse(const std::string& path, HttpTestResponseC response) {
    std::lock_guard lock(mutex_);
    // Replaces any earlier response for the path. Requests already answered keep theirs, because
    // Respond works on a copy.
    responses_[path] = std::move(response);
}

void HttpTestServerC::ReleaseStalled() {
    {
        std::lock_guard lock(mutex_);
        // A count, not a flag: each connection compares it with the value saved when it began
        // responding. So one release frees every body stalled so far and none that stall later.
        ++releases_;
    }
    Wake();
}

std::vector<HttpTestRequestC> HttpTestServerC::GetRequests() const {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller can read it while the thread adds more.
    return requests_;
}

bool HttpTestServerC::WaitForRequests(size_t count, uint32_t timeoutMs) const {
    std::unique_lock lock(mutex_);
    // Respond's notify_all wakes this wait. The predicate also covers requests that came before
    // the call and spurious wakeups.
    return requestArrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return requests_.size() >= count; });
}

int HttpTestServerC::GetMaxOpenConnections() const {
    std::lock_guard lock(mutex_);
    return maxOpenConnections_;
}

int HttpTestServerC::GetConnectionCount() const {
    std::lock_guard lock(mutex_);
    return acceptedConnections_;
}

void HttpTestServerC::SetKeepAlive(bool keep) {
    std::lock_guard lock(mutex_);
    keepAlive_ = keep;
}

// Only raises the flag; Run closes the idle connections on its next pass.
void HttpTestServerC::CloseIdleConnections() {
    {
        std::lock_guard lock(mutex_);
        closeIdle_ = true;
    }
    Wake();
}

void HttpTestServerC::Wake() {
    const uint64_t one = 1;
    // Adds 1 to the eventfd counter, which makes it readable and ends Run's poll.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

// Each pass builds the poll set again, waits, accepts new clients, runs every connection as far as
// it can go without blocking, and drops the finished ones.
void HttpTestServerC::Run() {
    std::vector<std::unique_ptr<ConnectionC>> connections;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                break;
            }
        }
        // The wake and listen descriptors always take slots 0 and 1, so their revents are found by
        // index.
        std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        // -1 waits with no limit unless a pause is running.
        int timeoutMs = -1;
        const uint32_t now = platform::GetTickCount();
        for (const auto& connection : connections) {
            // A connection that is responding asks for no input, so bytes the client sends early
            // do not keep waking poll.
            short events = connection->responding ? 0 : POLLIN;
            // During the handshake, poll for whatever SSL last asked for.
            if (connection->handshaking) {
                events = connection->tlsWants;
            }
            if (!connection->out.empty()) {
                events |= POLLOUT;
            }
            fds.push_back({connection->fd, events, 0});
            if (connection->pauseEnd != 0) {
                // The unsigned difference, cast to int, stays right across a wrap of the tick
                // counter; a pause already over gives a negative value.
                const int left = static_cast<int>(connection->pauseEnd - now);
                // The first pause sets the timeout and later ones can only shorten it, floored at
                // 0: pauses ending in 30 and 10 ms give 10, and an overdue one gives 0.
                timeoutMs = std::max(0, timeoutMs < 0 ? left : std::min(timeoutMs, left));
            }
        }
        // The result is not checked: each descriptor is then handled through its revents or
        // through non-blocking calls.
        poll(fds.data(), fds.size(), timeoutMs);
        if ((fds[0].revents & POLLIN) != 0) {
            // Reading sets the eventfd counter back to 0, so the next poll blocks again.
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
        }
        if ((fds[1].revents & POLLIN) != 0) {
            // Accepts until accept4 fails, as it does once no connection waits.
            for (int fd;
                 (fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                auto connection = std::make_unique<ConnectionC>();
                connection->fd = fd;
                if (tls_) {
                    // Each connection gets its own SSL on the shared context, set to take the
                    // server's side of the handshake.
                    connection->ssl = SSL_new(tls_.get());
                    SSL_set_fd(connection->ssl, fd);
                    SSL_set_accept_state(connection->ssl);
                    connection->handshaking = true;
                }
                connections.push_back(std::move(connection));
                // The test thread reads these counters, so they change under the lock; the peak
                // takes the open count after this accept.
                std::lock_guard lock(mutex_);
                maxOpenConnections_ = std::max(maxOpenConnections_, ++openConnections_);
                ++acceptedConnections_;
            }
        }
        // Read after the poll and the accepts, so pauses are timed from when the connections
        // actually run.
        const uint32_t after = platform::GetTickCount();
        bool closeIdle = false;
        {
            std::lock_guard lock(mutex_);
            // Read and cleared in one step, so one CloseIdleConnections call acts on one pass.
            closeIdle = std::exchange(closeIdle_, false);
        }
        // Every connection runs on every pass, whatever its revents; the calls are non-blocking
        // and stop when the socket has no more to give. A connection whose fd became -1 in any
        // step falls through to removal.
        std::erase_if(connections, [&](const std::unique_ptr<ConnectionC>& connection) {
            // Idle means it answered at least one request, has no script running and holds no
            // bytes of a next request.
            if (closeIdle && connection->served > 0 && !connection->responding &&
                connection->in.empty()) {
                close(connection->fd);
                connection->fd = -1;
            }
            if (connection->handshaking && !Handshake(connection.get())) {
                close(connection->fd);
                connection->fd = -1;
            }
            // Still handshaking: wait for the next pass. A handshake that finished just now goes
            // straight on to reading.
            if (connection->fd >= 0 && connection->handshaking) {
                return false;
            }
            if (connection->fd >= 0 && !connection->responding) {
                // May set responding, in which case Advance starts sending on this same pass.
                ReadRequest(connection.get());
            }
            // True from Advance means there is more to do later. False means the script ended on a
            // connection that closes, or a send failed.
            if (connection->fd >= 0 && connection->responding && Advance(connection.get(), after)) {
                return false;
            }
            // Waiting for a request, either kept alive or not yet whole: keep the connection.
            if (connection->fd >= 0 && !connection->responding) {
                return false;
            }
            // Removal destroys the ConnectionC, which frees its SSL and closes its socket.
            std::lock_guard lock(mutex_);
            --openConnections_;
            return true;
        });
    }
    // The remaining connections close on the server's thread before it ends.
    connections.clear();
    std::lock_guard lock(mutex_);
    // No connection is left; the peak in maxOpenConnections_ stays.
    openConnections_ = 0;
}

// Called on each pass while handshaking. A want keeps the connection and sets what poll waits for;
// any other error drops it.
bool HttpTestServerC::Handshake(ConnectionC* connection) {
    // Empties this thread's OpenSSL error queue, so SSL_get_error judges only this call.
    ERR_clear_error();
    const int result = SSL_do_handshake(connection->ssl);
    if (result == 1) {
        connection->handshaking = false;
        return true;
    }
    switch (SSL_get_error(connection->ssl, result)) {
        case SSL_ERROR_WANT_READ:
            connection->tlsWants = POLLIN;
            return true;
        case SSL_ERROR_WANT_WRITE:
            connection->tlsWants = POLLOUT;
            return true;
        default:
            return false;  // the client refused the certificate, or went away
    }
}

// Maps the TLS outcomes onto recv's convention, so ReadRequest treats both paths alike.
ssize_t HttpTestServerC::ReceiveSome(ConnectionC* connection, char* buffer, size_t size) {
    if (connection->ssl == nullptr) {
        return recv(connection->fd, buffer, size, 0);
    }
    ERR_clear_error();
    size_t count = 0;
    if (SSL_read_ex(connection->ssl, buffer, size, &count) == 1) {
        return static_cast<ssize_t>(count);
    }
    // The second argument is the call's return value, and the _ex calls return 0 on failure.
    switch (SSL_get_error(connection->ssl, 0)) {
        // Either want becomes EAGAIN, so the caller tries again on a later pass.
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            errno = EAGAIN;
            return -1;
        // A close_notify from the client reads as the end of the stream, as recv's 0 does.
        case SSL_ERROR_ZERO_RETURN:
            return 0;
        default:
            errno = ECONNRESET;
            return -1;
    }
}

ssize_t HttpTestServerC::SendSome(ConnectionC* connection, const char* data, size_t size) {
    if (connection->ssl == nullptr) {
        return send(connection->fd, data, size, MSG_NOSIGNAL);
    }
    ERR_clear_error();
    size_t count = 0;
    if (SSL_write_ex(connection->ssl, data, size, &count) == 1) {
        return static_cast<ssize_t>(count);
    }
    const int error = SSL_get_error(connection->ssl, 0);
    // Anything but a want becomes EPIPE, which Advance treats as a dead connection.
    errno = error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? EAGAIN : EPIPE;
    return -1;
}

// Drains the socket into in, then parses only once the blank line after the head has arrived; a
// partial request waits in in for a later pass.
void HttpTestServerC::ReadRequest(ConnectionC* connection) {
    char chunk[4096];
    for (;;) {
        const ssize_t count = ReceiveSome(connection, chunk, sizeof chunk);
        if (count > 0) {
            connection->in.append(chunk, static_cast<size_t>(count));
            continue;
        }
        // Only EAGAIN, EWOULDBLOCK or EINTR mean the socket is drained for now.
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            close(connection->fd);  // the client went away before its request was whole
            connection->fd = -1;
            return;
        }
        break;
    }
    // headEnd is where the blank line's CRLF pair starts; headEnd + 4 is the first body byte.
    const size_t headEnd = connection->in.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        return;
    }
    HttpTestRequestC request;
    request.head = connection->in.substr(0, headEnd + 4);
    size_t lineStart = 0;
    size_t bodyLength = 0;
    // Stops at the line that ends at headEnd + 2, the empty one. For "GET / HTTP/1.0\r\nA:
    // b\r\n\r\n", headEnd is 20; the lines end at 14 and 20, and the loop stops when find returns
    // 22.
    for (size_t lineEnd; (lineEnd = request.head.find("\r\n", lineStart)) != headEnd + 2 &&
                         lineEnd != std::string::npos;
         lineStart = lineEnd + 2) {
        const std::string line = request.head.substr(lineStart, lineEnd - lineStart);
        if (lineStart == 0) {
            // For "GET /a?x=1 HTTP/1.1" this gives method "GET", target "/a?x=1" and version
            // "HTTP/1.1"; without a second space the target runs to the end and the version is
            // empty.
            const size_t first = line.find(' ');
            const size_t second = line.find(' ', first + 1);
            request.method = line.substr(0, first);
            request.target = line.substr(first + 1, second - first - 1);
            request.version = second == std::string::npos ? "" : line.substr(second + 1);
            continue;
        }
        // A line without a colon becomes a header named by the whole line with an empty value;
        // values are trimmed, names are not.
        const size_t colon = line.find(':');
        request.headers.emplace_back(
            line.substr(0, colon), colon == std::string::npos ? "" : Trim(line.substr(colon + 1)));
    }
    if (const std::optional<std::string> length = request.FindHeader("Content-Length")) {
        bodyLength = std::stoul(*length);
    }
    // Not all of the body is here yet: the head is parsed again on a later pass.
    if (connection->in.size() < headEnd + 4 + bodyLength) {
        return;
    }
    request.body = connection->in.substr(headEnd + 4, bodyLength);
    // Only this request's bytes are removed, so the start of a next request stays in in.
    connection->in.erase(0, headEnd + 4 + bodyLength);
    request.path = request.target;
    if (request.path.compare(0, 7, "http://") == 0) {
        const size_t slash = request.path.find('/', 7);
        request.path = slash == std::string::npos ? "/" : request.path.substr(slash);
    }
    request.arrivalTick = platform::GetTickCount();
    if (connection->ssl != nullptr) {
        const char* name = SSL_get_servername(connection->ssl, TLSEXT_NAMETYPE_host_name);
        request.serverName = name != nullptr ? name : "";
    }
    Respond(connection, std::move(request));
}

// Picks the response, records the request and writes the connection's script; nothing is sent
// here, Advance sends it.
void HttpTestServerC::Respond(ConnectionC* connection, HttpTestRequestC request) {
    // The default for a path with no response; a mapped path gets a copy, so the headers below can
    // change without touching the map.
    HttpTestResponseC response = HttpTestResponseC::Status(404);
    const std::optional<std::string> asked = request.FindHeader("Connection");
    // Only the exact value keep-alive, in any case, counts; a list such as "keep-alive, Upgrade"
    // does not.
    const bool asksKeepAlive = asked && strcasecmp(asked->c_str(), "keep-alive") == 0;
    bool keepAlive = false;
    {
        std::lock_guard lock(mutex_);
        if (auto found = responses_.find(request.path); found != responses_.end()) {
            response = found->second;
        }
        keepAlive = keepAlive_;
        // Saved under the same lock as the recorded request, so a ReleaseStalled made after
        // WaitForRequests has seen the request always releases it.
        connection->releasesSeen = releases_;
        requests_.push_back(std::move(request));
    }
    // Notified after the lock is let go, so a woken waiter does not block on it at once.
    requestArrived_.notify_all();
    using Fault = HttpTestResponseC::Fault;
    // Cleared because a kept-alive connection still holds the script of its previous request.
    connection->steps.clear();
    connection->step = 0;
    connection->responding = true;
    // These faults leave the script empty and keep false, so Advance returns false on its first
    // call and the connection closes with nothing sent. served does not rise here, so
    // kCloseOnReuse on a fresh connection gets a normal answer.
    if ((response.fault == Fault::kCloseOnReuse && connection->served > 0) ||
        response.fault == Fault::kCloseAtOnce || response.fault == Fault::kResetAtOnce) {
        if (response.fault == Fault::kResetAtOnce) {
            const linger reset{1, 0};  // the close sends a reset
            setsockopt(connection->fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        connection->keep = false;  // the script is empty: the connection closes
        return;
    }
    ++connection->served;
    // All four must hold: the server setting, the client asking, a Content-Length marking the end,
    // and no planned drop.
    connection->keep = keepAlive && asksKeepAlive && response.sendContentLength &&
                       response.fault != Fault::kDropMidBody;
    if (connection->keep) {
        response.headers.emplace_back("Connection", "keep-alive");
    }

    std::string head = response.version + " " + std::to_string(response.status) + " " +
                       GetReason(response.status) + "\r\n";
    // The headers go out in the given order, then Content-Length, then the blank line.
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    // The length is that of the whole body, even for kDropMidBody, which sends less.
    if (response.sendContentLength) {
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    head += "\r\n";
    using Kind = StepC::Kind;
    std::vector<StepC>& steps = connection->steps;
    // Cuts the bytes into pieces of pieceBytes, each followed by a pause: 10 bytes with pieceBytes
    // 4 give sends of 4, 4 and 2, with a pause after each, the last one included.
    const auto sendSlowly = [&](const std::string& bytes) {
        for (size_t at = 0; at < bytes.size(); at += response.pieceBytes) {
            steps.push_back({Kind::kSend, bytes.substr(at, response.pieceBytes)});
            steps.push_back({Kind::kPause, "", response.pauseMs});
        }
    };
    if (response.fault == Fault::kSlowHead) {
        // The interim text is slowed along with the head.
        sendSlowly(response.interim + head);
    } else {
        // The interim text and the head go out as one send step.
        steps.push_back({Kind::kSend, response.interim + head});
    }
    switch (response.fault) {
        case Fault::kNone:
        case Fault::kCloseOnReuse:
        case Fault::kCloseAtOnce:
        case Fault::kResetAtOnce:
        case Fault::kSlowHead:
            // kCloseAtOnce and kResetAtOnce returned above; here kCloseOnReuse is only a fresh
            // connection's normal answer.
            steps.push_back({Kind::kSend, response.body});
            break;
        case Fault::kSlowBody:
            sendSlowly(response.body);
            break;
        case Fault::kStalledBody:
            // The wait sits between the head and the body, so the client has the head while the
            // body stalls.
            steps.push_back({Kind::kWaitRelease, ""});
            steps.push_back({Kind::kSend, response.body});
            break;
        case Fault::kDropMidBody:
            // Only the first pieceBytes go; keep is false, so the connection closes once this send
            // is done, short of the announced length.
            steps.push_back({Kind::kSend, response.body.substr(0, response.pieceBytes)});
            break;
    }
}

// Flushes out, then runs steps one by one until one cannot finish now; true to be called again on
// a later pass, false to close.
bool HttpTestServerC::Advance(ConnectionC* connection, uint32_t now) {
    for (;;) {
        while (!connection->out.empty()) {
            const ssize_t count =
                SendSome(connection, connection->out.data(), connection->out.size());
            // A want or an interruption keeps the connection and the unsent bytes; any other error
            // ends it.
            if (count < 0) {
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            }
            // A partial write leaves the rest at the front of out for the next call.
            connection->out.erase(0, static_cast<size_t>(count));
        }
        if (connection->step == connection->steps.size()) {
            if (!connection->keep) {
                return false;  // the whole script ran: the connection closes
            }
            connection->responding = false;  // the connection waits for the next request
            // The steps stay as they are until Respond clears them for the next request.
            return true;
        }
        const StepC& step = connection->steps[connection->step];
        switch (step.kind) {
            case StepC::Kind::kSend:
                // Only loads out; the while at the top of the loop sends it after the step index
                // has moved on.
                connection->out = step.bytes;
                break;
            case StepC::Kind::kPause:
                // The pause starts the first time it is reached and keeps its end across passes.
                if (connection->pauseEnd == 0) {
                    // At tick 1000 with 50 ms the pause ends at 1050; Run's poll timeout brings
                    // the connection back then.
                    connection->pauseEnd = now + static_cast<uint32_t>(step.pauseMs);
                }
                // The signed difference keeps the comparison right across a tick wrap: an end of 5
                // with now at 4294967290 leaves 11 ms.
                if (static_cast<int32_t>(connection->pauseEnd - now) > 0) {
                    return true;
                }
                // Cleared so the next pause step sets a fresh end and Run no longer counts this
                // one in its timeout.
                connection->pauseEnd = 0;
                break;
            case StepC::Kind::kWaitRelease: {
                std::lock_guard lock(mutex_);
                // No release since this request arrived: hold here, checked again each pass;
                // ReleaseStalled's Wake starts that pass.
                if (releases_ == connection->releasesSeen) {
                    return true;
                }
                break;
            }
        }
        // Reached only when the step finished, or for a send once its bytes sit in out.
        ++connection->step;
    }
}

}  // namespace test_support
