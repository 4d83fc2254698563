/*
 * Wraps the session, connection and request cores in handles that the caller owns. Each handle
 * holds a shared pointer to its core, and every operation takes the session's one mutex before it
 * reads or changes a core. A connection joins the idle pool as a user when it is made and leaves
 * it once, in Close. Request operations that may give the network work pass through RunOnCore,
 * which decides under the lock whether the session's loop needs a wake and sends that wake only
 * after the lock is released.
 */
#include "platform/inet/http_client.h"

#include <charconv>

#include "platform/base/thread_info.h"
#include "platform/inet/http_endpoint.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/http_idle_pool.h"
#include "platform/inet/http_proxy.h"
#include "platform/inet/http_request_core.h"
#include "platform/inet/http_session_core.h"

namespace platform {

std::unique_ptr<HttpClientSessionC> HttpClientSessionC::Open(std::string_view agent,
                                                             HttpProxyMode proxy,
                                                             HttpStatusCallback callback) {
    // The agent becomes a header line, so a CR, LF or NUL in it is refused. The view is built with
    // an explicit length of 3 so that the NUL is among the characters searched.
    if (agent.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) {
        return nullptr;
    }
    std::optional<HttpEndpointC> proxyEndpoint;
    // Only the preconfigured mode reads the environment; kDirect leaves the proxy endpoint empty.
    if (proxy == HttpProxyMode::kPreconfigured) {
        proxyEndpoint = ReadHttpProxySetting();
    }
    std::shared_ptr<HttpSessionCoreC> core =
        HttpSessionCoreC::Start(std::string(agent), std::move(proxyEndpoint), std::move(callback));
    if (!core) {
        return nullptr;
    }
    return std::unique_ptr<HttpClientSessionC>(new HttpClientSessionC(std::move(core)));
}

HttpClientSessionC::HttpClientSessionC(std::shared_ptr<HttpSessionCoreC> core)
    : core_(std::move(core)) {}

HttpClientSessionC::~HttpClientSessionC() {
    Close();
}

void HttpClientSessionC::Close() {
    core_->Close();
}

std::unique_ptr<HttpClientConnectionC> HttpClientSessionC::Connect(std::string_view host,
                                                                   uint16_t port) {
    // The host text is parsed before the lock is taken, since parsing touches no shared state; a
    // parse failure and a closed session both give no connection.
    std::optional<HttpEndpointC> endpoint = ParseHttpEndpoint(host, port);
    MutexLockC lock(core_->GetMutex());
    if (!endpoint || core_->IsClosed()) {
        return nullptr;
    }
    auto connection = std::make_shared<HttpConnectionCoreC>();
    connection->session = core_;
    connection->endpoint = std::move(*endpoint);
    // The pool key is formatted with a default port of 0, so the port is always written:
    // example.com on port 80 is "example.com:80" and stays apart from port 8080. Close removes the
    // same key.
    HttpIdlePoolC::Get().AddUser(connection->endpoint.FormatAuthority(0));
    return std::unique_ptr<HttpClientConnectionC>(new HttpClientConnectionC(connection));
}

HttpClientConnectionC::HttpClientConnectionC(std::shared_ptr<HttpConnectionCoreC> core)
    : core_(std::move(core)) {}

HttpClientConnectionC::~HttpClientConnectionC() {
    Close();
}

void HttpClientConnectionC::Close() {
    MutexLockC lock(core_->session->GetMutex());
    // Close runs its work once: the destructor calls it again after an explicit Close, and without
    // the flag the pool user would be removed twice.
    if (core_->closed) {
        return;
    }
    core_->closed = true;
    HttpIdlePoolC::Get().RemoveUser(core_->endpoint.FormatAuthority(0));
    // Cancels every request whose core belongs to this connection; the held lock is passed on, so
    // the cancelling happens within this locked section.
    core_->session->CancelRequests(
        lock, [this](const HttpRequestCoreC& request) { return request.BelongsTo(*core_); });
}

std::unique_ptr<HttpClientRequestC> HttpClientConnectionC::OpenRequest(HttpMethod method,
                                                                       std::string_view object,
                                                                       uint32_t flags,
                                                                       uintptr_t context) {
    std::string target;
    MutexLockC lock(core_->session->GetMutex());
    // The closed checks and MakeRequestTarget run together under the lock; a closed connection, a
    // closed session or a rejected object gives no request.
    if (core_->closed || core_->session->IsClosed() || !MakeRequestTarget(object, &target)) {
        return nullptr;
    }
    auto request =
        std::make_shared<HttpRequestCoreC>(core_, method, std::move(target), flags, context);
    return std::unique_ptr<HttpClientRequestC>(new HttpClientRequestC(request, core_->session));
}

HttpClientRequestC::HttpClientRequestC(std::shared_ptr<HttpRequestCoreC> core,
                                       std::shared_ptr<HttpSessionCoreC> session)
    : core_(std::move(core)), session_(std::move(session)) {}

HttpClientRequestC::~HttpClientRequestC() {
    Close();
}

void HttpClientRequestC::Close() {
    MutexLockC lock(session_->GetMutex());
    core_->AssertSessionHeld();  // the request is one of this session's
    // The request's own core is cancelled first, then the session drops it by pointer identity,
    // which leaves other requests of the same connection untouched.
    core_->Cancel();
    session_->CancelRequests(
        lock, [this](const HttpRequestCoreC& request) { return &request == core_.get(); });
}

template <typename Operation>
uint32_t HttpClientRequestC::RunOnCore(Operation operation, bool startsRequest) {
    bool wake = false;
    uint32_t result = 0;
    {
        MutexLockC lock(session_->GetMutex());
        core_->AssertSessionHeld();  // the request is one of this session's
        const uint32_t now = GetTickCount();
        result = operation(*core_, now);
        // A request that is not sent yet, or done with the network, gives the loop nothing to do;
        // one that went out at once needs no wake-up: its answer wakes the loop.
        if (core_->IsUsable() && core_->HasNetworkWork() &&
            !(startsRequest && session_->SendWhileLoopSleeps(core_, now))) {
            // SendWhileLoopSleeps is asked only for an operation that starts the request, and only
            // once the request is usable and has network work. Activate reports whether the loop
            // needs a wake.
            wake = session_->Activate(core_);
        }
    }
    // The wake is sent after the locked block has closed, so this thread no longer holds the
    // session mutex when the session's thread is woken.
    if (wake) {
        session_->WakeUnlocked();
    }
    return result;
}

uint32_t HttpClientRequestC::AddHeaders(std::string_view line, HttpHeaderMode mode) {
    MutexLockC lock(session_->GetMutex());
    core_->AssertSessionHeld();  // the request is one of this session's
    return core_->AddHeader(line, mode);
}

uint32_t HttpClientRequestC::SendRequest(uint32_t bodyLength) {
    return RunOnCore(
        [&](HttpRequestCoreC& core, uint32_t now) {
            core.AssertSessionHeld();
            return core.Send(bodyLength, now);
        },
        true);
}

uint32_t HttpClientRequestC::WriteBody(const void* data, size_t size, uint32_t* written) {
    return RunOnCore([&](HttpRequestCoreC& core, uint32_t) {
        core.AssertSessionHeld();
        return core.Write(data, size, written);
    });
}

uint32_t HttpClientRequestC::EndRequest() {
    return RunOnCore([](HttpRequestCoreC& core, uint32_t now) {
        core.AssertSessionHeld();
        return core.End(now);
    });
}

uint32_t HttpClientRequestC::QueryDataAvailable(uint32_t* count) {
    return RunOnCore([&](HttpRequestCoreC& core, uint32_t now) {
        core.AssertSessionHeld();
        return core.QueryAvailable(now, count);
    });
}

uint32_t HttpClientRequestC::ReadData(void* buffer, size_t size, uint32_t* read) {
    return RunOnCore([&](HttpRequestCoreC& core, uint32_t now) {
        core.AssertSessionHeld();
        return core.Read(buffer, size, now, read);
    });
}

void HttpClientRequestC::SetReceiveTimeout(uint32_t timeoutMs) {
    // Going through RunOnCore means a request with network work is handed to the loop again after
    // the change, as after any other operation; the result is always kHttpOk and is dropped.
    RunOnCore([&](HttpRequestCoreC& core, uint32_t) {
        core.AssertSessionHeld();
        core.SetReceiveTimeout(timeoutMs);
        return kHttpOk;
    });
}

uint32_t HttpClientRequestC::QueryInfo(HttpQuery what, std::string* text) {
    MutexLockC lock(session_->GetMutex());
    core_->AssertSessionHeld();  // the request is one of this session's
    return core_->Query(what, text);
}

bool HttpClientRequestC::HasClosedConnection() {
    MutexLockC lock(session_->GetMutex());
    core_->AssertSessionHeld();  // the request is one of this session's
    return core_->HasClosedConnection();
}

uint32_t HttpClientRequestC::QueryInfoNumber(HttpQuery what, uint64_t* value) {
    std::string text;
    const uint32_t result = QueryInfo(what, &text);
    if (result != kHttpOk) {
        return result;
    }
    // from_chars takes only plain decimal digits: "200" gives 200, while "-1", " 5" and a value
    // beyond the uint64_t range fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    // A number followed by other text, such as "12a", stops end before the last character and is
    // reported as not found, although *value already holds 12 by then.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return kHttpHeaderNotFound;
    }
    return kHttpOk;
}

}  // namespace platform
