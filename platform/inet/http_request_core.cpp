/*
 * Drives one HTTP/1.0 request as a phase machine run by an outer event loop. Send only moves the
 * request to kResolve. The loop then calls BeginResolve, OnResolved and ConnectNext, and
 * OnConnected picks plain sending, a CONNECT tunnel followed by TLS, or direct TLS. StartSending,
 * WriteOut, ReadIn, TakeHeads and OnHead carry the exchange through to FinishBody, which may
 * return the socket to HttpIdlePoolC. Each caller operation (Send, End, QueryAvailable) records
 * pending_ and returns kHttpPending. Complete clears pending_ and queues a
 * kHttpStatusRequestComplete event, while waitSince_ and timeoutMs_ form the deadline for whatever
 * is pending.
 */
#include "platform/inet/http_request_core.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/thread_info.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/http_idle_pool.h"
#include "platform/inet/url_combine.h"
#include "platform/inet/url_crack.h"

namespace platform {

namespace {

// Limits that keep a misbehaving server from filling memory.
constexpr size_t kMaxHeadBytes = 65536;
// When this much body is buffered and unread, GetPollEvents stops asking for input and ReadIn
// stops reading until Read drains it.
constexpr size_t kMaxBufferedBody = 65536;
constexpr int kMaxRedirects = 10;
constexpr int kMaxInterimHeads = 20;
// ReadIn places a buffer of this size on the stack.
constexpr size_t kReadChunkBytes = 65536;

// The redirects HTTP defines with a Location to follow (305 is not one: it names a proxy). The
// crawl keeps a list of its own (engine/http/response_reader.cpp), which differs on purpose.
bool IsRedirectStatus(uint32_t status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Responses with these statuses carry no body, whatever their Content-Length says.
bool HasNoBody(uint32_t status) {
    return status < 200 || status == 204 || status == 304;
}

}  // namespace

// Drops the fragment and refuses any space, control or non-ASCII byte. A leading "/" is added when
// missing, so "a?b#c" becomes "/a?b".
bool MakeRequestTarget(std::string_view object, std::string* target) {
    object = object.substr(0, object.find('#'));
    if (std::any_of(object.begin(), object.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u >= 0x7F;
        })) {
        return false;
    }
    *target = object.substr(0, 1) == "/" ? std::string(object) : "/" + std::string(object);
    return true;
}

HttpRequestCoreC::HttpRequestCoreC(std::shared_ptr<HttpConnectionCoreC> connection,
                                   HttpMethod method, std::string object, uint32_t flags,
                                   uintptr_t context)
    : connection_(std::move(connection)),
      flags_(flags),
      context_(context),
      method_(method),
      endpoint_(connection_->endpoint),
      secure_((flags & kHttpFlagSecure) != 0),
      object_(std::move(object)) {
    // The session's agent is the first header, set before any AddHeader by the caller.
    headers_.Add("User-Agent: " + connection_->session->GetAgent(), HttpHeaderMode::kReplace);
}

HttpRequestCoreC::~HttpRequestCoreC() {
    // Dropping the cache file discards an entry whose body never finished.
    CloseSocket();
    DropCacheFile();
}

bool HttpRequestCoreC::IsUsable() const {
    // A request is usable only while it, its connection and its session are all still open.
    return !closed_ && !connection_->closed && !connection_->session->IsClosed();
}

std::string HttpRequestCoreC::GetUrl() const {
    // Built from the current endpoint_ and object_, so after a redirect it names the new address.
    return (secure_ ? "https://" : "http://") + endpoint_.FormatAuthority(GetDefaultPort()) +
           object_;
}

uint32_t HttpRequestCoreC::AddHeader(std::string_view line, HttpHeaderMode mode) {
    if (!IsUsable()) {
        return kHttpInvalidHandle;
    }
    if (phase_ != Phase::kOpen) {
        return kHttpIncorrectHandleState;
    }
    return headers_.Add(line, mode);
}

// Only records the body length and starts the time-out. The loop does the work, and the Send
// completes once the head is written (see WriteOut).
uint32_t HttpRequestCoreC::Send(uint32_t bodyLength, uint32_t now) {
    if (!IsUsable()) {
        return kHttpInvalidHandle;
    }
    if (phase_ != Phase::kOpen) {
        return kHttpIncorrectHandleState;
    }
    announced_ = bodyLength;
    phase_ = Phase::kResolve;
    pending_ = Operation::kSend;
    waitSince_ = now;
    return kHttpPending;
}

// Accepted only after Send has completed and before End. Bytes go both to out_ for sending and to
// body_, which StartSending replays after a retry or a redirect that keeps the method.
uint32_t HttpRequestCoreC::Write(const void* data, size_t size, uint32_t* written) {
    *written = 0;
    if (!IsUsable()) {
        return kHttpInvalidHandle;
    }
    if (phase_ == Phase::kFailed) {
        return error_;
    }
    if (phase_ != Phase::kSending || pending_ != Operation::kNone || ended_) {
        return kHttpIncorrectHandleState;
    }
    // For example, with 10 bytes announced and 6 written, a 5-byte write is refused whole.
    if (size > announced_ - body_.size()) {
        return kHttpInvalidParameter;
    }
    const std::string_view bytes(static_cast<const char*>(data), size);
    body_ += bytes;
    out_ += bytes;
    *written = static_cast<uint32_t>(size);
    return kHttpOk;
}

// Requires every announced byte to be written. If all output has already gone out, the request
// waits for the head now; otherwise WriteOut switches once sent_ reaches the end.
uint32_t HttpRequestCoreC::End(uint32_t now) {
    if (!IsUsable()) {
        return kHttpInvalidHandle;
    }
    if (phase_ == Phase::kFailed) {
        return error_;
    }
    if (phase_ != Phase::kSending || pending_ != Operation::kNone || ended_ ||
        body_.size() != announced_) {
        return kHttpIncorrectHandleState;
    }
    ended_ = true;
    pending_ = Operation::kEnd;
    // After SendOnIdleStream sent the request, the time-out keeps counting from that send.
    if (!sentByCaller_) {
        waitSince_ = now;
    }
    if (sent_ == out_.size()) {
        phase_ = Phase::kReceivingHead;
    }
    return kHttpPending;
}

// Bytes already buffered are reported first, even after a later failure. Once the body has ended
// and no cache entry is waiting, kHttpOk with a count of 0 means the end of the body.
uint32_t HttpRequestCoreC::QueryAvailable(uint32_t now, uint32_t* count) {
    *count = 0;
    if (!IsUsable()) {
        return kHttpInvalidHandle;
    }
    if (head_ && !bodyIn_.empty()) {
        *count = static_cast<uint32_t>(bodyIn_.size());
        return kHttpOk;
    }
    if (phase_ == Phase::kFailed) {
        return error_;
    }
    if (phase_ == Phase::kDone && !cacheEntryWaits_) {
        return kHttpOk;
    }
    // A complete body whose cache entry is being written ends once it is written.
    const bool receiving = phase_ == Phase::kReceivingBody || phase_ == Phase::kDone;
    if (!receiving || (pending_ != Operation::kNone && pending_ != Operation::kData)) {
        return kHttpIncorrectHandleState;
    }
    // A repeated call while data is pending keeps the original wait start, so the time-out is not
    // extended.
    if (pending_ == Operation::kNone) {
        pending_ = Operation::kData;
        waitSince_ = now;
    }
    return kHttpPending;
}

// Reading relies on QueryAvailable. When nothing is buffered, its pending or error result is
// returned with nothing copied, and a copy takes bytes from the front of bodyIn_.
uint32_t HttpRequestCoreC::Read(void* buffer, size_t size, uint32_t now, uint32_t* read) {
    *read = 0;
    if (size == 0) {
        return kHttpInvalidParameter;
    }
    uint32_t available = 0;
    const uint32_t result = QueryAvailable(now, &available);
    if (result == kHttpOk && available > 0) {
        const size_t count = std::min<size_t>(size, available);
        std::memcpy(buffer, bodyIn_.data(), count);
        bodyIn_.erase(0, count);
        *read = static_cast<uint32_t>(count);
    }
    return result;
}

// The URL and the socket error can be asked for at any time. Every other query needs a final head.
uint32_t HttpRequestCoreC::Query(HttpQuery what, std::string* text) const {
    if (!IsUsable()) {
        return kHttpInvalidHandle;
    }
    if (what == HttpQuery::kUrl) {
        *text = GetUrl();
        return kHttpOk;
    }
    if (what == HttpQuery::kSocketError) {
        *text = std::to_string(socketError_);
        return kHttpOk;
    }
    if (!head_) {
        return phase_ == Phase::kFailed ? error_ : kHttpIncorrectHandleState;
    }
    switch (what) {
        case HttpQuery::kStatusCode:
            *text = std::to_string(head_->GetStatusCode());
            return kHttpOk;
        case HttpQuery::kRawHeaders:
            *text = head_->GetRawText();
            return kHttpOk;
        case HttpQuery::kContentLength:
            // The length that the head's Content-Length headers agree on.
            if (const std::optional<uint64_t> length = head_->GetContentLength()) {
                *text = std::to_string(*length);
                return kHttpOk;
            }
            return kHttpHeaderNotFound;
        case HttpQuery::kContentDisposition:
            return head_->FindHeader("Content-Disposition", text) ? kHttpOk : kHttpHeaderNotFound;
        case HttpQuery::kLocation:
            return head_->FindHeader("Location", text) ? kHttpOk : kHttpHeaderNotFound;
        case HttpQuery::kUrl:
        case HttpQuery::kSocketError:
            break;  // answered above
    }
    return kHttpInvalidParameter;
}

void HttpRequestCoreC::Cancel() {
    // Marks the request closed so that IsUsable fails. The pending operation is dropped without a
    // completion event.
    closed_ = true;
    CloseSocket();
    DropCacheFile();
    pending_ = Operation::kNone;
}

// Returns the proxy when the session has one, otherwise the server. GetMsUntilDeadline runs no
// time-out during this phase.
HttpEndpointC HttpRequestCoreC::BeginResolve() {
    phase_ = Phase::kResolving;
    return connection_->session->GetProxy().value_or(endpoint_);
}

void HttpRequestCoreC::OnResolved(uint32_t result, const std::vector<HttpSocketAddressC>& addresses,
                                  uint32_t now, HttpStatusEvents* events) {
    // Ignores results that arrive after the request has moved on or been cancelled.
    if (phase_ != Phase::kResolving || closed_) {
        return;
    }
    if (result != kHttpOk) {
        Fail(result, events);
        return;
    }
    addresses_ = addresses;
    nextAddress_ = 0;
    ConnectNext(now, events);
}

// Tries the resolved addresses in order. A socket that fails at once records errno and moves to
// the next address. A pending connect waits for POLLOUT, and OnSocketReady calls back here on
// failure, resuming at nextAddress_.
void HttpRequestCoreC::ConnectNext(uint32_t now, HttpStatusEvents* events) {
    while (nextAddress_ < addresses_.size()) {
        bool connected = false;
        const int fd = StartHttpConnect(addresses_[nextAddress_++], &connected);
        if (fd < 0) {
            socketError_ = errno;
            continue;
        }
        stream_ = std::make_unique<HttpStreamC>(fd);
        if (connected) {
            OnConnected(now, events);
        } else {
            phase_ = Phase::kConnecting;
        }
        return;
    }
    Fail(kHttpCannotConnect, events);
}

// The request uses HTTP/1.0 and asks for keep-alive unless the caller set a Connection header.
// Content-Length is always sent for POST, even when it is 0.
std::string HttpRequestCoreC::MakeHead() const {
    const char* method = method_ == HttpMethod::kPost ? "POST" : "GET";
    // Through a proxy the request line names the whole address (absolute form), but for a
    // tunnel, which carries the request to the server itself.
    const bool absolute = connection_->session->GetProxy() && !secure_;
    const std::string target = absolute ? GetUrl() : object_;
    std::string head = std::string(method) + " " + target + " HTTP/1.0\r\n";
    head += "Host: " + endpoint_.FormatAuthority(GetDefaultPort()) + "\r\n";
    if (!headers_.Has("Connection")) {
        head += "Connection: Keep-Alive\r\n";
    }
    head += headers_.Format();
    if (method_ == HttpMethod::kPost || announced_ > 0) {
        head += "Content-Length: " + std::to_string(announced_) + "\r\n";
    }
    return head + "\r\n";
}

void HttpRequestCoreC::OnConnected(uint32_t now, HttpStatusEvents* events) {
    waitSince_ = now;
    // Plain requests send at once. https through a proxy opens a tunnel first, and https without
    // one starts TLS directly.
    if (!secure_) {
        StartSending(now, events);
    } else if (connection_->session->GetProxy()) {
        // An https request goes through the proxy in a tunnel: CONNECT, then TLS to the server.
        const std::string authority = endpoint_.FormatAuthority(0);
        phase_ = Phase::kTunnelOut;
        out_ = "CONNECT " + authority + " HTTP/1.0\r\nHost: " + authority + "\r\n\r\n";
        sent_ = 0;
        Tunnel(now, events);
    } else {
        StartTls(now, events);
    }
}

void HttpRequestCoreC::StartTls(uint32_t now, HttpStatusEvents* events) {
    // TLS is started with the endpoint's host name, not the proxy's.
    if (!stream_->StartTls(endpoint_.host)) {
        Fail(kHttpSecurityChannelError, events);
        return;
    }
    phase_ = Phase::kHandshaking;
    Handshake(now, events);
}

void HttpRequestCoreC::Handshake(uint32_t now, HttpStatusEvents* events) {
    uint32_t error = 0;
    // kWouldBlock waits for the stream's next poll events (see GetPollEvents).
    switch (stream_->Handshake(&error)) {
        case HttpStreamC::Io::kDone:
            StartSending(now, events);
            return;
        case HttpStreamC::Io::kWouldBlock:
            return;
        default:
            Fail(error, events);
            return;
    }
}

// Writes the CONNECT request, then reads the proxy's reply. Any 2xx status starts TLS over the
// same socket. Any other status, a reply over kMaxHeadBytes, or an early end fails with
// kHttpCannotConnect.
void HttpRequestCoreC::Tunnel(uint32_t now, HttpStatusEvents* events) {
    uint32_t error = 0;
    while (phase_ == Phase::kTunnelOut && sent_ < out_.size()) {
        size_t count = 0;
        const HttpStreamC::Io io =
            stream_->Send(out_.data() + sent_, out_.size() - sent_, &count, &error);
        if (io == HttpStreamC::Io::kWouldBlock) {
            return;
        }
        if (io != HttpStreamC::Io::kDone) {
            Fail(error, events);
            return;
        }
        sent_ += count;
    }
    phase_ = Phase::kTunnelIn;
    for (;;) {
        // The proxy's head is read a byte at a time: what follows it belongs to TLS.
        char byte = 0;
        size_t count = 0;
        const HttpStreamC::Io io = stream_->Receive(&byte, 1, &count, &error);
        if (io == HttpStreamC::Io::kWouldBlock) {
            return;
        }
        if (io != HttpStreamC::Io::kDone || headIn_.size() > kMaxHeadBytes) {
            Fail(io == HttpStreamC::Io::kFailed ? error : kHttpCannotConnect, events);
            return;
        }
        headIn_ += byte;
        // Only the newest byte needs checking for the end of the head, since each earlier byte was
        // checked as it arrived.
        if (const std::optional<size_t> end =
                HttpResponseHeadC::FindEnd(headIn_, headIn_.size() - 1)) {
            HttpResponseHeadC head;
            const bool accepted = head.Parse(headIn_) && head.GetStatusCode() / 100 == 2;
            headIn_.clear();
            if (!accepted) {
                Fail(kHttpCannotConnect, events);
                return;
            }
            StartTls(now, events);
            return;
        }
    }
}

// The pool key names the server and, when there is one, the proxy, so a socket is reused only on
// the same path.
std::string HttpRequestCoreC::GetRoute() const {
    const std::optional<HttpEndpointC>& proxy = connection_->session->GetProxy();
    return MakeHttpRoute(secure_, endpoint_.FormatAuthority(0),
                         proxy ? proxy->FormatAuthority(0) : std::string());
}

bool HttpRequestCoreC::TakeIdleStream(uint32_t now, HttpStatusEvents* events) {
    // Only a request that has not yet resolved may reuse a socket. A retried request always opens
    // a new one.
    if (retried_ || phase_ != Phase::kResolve) {
        return false;
    }
    std::unique_ptr<HttpStreamC> stream = HttpIdlePoolC::Get().Take(GetRoute(), now);
    if (!stream) {
        return false;
    }
    stream_ = std::move(stream);
    reused_ = true;
    StartSending(now, events);
    return true;
}

// Reuse is allowed only for a request without a body whose time-out is at least the loop's wait.
// The result is true only if the whole request was written at once.
bool HttpRequestCoreC::SendOnIdleStream(uint32_t now, uint32_t loopWaitMs,
                                        HttpStatusEvents* events) {
    const bool longEnough = timeoutMs_ == kHttpNoTimeout || timeoutMs_ >= loopWaitMs;
    if (announced_ != 0 || !longEnough || !TakeIdleStream(now, events)) {
        return false;
    }
    sentByCaller_ = phase_ == Phase::kSending && sent_ == out_.size();
    return sentByCaller_;
}

// Retries only when a reused socket broke before any response byte arrived, while sending or
// awaiting the head. The request goes back to kResolve for a new connection, and the body kept in
// body_ is resent by StartSending.
bool HttpRequestCoreC::RetryOnNewSocket(uint32_t error) {
    const bool early = phase_ == Phase::kSending || phase_ == Phase::kReceivingHead;
    const bool broken = error == kHttpConnectionReset || error == kHttpConnectionAborted ||
                        error == kHttpInvalidServerResponse;
    if (!reused_ || heardResponse_ || !early || !broken) {
        return false;
    }
    // The server closed the idle socket as the request went out: the request never reached it.
    CloseSocket();
    reused_ = false;
    retried_ = true;
    sentByCaller_ = false;
    headIn_.clear();
    phase_ = Phase::kResolve;
    return true;
}

bool HttpRequestCoreC::CanKeepStream() const {
    // The stream is kept only when the body had a known length that was fully read, no bytes came
    // past it, the server keeps the connection and the stream holds no unread input. A body that
    // ran to the end of the stream has no length, so its stream is never kept.
    return stream_ && bodyLeft_ == uint64_t{0} && !overrun_ && head_ && head_->KeepsConnection() &&
           !stream_->HasBufferedInput();
}

// headLength_ marks how far WriteOut must get before Send completes. On the first send body_ is
// empty and Write adds to out_; on a resend out_ already holds the whole body.
void HttpRequestCoreC::StartSending(uint32_t now, HttpStatusEvents* events) {
    phase_ = Phase::kSending;
    out_ = MakeHead();
    headLength_ = out_.size();
    out_ += body_;
    sent_ = 0;
    waitSince_ = now;
    WriteOut(now, events);
}

// A result of 0 means nothing to wait for on the socket. This happens when all output is sent and
// the caller must Write or End, or when the body buffer is full.
short HttpRequestCoreC::GetPollEvents() const {
    switch (phase_) {
        case Phase::kConnecting:
            return POLLOUT;
        case Phase::kTunnelOut:
            return POLLOUT;
        case Phase::kTunnelIn:
            return POLLIN;
        case Phase::kHandshaking:
            return stream_->GetPollEvents(POLLIN);
        case Phase::kSending:
            return sent_ < out_.size() ? stream_->GetPollEvents(POLLOUT) : 0;
        case Phase::kReceivingHead:
            return stream_->GetPollEvents(POLLIN);
        case Phase::kReceivingBody:
            return bodyIn_.size() < kMaxBufferedBody ? stream_->GetPollEvents(POLLIN) : 0;
        default:
            return 0;
    }
}

void HttpRequestCoreC::OnSocketReady(int fd, short revents, uint32_t now,
                                     HttpStatusEvents* events) {
    // The socket polled may have been closed (and its number reused) while the loop polled.
    if (fd != GetPollFd() || closed_) {
        return;
    }
    switch (phase_) {
        case Phase::kConnecting:
            if ((revents & (POLLOUT | POLLERR | POLLHUP)) == 0) {
                return;
            }
            // A failed connect moves on to the next resolved address.
            if (const int error = GetHttpConnectResult(fd); error != 0) {
                socketError_ = error;
                CloseSocket();
                ConnectNext(now, events);
                return;
            }
            OnConnected(now, events);
            return;
        case Phase::kTunnelOut:
        case Phase::kTunnelIn:
            Tunnel(now, events);
            return;
        case Phase::kHandshaking:
            Handshake(now, events);
            return;
        case Phase::kSending:
            WriteOut(now, events);
            return;
        case Phase::kReceivingHead:
        case Phase::kReceivingBody:
            ReadIn(now, events);
            return;
        default:
            return;
    }
}

// Reports input the stream already holds, which polling the socket would not show. It counts only
// in the reading phases and while input is wanted, so the loop can call ReadIn without waiting.
bool HttpRequestCoreC::HasBufferedInput() const {
    return stream_ && stream_->HasBufferedInput() &&
           (phase_ == Phase::kReceivingHead || phase_ == Phase::kReceivingBody) &&
           GetPollEvents() != 0;
}

void HttpRequestCoreC::WriteOut(uint32_t now, HttpStatusEvents* events) {
    while (sent_ < out_.size()) {
        size_t count = 0;
        uint32_t error = 0;
        const HttpStreamC::Io io =
            stream_->Send(out_.data() + sent_, out_.size() - sent_, &count, &error);
        if (io == HttpStreamC::Io::kWouldBlock) {
            break;
        }
        if (io != HttpStreamC::Io::kDone) {
            Fail(error, events);
            return;
        }
        // Each successful write moves the time-out start forward.
        sent_ += count;
        waitSince_ = now;
    }
    // The Send completes as soon as the head is out, so the caller can begin Write.
    if (pending_ == Operation::kSend && sent_ >= headLength_) {
        Complete(kHttpOk, events);
    }
    // The request waits for the response only after End and once every byte is out.
    if (sent_ == out_.size() && ended_) {
        phase_ = Phase::kReceivingHead;
    }
}

void HttpRequestCoreC::ReadIn(uint32_t now, HttpStatusEvents* events) {
    char chunk[kReadChunkBytes];
    while (phase_ == Phase::kReceivingHead ||
           (phase_ == Phase::kReceivingBody && bodyIn_.size() < kMaxBufferedBody)) {
        size_t count = 0;
        uint32_t error = 0;
        const HttpStreamC::Io io = stream_->Receive(chunk, sizeof chunk, &count, &error);
        if (io == HttpStreamC::Io::kWouldBlock) {
            return;
        }
        if (io == HttpStreamC::Io::kFailed) {
            Fail(error, events);
            return;
        }
        if (io == HttpStreamC::Io::kEnd) {
            // The end of the stream ends a body without a length, and nothing else.
            if (phase_ == Phase::kReceivingHead) {
                // An end with part of a head received is an invalid response. An end before any
                // byte is a reset.
                Fail(IsAnswerBegun() ? kHttpInvalidServerResponse : kHttpConnectionReset, events);
                return;
            }
            CloseSocket();  // an ended stream can carry nothing more
            // A body with a known length still owed, or an unfinished chunked body, is cut off. A
            // body without a length ends here.
            if (bodyLeft_.value_or(0) > 0 || chunks_) {
                Fail(kHttpConnectionAborted, events);
            } else {
                FinishBody(events);
            }
            return;
        }
        heardResponse_ = true;
        const std::string_view bytes(chunk, count);
        if (phase_ == Phase::kReceivingBody) {
            waitSince_ = now;
            AcceptBody(bytes, events);
            continue;
        }
        // The bytes of a head do not put off its time-out: the whole head must come within it,
        // or a server sending a byte now and then would hold the request for ever.
        const size_t searched = headIn_.size();
        headIn_ += bytes;
        TakeHeads(searched, now, events);
    }
}

// Loops because one read may hold several interim heads followed by the final head.
void HttpRequestCoreC::TakeHeads(size_t searched, uint32_t now, HttpStatusEvents* events) {
    while (phase_ == Phase::kReceivingHead) {
        const std::optional<size_t> end = HttpResponseHeadC::FindEnd(headIn_, searched);
        searched = 0;  // what follows a head taken is searched from its start
        if (!end) {
            // An incomplete head longer than kMaxHeadBytes fails the request.
            if (headIn_.size() > kMaxHeadBytes) {
                Fail(kHttpInvalidServerResponse, events);
            }
            return;
        }
        OnHead(*end, now, events);
    }
}

void HttpRequestCoreC::OnHead(size_t headLength, uint32_t now, HttpStatusEvents* events) {
    HttpResponseHeadC head;
    if (!head.Parse(std::string_view(headIn_).substr(0, headLength))) {
        Fail(kHttpInvalidServerResponse, events);
        return;
    }
    // An interim response (100 Continue, 102, 103) comes before the final one, which follows
    // on the same connection. 101 would switch protocols, which this client never asks for.
    if (head.GetStatusCode() < 200 && head.GetStatusCode() != 101) {
        // The interim head is removed from the buffer, and the bytes after it are searched on
        // TakeHeads' next pass.
        headIn_.erase(0, headLength);
        if (++interimHeads_ > kMaxInterimHeads) {
            Fail(kHttpInvalidServerResponse, events);
        }
        return;
    }
    if (head.GetStatusCode() < 200) {
        Fail(kHttpInvalidServerResponse, events);
        return;
    }
    // rest holds any body bytes that arrived in the same read as the head.
    const std::string rest = headIn_.substr(headLength);
    headIn_.clear();
    head_ = std::move(head);
    // On a followed redirect the request is back in kResolve, and the loop opens the new
    // connection.
    if ((flags_ & kHttpFlagNoAutoRedirect) == 0 && FollowRedirect(events)) {
        waitSince_ = now;
        return;
    }
    phase_ = Phase::kReceivingBody;
    waitSince_ = now;
    // No Content-Length leaves bodyLeft_ without a value, so the body runs to the end of the
    // stream.
    bodyLeft_ =
        HasNoBody(head_->GetStatusCode()) ? std::optional<uint64_t>(0) : head_->GetContentLength();
    chunks_.reset();
    // A missing length also compares unequal to 0, so chunking applies whenever the body is not
    // known to be empty.
    if (bodyLeft_ != uint64_t{0} && head_->IsChunked()) {
        chunks_.emplace();
    }
    if ((flags_ & kHttpFlagKeepCacheFile) != 0 && head_->GetStatusCode() == 200) {
        StartCacheFile();
    }
    // End completes when the final head arrives, not when the body does.
    if (pending_ == Operation::kEnd) {
        Complete(kHttpOk, events);
    }
    if (bodyLeft_ == uint64_t{0}) {
        // Bytes after an empty body count as an overrun, and CanKeepStream then refuses the
        // stream.
        overrun_ = !rest.empty();
        FinishBody(events);
    } else if (!rest.empty()) {
        AcceptBody(rest, events);
    }
}

// Returns false when the response should be delivered as it is, including a Location this client
// cannot follow. It returns true once the request has been redirected or has failed, and then
// OnHead stops.
bool HttpRequestCoreC::FollowRedirect(HttpStatusEvents* events) {
    std::string location;
    const uint32_t status = head_->GetStatusCode();
    if (!IsRedirectStatus(status) || !head_->FindHeader("Location", &location)) {
        return false;
    }
    std::string address;
    UrlPartsC parts;
    std::string target;
    if (!CombineUrl(GetUrl(), location, &address) ||
        !CrackUrl(address, UrlEscapes::kKeep, UrlPartLimitsC(), &parts) ||
        (parts.kind != UrlScheme::kHttp && parts.kind != UrlScheme::kHttps) ||
        !MakeRequestTarget(parts.path + parts.extra, &target)) {
        return false;  // not an address this client can follow: the redirect is the response
    }
    const std::optional<HttpEndpointC> endpoint = ParseHttpEndpoint(parts.host, parts.port);
    if (!endpoint) {
        return false;
    }
    // The 11th redirect fails the request.
    if (++redirects_ > kMaxRedirects) {
        Fail(kHttpRedirectFailed, events);
        return true;
    }
    // 301, 302 and 303 turn a POST into a GET without a body. 307 and 308 keep the method and
    // replay body_.
    if (status != 307 && status != 308 && method_ == HttpMethod::kPost) {
        method_ = HttpMethod::kGet;
        body_.clear();
        announced_ = 0;
    }
    CloseSocket();
    endpoint_ = *endpoint;
    secure_ = parts.kind == UrlScheme::kHttps;
    object_ = target;
    interimHeads_ = 0;
    head_.reset();
    // pending_ is left alone, so the End still waiting completes on the final response.
    phase_ = Phase::kResolve;
    return true;
}

// Chunked bytes are decoded first. When the last chunk ends, bodyLeft_ is set to the decoded size
// so that the trim below brings it to 0, and bytes past the final chunk count as an overrun.
void HttpRequestCoreC::AcceptBody(std::string_view bytes, HttpStatusEvents* events) {
    std::string data;
    if (chunks_) {
        size_t used = 0;
        const HttpChunkedBodyC::Result result = chunks_->Add(bytes, &data, &used);
        if (result == HttpChunkedBodyC::Result::kFaulty) {
            Fail(kHttpInvalidServerResponse, events);
            return;
        }
        if (result == HttpChunkedBodyC::Result::kEnd) {
            chunks_.reset();
            bodyLeft_ = data.size();  // the body ends with the data these bytes carried
            overrun_ = overrun_ || used < bytes.size();
        }
        bytes = data;
    }
    if (bodyLeft_) {
        // For example, with 100 bytes left and 150 received, 100 are kept, the overrun is marked
        // and the body finishes.
        overrun_ = overrun_ || bytes.size() > *bodyLeft_;
        bytes = bytes.substr(0, static_cast<size_t>(std::min<uint64_t>(*bodyLeft_, bytes.size())));
        *bodyLeft_ -= bytes.size();
    }
    bodyIn_ += bytes;
    cacheEntry_.Append(bytes);
    if (bodyLeft_ == uint64_t{0}) {
        FinishBody(events);
    } else if (!bytes.empty() && pending_ == Operation::kData) {
        Complete(kHttpOk, events);
    }
}

void HttpRequestCoreC::FinishBody(HttpStatusEvents* events) {
    if (CanKeepStream()) {
        // The stream is filed under the current tick and the server's authority, so RemoveUser can
        // close it later.
        HttpIdlePoolC::Get().Put(GetRoute(), endpoint_.FormatAuthority(0), std::move(stream_),
                                 GetTickCount());
    } else {
        CloseSocket();
        closedAfterBody_ = true;
        events->push_back({kHttpStatusClosingConnection, {}});
        events->push_back({kHttpStatusConnectionClosed, {}});
    }
    phase_ = Phase::kDone;
    // While the cache entry is unwritten, QueryAvailable keeps reporting pending until
    // OnCacheEntryWritten.
    if (cacheEntry_.IsOpen()) {
        // The loop writes the entry with the lock let go, then tells of the body's end.
        cacheEntryWaits_ = true;
        events->push_back({kHttpStatusCacheEntryDone, {}});
    } else if (pending_ == Operation::kData) {
        Complete(kHttpOk, events);
    }
}

void HttpRequestCoreC::OnCacheEntryWritten(HttpStatusEvents* events) {
    cacheEntryWaits_ = false;
    if (!closed_ && pending_ == Operation::kData) {
        Complete(kHttpOk, events);
    }
}

// Does nothing after the request has ended, and yields to RetryOnNewSocket when a retry applies.
// An error with nothing pending is stored in error_ and returned by the next call.
void HttpRequestCoreC::Fail(uint32_t error, HttpStatusEvents* events) {
    if (phase_ == Phase::kDone || phase_ == Phase::kFailed || RetryOnNewSocket(error)) {
        return;
    }
    // A connection that breaks is told by what had come: the server closed it before any byte
    // of the answer, or cut the answer off.
    if (error == kHttpConnectionReset || error == kHttpConnectionAborted) {
        // For example, a reset during the body becomes kHttpConnectionAborted.
        error = IsAnswerBegun() ? kHttpConnectionAborted : kHttpConnectionReset;
    }
    CloseSocket();
    DropCacheFile();
    phase_ = Phase::kFailed;
    error_ = error;
    if (pending_ != Operation::kNone) {
        Complete(error, events);
    }
}

// The answer has begun once any head byte has been received or the body has started.
bool HttpRequestCoreC::IsAnswerBegun() const {
    return phase_ == Phase::kReceivingBody || (phase_ == Phase::kReceivingHead && !headIn_.empty());
}

void HttpRequestCoreC::Complete(uint32_t error, HttpStatusEvents* events) {
    pending_ = Operation::kNone;
    events->push_back({kHttpStatusRequestComplete, {error == kHttpOk ? 1u : 0u, error}});
}

// There is no deadline while nothing is pending, during resolution or without a time-out. Unsigned
// subtraction stays right when the tick counter wraps, so with a 30000 ms time-out and 12000 ms
// waited the result is 18000.
std::optional<uint32_t> HttpRequestCoreC::GetMsUntilDeadline(uint32_t now) const {
    if (pending_ == Operation::kNone || closed_ || timeoutMs_ == kHttpNoTimeout ||
        phase_ == Phase::kResolving) {
        return std::nullopt;
    }
    const uint32_t waited = now - waitSince_;
    return waited >= timeoutMs_ ? 0 : timeoutMs_ - waited;
}

void HttpRequestCoreC::CheckDeadline(uint32_t now, HttpStatusEvents* events) {
    // The request fails only when the time left has reached exactly 0.
    if (GetMsUntilDeadline(now) == uint32_t{0}) {
        Fail(kHttpTimeout, events);
    }
}

bool HttpRequestCoreC::IsDoneWithNetwork() const {
    return closed_ || phase_ == Phase::kDone || phase_ == Phase::kFailed;
}

void HttpRequestCoreC::CloseSocket() {
    stream_.reset();
}

uint16_t HttpRequestCoreC::GetDefaultPort() const {
    return secure_ ? kHttpsDefaultPort : kHttpDefaultPort;
}

void HttpRequestCoreC::StartCacheFile() {
    // The entry starts with the URL, the raw head and the expected length, which has no value when
    // the length is unknown.
    cacheEntry_ = UrlCacheC(UrlCacheC::GetDefaultFolder())
                      .BeginEntry(GetUrl(), head_->GetRawText(), bodyLeft_);
}

void HttpRequestCoreC::DropCacheFile() {
    cacheEntry_.Drop();
}

}  // namespace platform
