// An asynchronous HTTP/1.0 client: sessions, connections and requests.
//
// A session runs one thread of its own. On it the session does the network work of its
// requests and calls its status callback; no operation of a handle ever blocks on the network.
// (A request without a body that takes an idle kept-alive socket while that thread sleeps
// sends its head from within SendRequest, so that only the answer wakes the thread.)
// An operation answers kHttpOk, kHttpPending or a failure code (http_errors.h). A pending
// operation ends with the status kHttpStatusRequestComplete, given to the callback with the
// request's context value and the result. A request carries one pending operation at a time.
//
// The life of a request: OpenRequest, AddHeaders, SendRequest (pending; completes when the
// request head is out), WriteBody (as much as SendRequest announced), EndRequest (pending;
// completes when the response head is in), then QueryDataAvailable and ReadData until ReadData
// gives 0 bytes.
//
// Requests stay HTTP/1.0 but ask the server to keep the connection ("Connection: Keep-Alive").
// A response that ends at its known length on a connection the server keeps leaves its socket
// idle in the pool of the process (http_idle_pool.h), and the next request to the same scheme,
// host and port takes it; a reused socket that fails before the first byte of the response is
// replaced once by a new one, unseen by the caller. Any other socket closes after its response,
// which reaches the callback as kHttpStatusClosingConnection and then
// kHttpStatusConnectionClosed.
//
// A response's body ends at its Content-Length, after its last chunk (a server that sends
// chunks anyway; the body is read without their framing) or with the connection. A head that
// leaves that end in doubt (lengths that differ or are no number, other transfer codings, a
// length beside chunks) fails the request with kHttpInvalidServerResponse.
//
// A request with kHttpFlagSecure speaks https: TLS to the server (through a proxy, in a CONNECT
// tunnel), SNI sent, and the server's certificate checked against the trust store
// (http_tls_context.h) and the host name; a certificate that fails a check fails the request
// with the code of that check (http_errors.h). A redirect may lead from http to https and back.
//
// Closing a handle (Close, or destroying it) cancels its pending work and that of the handles
// under it (a connection's requests, a session's connections and requests); their later
// operations answer kHttpInvalidHandle. Once Close has returned, no callback for the closed
// handles runs: Close waits for one that is running at that moment, unless it is called on the
// session's own thread (from within the callback), when it returns at once and no further
// callback for those handles begins. So a caller must not hold, while it closes a handle, a lock
// that its status callback takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/inet/http_header_list.h"
#include "platform/inet/http_types.h"

namespace platform {

class HttpSessionCoreC;
struct HttpConnectionCoreC;
class HttpRequestCoreC;
class HttpClientConnectionC;
class HttpClientRequestC;

enum class HttpProxyMode {
    kPreconfigured,  // the proxy that the environment names (http_proxy.h), or none
    kDirect,
};

class HttpClientSessionC {
public:
    // A new session whose requests send `agent` as their User-Agent unless they replace it.
    // The callback is called on the session's thread. None when the agent holds a line break or
    // the session's thread cannot be started.
    static std::unique_ptr<HttpClientSessionC> Open(std::string_view agent, HttpProxyMode proxy,
                                                    HttpStatusCallback callback);
    ~HttpClientSessionC();
    HttpClientSessionC(const HttpClientSessionC&) = delete;
    HttpClientSessionC& operator=(const HttpClientSessionC&) = delete;

    // A connection to the host: "name", "name:port", "[v6]" or "[v6]:port". A port in the text
    // wins over `port`; without either the port is 80 (`port` 0 means none), so an https caller
    // gives 443. No network work is
    // done until a request is sent. None for a host text that is not a host, or after Close.
    std::unique_ptr<HttpClientConnectionC> Connect(std::string_view host, uint16_t port = 0);

    void Close();

private:
    explicit HttpClientSessionC(std::shared_ptr<HttpSessionCoreC> core);

    std::shared_ptr<HttpSessionCoreC> core_;
};

class HttpClientConnectionC {
public:
    ~HttpClientConnectionC();
    HttpClientConnectionC(const HttpClientConnectionC&) = delete;
    HttpClientConnectionC& operator=(const HttpClientConnectionC&) = delete;

    // A new request for `object` (the path and query, with or without its leading "/"). A "#"
    // and what follows is never sent. None when the object holds a blank or a control
    // character, or when the connection is closed. The request's version is HTTP/1.0.
    std::unique_ptr<HttpClientRequestC> OpenRequest(HttpMethod method, std::string_view object,
                                                    uint32_t flags, uintptr_t context);

    void Close();

private:
    friend class HttpClientSessionC;
    explicit HttpClientConnectionC(std::shared_ptr<HttpConnectionCoreC> core);

    std::shared_ptr<HttpConnectionCoreC> core_;
};

class HttpClientRequestC {
public:
    ~HttpClientRequestC();
    HttpClientRequestC(const HttpClientRequestC&) = delete;
    HttpClientRequestC& operator=(const HttpClientRequestC&) = delete;

    // Adds one header line ("Name: value"), before the request is sent. The client writes Host
    // and Content-Length itself. kHttpInvalidHeader for a line that holds a CR or LF (other than
    // one CR LF at its end); such a header is never sent.
    uint32_t AddHeaders(std::string_view line, HttpHeaderMode mode);

    // Starts the request, announcing a body of `bodyLength` bytes. kHttpPending; the completion
    // reports the connection's result (kHttpNameNotResolved, kHttpCannotConnect, ...).
    uint32_t SendRequest(uint32_t bodyLength);

    // Writes body bytes after SendRequest has completed; never more than it announced. kHttpOk
    // with all bytes taken.
    uint32_t WriteBody(const void* data, size_t size, uint32_t* written);

    // Ends the request once the whole announced body was written. kHttpPending; completes when
    // the response head has arrived (after any redirects the request follows).
    uint32_t EndRequest();

    // The body bytes that can be read at once: kHttpOk with a count (0 at the end of the body),
    // or kHttpPending, which completes when bytes arrive, the body ends or the request fails.
    uint32_t QueryDataAvailable(uint32_t* count);

    // Reads body bytes: kHttpOk with the count (0 at the end of the body), or kHttpPending as for
    // QueryDataAvailable; the caller reads again after the completion (a pending read never
    // writes into `buffer` later). Bytes that arrived before a failure are read before it.
    uint32_t ReadData(void* buffer, size_t size, uint32_t* read);

    // The longest wait for the server, in ms, while an operation is pending (kHttpNoTimeout
    // for none; 30000 at first). Any thread may change it at any time; a wait that has already
    // lasted longer (always, for 0) ends at once with kHttpTimeout. The wait for the response
    // head lasts until the whole head is in, whatever parts of it come before; a wait for body
    // bytes, until the next bytes come.
    void SetReceiveTimeout(uint32_t timeoutMs);

    // A part of the response head; kHttpHeaderNotFound when the header is missing, and
    // kHttpIncorrectHandleState before the head has arrived.
    uint32_t QueryInfo(HttpQuery what, std::string* text);
    // The same as a number (for the status code and the Content-Length, which a response whose
    // Content-Length headers differ or are no number never reaches: its head fails the request);
    // kHttpHeaderNotFound also when the header is not a number.
    uint32_t QueryInfoNumber(HttpQuery what, uint64_t* value);
    // The response has ended and its socket closed: kHttpStatusClosingConnection and
    // kHttpStatusConnectionClosed are on their way to the callback, or have reached it.
    bool HasClosedConnection();

    void Close();

private:
    friend class HttpClientConnectionC;
    explicit HttpClientRequestC(std::shared_ptr<HttpRequestCoreC> core,
                                std::shared_ptr<HttpSessionCoreC> session);

    // Runs `operation` under the session's lock and hands the request to the session's loop;
    // an operation that `startsRequest` may send the request at once instead
    // (HttpSessionCoreC::SendWhileLoopSleeps). The analysis does not follow the lock into
    // `operation`, which says so with HttpRequestCoreC::AssertSessionHeld.
    template <typename Operation>
    uint32_t RunOnCore(Operation operation, bool startsRequest = false);

    std::shared_ptr<HttpRequestCoreC> core_;
    std::shared_ptr<HttpSessionCoreC> session_;
};

}  // namespace platform
