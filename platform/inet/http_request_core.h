// The state of one request of the HTTP client: what the caller asked for, the socket, the bytes
// on their way out and in, the response, and the one operation that may be pending.
//
// Every member is called with the session's lock held: the operations by the caller's thread
// through HttpClientRequestC, the network steps by the session's loop. The network steps put
// the statuses that they cause into a list that the loop hands to the status callback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/inet/http_endpoint.h"
#include "platform/inet/http_header_list.h"
#include "platform/inet/http_response_head.h"
#include "platform/inet/http_session_core.h"
#include "platform/inet/http_socket.h"
#include "platform/inet/http_stream.h"
#include "platform/inet/http_types.h"

namespace platform {

struct HttpStatusEventC {
    uint32_t status = 0;
    HttpAsyncResultC result;
};
using HttpStatusEvents = std::vector<HttpStatusEventC>;

// The request target for an object (path and query): the object up to any "#" (a fragment
// never goes to the server), with a "/" in front when it has none. False when it holds a
// blank, a control character or a byte above 0x7E, which cannot go into a request line.
bool MakeRequestTarget(std::string_view object, std::string* target);

class HttpRequestCoreC {
public:
    // `object` is a request target that HttpClientConnectionC checked and cut at its fragment.
    HttpRequestCoreC(std::shared_ptr<HttpConnectionCoreC> connection, HttpMethod method,
                     std::string object, uint32_t flags, uintptr_t context);
    ~HttpRequestCoreC();
    HttpRequestCoreC(const HttpRequestCoreC&) = delete;
    HttpRequestCoreC& operator=(const HttpRequestCoreC&) = delete;

    // The operations; see HttpClientRequestC.
    uint32_t AddHeader(std::string_view line, HttpHeaderMode mode);
    uint32_t Send(uint32_t bodyLength, uint32_t now);
    uint32_t Write(const void* data, size_t size, uint32_t* written);
    uint32_t End(uint32_t now);
    uint32_t QueryAvailable(uint32_t now, uint32_t* count);
    uint32_t Read(void* buffer, size_t size, uint32_t now, uint32_t* read);
    uint32_t Query(HttpQuery what, std::string* text) const;
    void SetReceiveTimeout(uint32_t timeoutMs) { timeoutMs_ = timeoutMs; }

    // Stops all work for good: the handle, its connection or its session was closed.
    void Cancel();
    bool IsUsable() const;
    bool BelongsTo(const HttpConnectionCoreC& connection) const {
        return connection_.get() == &connection;
    }
    uintptr_t GetContext() const { return context_; }

    // The network steps of the session's loop.
    bool NeedsResolve() const { return phase_ == Phase::kResolve; }
    // Before resolving: takes an idle kept-alive socket of the request's route, when the pool
    // has one, and sends on it. False when there was none.
    bool TakeIdleStream(uint32_t now, HttpStatusEvents* events);
    HttpEndpointC BeginResolve();  // gives the endpoint to connect to: the proxy or the server
    void OnResolved(uint32_t result, const std::vector<HttpSocketAddressC>& addresses, uint32_t now,
                    HttpStatusEvents* events);
    int GetPollFd() const { return stream_ ? stream_->GetFd() : -1; }
    short GetPollEvents() const;
    // Received bytes wait inside the stream (TLS), where polling the socket cannot see them.
    bool HasBufferedInput() const;
    void OnSocketReady(int fd, short revents, uint32_t now, HttpStatusEvents* events);
    std::optional<uint32_t> GetMsUntilDeadline(uint32_t now) const;
    void CheckDeadline(uint32_t now, HttpStatusEvents* events);
    // True when the loop has nothing to do for the request any more.
    bool IsDoneWithNetwork() const;

private:
    enum class Phase {
        kOpen,           // headers may be added; nothing sent
        kResolve,        // waiting for the loop to resolve the host
        kResolving,      // the loop resolves the host
        kConnecting,     // a connect is under way
        kTunnelOut,      // the CONNECT request of an https tunnel goes out to the proxy
        kTunnelIn,       // the proxy's answer to the CONNECT request comes in
        kHandshaking,    // the TLS handshake runs
        kSending,        // the head and the body go out
        kReceivingHead,  // the whole request is out; the response head comes in
        kReceivingBody,  // the head is read; the body comes in
        kDone,           // the body is complete
        kFailed,         // `error_` says why
    };
    enum class Operation { kNone, kSend, kEnd, kData };

    std::string GetUrl() const;
    uint16_t GetDefaultPort() const;  // of the request's scheme
    std::string MakeHead() const;
    void ConnectNext(uint32_t now, HttpStatusEvents* events);
    void OnConnected(uint32_t now, HttpStatusEvents* events);
    void StartTls(uint32_t now, HttpStatusEvents* events);
    void Handshake(uint32_t now, HttpStatusEvents* events);
    void Tunnel(uint32_t now, HttpStatusEvents* events);
    void StartSending(uint32_t now, HttpStatusEvents* events);
    void TakeHeads(uint32_t now, HttpStatusEvents* events);
    void WriteOut(uint32_t now, HttpStatusEvents* events);
    void ReadIn(uint32_t now, HttpStatusEvents* events);
    void OnHead(size_t headLength, uint32_t now, HttpStatusEvents* events);
    bool FollowRedirect(HttpStatusEvents* events);
    void AcceptBody(std::string_view bytes, HttpStatusEvents* events);
    void FinishBody(HttpStatusEvents* events);
    void Fail(uint32_t error, HttpStatusEvents* events);
    // A reused socket that failed before any byte of the response: true when the request goes
    // again on a new socket instead of failing.
    bool RetryOnNewSocket(uint32_t error);
    // The socket can serve another request: the response ended at its known length and the
    // server keeps the connection.
    bool CanKeepStream() const;
    std::string GetRoute() const;
    void Complete(uint32_t error, HttpStatusEvents* events);
    void CloseSocket();
    void StartCacheFile();
    void DropCacheFile();

    const std::shared_ptr<HttpConnectionCoreC> connection_;
    const uint32_t flags_;
    const uintptr_t context_;
    HttpMethod method_;
    HttpEndpointC endpoint_;  // the server; changes when a redirect is followed
    bool secure_;             // https; changes when a redirect is followed
    std::string object_;
    HttpHeaderListC headers_;
    uint32_t timeoutMs_ = kHttpDefaultReceiveTimeoutMs;
    bool closed_ = false;

    Phase phase_ = Phase::kOpen;
    Operation pending_ = Operation::kNone;
    uint32_t waitSince_ = 0;  // when the pending operation began or bytes last moved
    uint32_t error_ = 0;
    int redirects_ = 0;

    std::vector<HttpSocketAddressC> addresses_;
    size_t nextAddress_ = 0;
    std::unique_ptr<HttpStreamC> stream_;
    bool reused_ = false;         // the socket came from the pool of idle sockets
    bool retried_ = false;        // the request went again on a new socket after a reused one
    bool heardResponse_ = false;  // a byte of the response has arrived on the socket
    bool overrun_ = false;        // the server sent more than the response
    int interimHeads_ = 0;        // 1xx responses skipped

    uint32_t announced_ = 0;  // the body length that Send announced
    bool ended_ = false;      // End was called
    std::string body_;        // the body written so far (kept to send again after a redirect)
    std::string out_;         // head and body on their way out
    size_t headLength_ = 0;
    size_t sent_ = 0;

    std::string headIn_;  // the response head while it arrives
    std::optional<HttpResponseHeadC> head_;
    std::optional<uint64_t> bodyLeft_;  // body bytes still to come, when the length is known
    std::string bodyIn_;                // body bytes not yet read by the caller

    std::string cacheFile_;  // the cache entry's body while it arrives
    int cacheFd_ = -1;
    uint64_t cacheBytes_ = 0;  // written to the cache file
};

}  // namespace platform
