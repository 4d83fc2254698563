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

#include "platform/inet/http_chunked_body.h"
#include "platform/inet/http_endpoint.h"
#include "platform/inet/http_header_list.h"
#include "platform/inet/http_response_head.h"
#include "platform/inet/http_session_core.h"
#include "platform/inet/http_socket.h"
#include "platform/inet/http_stream.h"
#include "platform/inet/http_types.h"
#include "platform/inet/url_cache.h"

namespace platform {

// A status that the session's loop keeps to itself, never given to the callback: the request's
// URL cache entry is whole and waits to be written (TakeCacheEntry).
constexpr uint32_t kHttpStatusCacheEntryDone = UINT32_MAX;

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
    // The last owner lets it go: no other thread can reach it.
    ~HttpRequestCoreC() FM_NO_THREAD_SAFETY_ANALYSIS;
    HttpRequestCoreC(const HttpRequestCoreC&) = delete;
    HttpRequestCoreC& operator=(const HttpRequestCoreC&) = delete;

    // The operations; see HttpClientRequestC.
    uint32_t AddHeader(std::string_view line, HttpHeaderMode mode) FM_REQUIRES(GetMutex());
    uint32_t Send(uint32_t bodyLength, uint32_t now) FM_REQUIRES(GetMutex());
    uint32_t Write(const void* data, size_t size, uint32_t* written) FM_REQUIRES(GetMutex());
    uint32_t End(uint32_t now) FM_REQUIRES(GetMutex());
    uint32_t QueryAvailable(uint32_t now, uint32_t* count) FM_REQUIRES(GetMutex());
    uint32_t Read(void* buffer, size_t size, uint32_t now, uint32_t* read) FM_REQUIRES(GetMutex());
    uint32_t Query(HttpQuery what, std::string* text) const FM_REQUIRES(GetMutex());
    void SetReceiveTimeout(uint32_t timeoutMs) FM_REQUIRES(GetMutex()) { timeoutMs_ = timeoutMs; }

    // Stops all work for good: the handle, its connection or its session was closed.
    void Cancel() FM_REQUIRES(GetMutex());
    bool IsUsable() const FM_REQUIRES(GetMutex());
    bool BelongsTo(const HttpConnectionCoreC& connection) const {
        return connection_.get() == &connection;
    }
    uintptr_t GetContext() const { return context_; }
    // The lock of the request's session, which guards the request's state.
    MutexC& GetMutex() const FM_RETURN_CAPABILITY(connection_->session->GetMutex()) {
        return connection_->session->GetMutex();
    }
    // Tells the analysis that the calling thread holds the session's lock where it cannot see
    // that this is the request's session (the session's loop). Checks nothing at run time.
    void AssertSessionHeld() const FM_ASSERT_CAPABILITY(connection_->session->GetMutex()) {}

    // The network steps of the session's loop.
    bool NeedsResolve() const FM_REQUIRES(GetMutex()) { return phase_ == Phase::kResolve; }
    // Before resolving: takes an idle kept-alive socket of the request's route, when the pool
    // has one, and sends on it. False when there was none.
    bool TakeIdleStream(uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    // For the calling thread, right after Send: a request without a body whose time-out lasts at
    // least `loopWaitMs` (how long the loop may sleep before it looks at it) takes an idle
    // kept-alive socket and sends its head at once. True when the whole head went out; the
    // completion is in `events`. False, with whatever happened in `events`, when the loop must
    // carry on: no idle socket, a body or a short time-out, or a socket that blocked or failed.
    bool SendOnIdleStream(uint32_t now, uint32_t loopWaitMs, HttpStatusEvents* events)
        FM_REQUIRES(GetMutex());
    HttpEndpointC BeginResolve()
        FM_REQUIRES(GetMutex());  // gives the endpoint to connect to: the proxy or the server
    void OnResolved(uint32_t result, const std::vector<HttpSocketAddressC>& addresses, uint32_t now,
                    HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    int GetPollFd() const FM_REQUIRES(GetMutex()) { return stream_ ? stream_->GetFd() : -1; }
    short GetPollEvents() const FM_REQUIRES(GetMutex());
    // Received bytes wait inside the stream (TLS), where polling the socket cannot see them.
    bool HasBufferedInput() const FM_REQUIRES(GetMutex());
    void OnSocketReady(int fd, short revents, uint32_t now, HttpStatusEvents* events)
        FM_REQUIRES(GetMutex());
    std::optional<uint32_t> GetMsUntilDeadline(uint32_t now) const FM_REQUIRES(GetMutex());
    void CheckDeadline(uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    // True when the loop has nothing to do for the request any more.
    bool IsDoneWithNetwork() const FM_REQUIRES(GetMutex());
    // True when the loop has work for the request: it was sent and is not done with the network.
    bool HasNetworkWork() const FM_REQUIRES(GetMutex()) {
        return phase_ != Phase::kOpen && !IsDoneWithNetwork();
    }
    // The URL cache entry of a response whose body is complete, for the loop to hand to the
    // cache's writes with the lock let go; until OnCacheEntryWritten the body's end is not told (a
    // pending read waits), so that nobody who has seen the whole response misses its entry.
    UrlCacheWriterC TakeCacheEntry() FM_REQUIRES(GetMutex()) { return std::move(cacheEntry_); }
    void OnCacheEntryWritten(HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    // The body ended and the socket closed with the statuses that tell of it.
    bool HasClosedConnection() const FM_REQUIRES(GetMutex()) { return closedAfterBody_; }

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

    std::string GetUrl() const FM_REQUIRES(GetMutex());
    uint16_t GetDefaultPort() const FM_REQUIRES(GetMutex());  // of the request's scheme
    std::string MakeHead() const FM_REQUIRES(GetMutex());
    void ConnectNext(uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void OnConnected(uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void StartTls(uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void Handshake(uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void Tunnel(uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void StartSending(uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    // Reads the heads that have arrived whole; the first `searched` bytes held no head's end.
    void TakeHeads(size_t searched, uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void WriteOut(uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void ReadIn(uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void OnHead(size_t headLength, uint32_t now, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    bool FollowRedirect(HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void AcceptBody(std::string_view bytes, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void FinishBody(HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void Fail(uint32_t error, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    // Bytes of the answer to the address now asked for have arrived (a head in part, or a
    // body).
    bool IsAnswerBegun() const FM_REQUIRES(GetMutex());
    // A reused socket that failed before any byte of the response: true when the request goes
    // again on a new socket instead of failing.
    bool RetryOnNewSocket(uint32_t error) FM_REQUIRES(GetMutex());
    // The socket can serve another request: the response ended at its known length and the
    // server keeps the connection.
    bool CanKeepStream() const FM_REQUIRES(GetMutex());
    std::string GetRoute() const FM_REQUIRES(GetMutex());
    void Complete(uint32_t error, HttpStatusEvents* events) FM_REQUIRES(GetMutex());
    void CloseSocket() FM_REQUIRES(GetMutex());
    void StartCacheFile() FM_REQUIRES(GetMutex());
    void DropCacheFile() FM_REQUIRES(GetMutex());

    const std::shared_ptr<HttpConnectionCoreC> connection_;
    const uint32_t flags_;
    const uintptr_t context_;
    HttpMethod method_ FM_GUARDED_BY(GetMutex());
    HttpEndpointC endpoint_
        FM_GUARDED_BY(GetMutex());           // the server; changes when a redirect is followed
    bool secure_ FM_GUARDED_BY(GetMutex());  // https; changes when a redirect is followed
    std::string object_ FM_GUARDED_BY(GetMutex());
    HttpHeaderListC headers_ FM_GUARDED_BY(GetMutex());
    uint32_t timeoutMs_ FM_GUARDED_BY(GetMutex()) = kHttpDefaultReceiveTimeoutMs;
    bool closed_ FM_GUARDED_BY(GetMutex()) = false;

    Phase phase_ FM_GUARDED_BY(GetMutex()) = Phase::kOpen;
    Operation pending_ FM_GUARDED_BY(GetMutex()) = Operation::kNone;
    uint32_t waitSince_ FM_GUARDED_BY(GetMutex()) =
        0;  // when the pending operation began or bytes last moved
    uint32_t error_ FM_GUARDED_BY(GetMutex()) = 0;
    int socketError_ FM_GUARDED_BY(GetMutex()) = 0;  // of the last connect that failed
    int redirects_ FM_GUARDED_BY(GetMutex()) = 0;

    std::vector<HttpSocketAddressC> addresses_ FM_GUARDED_BY(GetMutex());
    size_t nextAddress_ FM_GUARDED_BY(GetMutex()) = 0;
    std::unique_ptr<HttpStreamC> stream_ FM_GUARDED_BY(GetMutex());
    bool reused_ FM_GUARDED_BY(GetMutex()) =
        false;  // the socket came from the pool of idle sockets
    bool retried_ FM_GUARDED_BY(GetMutex()) =
        false;  // the request went again on a new socket after a reused one
    bool heardResponse_ FM_GUARDED_BY(GetMutex()) =
        false;  // a byte of the response has arrived on the socket
    bool overrun_ FM_GUARDED_BY(GetMutex()) = false;  // the server sent more than the response
    bool closedAfterBody_ FM_GUARDED_BY(GetMutex()) = false;  // see HasClosedConnection
    int interimHeads_ FM_GUARDED_BY(GetMutex()) = 0;          // 1xx responses skipped

    uint32_t announced_ FM_GUARDED_BY(GetMutex()) = 0;  // the body length that Send announced
    bool ended_ FM_GUARDED_BY(GetMutex()) = false;      // End was called
    // The head went out from the caller's thread: the wait for the answer counts from then.
    bool sentByCaller_ FM_GUARDED_BY(GetMutex()) = false;
    std::string body_
        FM_GUARDED_BY(GetMutex());  // the body written so far (kept to send again after a redirect)
    std::string out_ FM_GUARDED_BY(GetMutex());  // head and body on their way out
    size_t headLength_ FM_GUARDED_BY(GetMutex()) = 0;
    size_t sent_ FM_GUARDED_BY(GetMutex()) = 0;

    std::string headIn_ FM_GUARDED_BY(GetMutex());  // the response head while it arrives
    std::optional<HttpResponseHeadC> head_ FM_GUARDED_BY(GetMutex());
    std::optional<uint64_t> bodyLeft_
        FM_GUARDED_BY(GetMutex());  // body bytes still to come, when the length is known
    std::optional<HttpChunkedBodyC> chunks_
        FM_GUARDED_BY(GetMutex());  // a body in chunks, until its last chunk has arrived
    std::string bodyIn_ FM_GUARDED_BY(GetMutex());  // body bytes not yet read by the caller

    UrlCacheWriterC cacheEntry_ FM_GUARDED_BY(GetMutex());    // the response's, while it arrives
    bool cacheEntryWaits_ FM_GUARDED_BY(GetMutex()) = false;  // the whole entry is to be written
};

}  // namespace platform
