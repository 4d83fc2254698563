#include "platform/browser/http_page_loader.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/base/event.h"
#include "platform/base/messages.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "platform/browser/page_load_failure.h"
#include "platform/browser/page_loader.h"
#include "platform/browser/page_script_log.h"
#include "platform/browser/user_agent.h"
#include "platform/inet/http_client.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/http_response_head.h"
#include "platform/inet/url_cache.h"
#include "platform/inet/url_crack.h"
#include "platform/xml/xml_address_loader.h"

namespace platform {

namespace {

enum class WaitMode {
    kPumpMessages,  // the thread handles its messages while it waits
    kBlock,
};

// One fetch: the completions of its request, handed from the session's thread to the thread
// that waits for them.
class HttpPageFetchC {
public:
    HttpPageFetchC(WaitMode mode, uint32_t timeoutMs, const HttpPageBoundsC& bounds)
        : mode_(mode), timeoutMs_(timeoutMs), bounds_(bounds), startTick_(GetTickCount()) {}

    // Fetches the address; false when no whole response arrives. `status` receives the final
    // response's status code.
    bool Run(const std::string& address, PageContentC* content, uint64_t* status);
    // Why the fetch was stopped when it passed one of its bounds, for the page log; empty
    // otherwise.
    const std::string& GetStop() const { return stop_; }

private:
    void OnStatus(uint32_t status, const HttpAsyncResultC& result);
    // The result of an operation that answered `answer`, once it has completed; a failure is
    // also kept in `lastError_`.
    uint32_t Await(uint32_t answer);
    uint32_t AwaitCompletion(uint32_t answer);
    bool ReadBody(HttpClientRequestC& request, std::string* body);
    // The time left of the load time; 0 (with the stop noted) once it has run out.
    uint32_t GetTimeLeft();

    const WaitMode mode_;
    const uint32_t timeoutMs_;
    const HttpPageBoundsC bounds_;
    const uint32_t startTick_;
    std::string stop_;
    std::string boundFailure_;  // the same for the person who asked for the page
    const std::unique_ptr<EventC> completed_ = EventC::Create(EventC::ResetMode::kAuto, false);
    std::mutex mutex_;
    uint32_t error_ = kHttpOk;
    uint32_t lastError_ = kHttpOk;  // of the last operation that failed
};

// "host:port" of an http: or https: address, for messages.
std::string GetAuthority(const std::string& address) {
    UrlPartsC parts;
    if (!CrackUrl(address, UrlEscapes::kKeep, {}, &parts)) {
        return address;
    }
    const bool bracketed = parts.host.find(':') != std::string::npos && parts.host[0] != '[';
    return (bracketed ? "[" + parts.host + "]" : parts.host) + ":" + std::to_string(parts.port);
}

// The address that redirects led to, with the fragment of the address asked for (`extra`, its
// query and fragment) when the redirect named none, as browsers keep it.
std::string KeepFragment(const std::string& address, const std::string& extra) {
    const size_t fragment = extra.find('#');
    if (fragment == std::string::npos || address.find('#') != std::string::npos) {
        return address;
    }
    return address + extra.substr(fragment);
}

bool HttpPageFetchC::Run(const std::string& address, PageContentC* content, uint64_t* status) {
    UrlPartsC parts;
    if (completed_ == nullptr || !CrackUrl(address, UrlEscapes::kKeep, {}, &parts) ||
        (parts.kind != UrlScheme::kHttp && parts.kind != UrlScheme::kHttps)) {
        content->failure = "not an http: address";
        return false;
    }
    const std::unique_ptr<HttpClientSessionC> session = HttpClientSessionC::Open(
        GetBrowserUserAgentText(), HttpProxyMode::kPreconfigured,
        [this](uintptr_t, uint32_t status, const HttpAsyncResultC& result) {
            OnStatus(status, result);
        });
    if (session == nullptr) {
        return false;
    }
    const std::unique_ptr<HttpClientConnectionC> connection =
        session->Connect(parts.host, parts.port);
    const std::string object = (parts.path.empty() ? "/" : parts.path) + parts.extra;
    // The page goes into the URL cache here, once it has been read within its bounds: the
    // client's own cache file would keep a body that the server sent whole before the fetch
    // refused it.
    const std::unique_ptr<HttpClientRequestC> request =
        connection ? connection->OpenRequest(
                         HttpMethod::kGet, object,
                         parts.kind == UrlScheme::kHttps ? kHttpFlagSecure : kHttpFlagNone, 0)
                   : nullptr;
    if (request == nullptr) {
        content->failure = "not an address that can be fetched";
        return false;
    }
    std::string askedUrl;
    request->QueryInfo(HttpQuery::kUrl, &askedUrl);
    request->SetReceiveTimeout(timeoutMs_);
    std::string head;
    HttpResponseHeadC response;
    const bool received =
        Await(request->SendRequest(0)) == kHttpOk && Await(request->EndRequest()) == kHttpOk &&
        request->QueryInfoNumber(HttpQuery::kStatusCode, status) == kHttpOk &&
        request->QueryInfo(HttpQuery::kRawHeaders, &head) == kHttpOk && response.Parse(head);
    std::string finalUrl;
    request->QueryInfo(HttpQuery::kUrl, &finalUrl);
    if (!received || !ReadBody(*request, &content->bytes)) {
        uint64_t socketError = 0;
        request->QueryInfoNumber(HttpQuery::kSocketError, &socketError);
        content->failure =
            !boundFailure_.empty()
                ? boundFailure_
                : DescribeHttpFailure(
                      lastError_ != kHttpOk ? lastError_ : kHttpInvalidServerResponse,
                      GetAuthority(finalUrl), static_cast<int>(socketError));
        return false;
    }
    if (*status == 200) {
        UrlCacheC(UrlCacheC::GetDefaultFolder()).AddEntry(finalUrl, content->bytes, head);
    }
    if (finalUrl != askedUrl) {
        content->address = KeepFragment(finalUrl, parts.extra);
    }
    content->failure = DescribeHttpStatus(static_cast<uint32_t>(*status), head);
    response.FindHeader("Content-Type", &content->contentType);
    return true;
}

void HttpPageFetchC::OnStatus(uint32_t status, const HttpAsyncResultC& result) {
    if (status != kHttpStatusRequestComplete) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        error_ = result.error;
    }
    completed_->Set();
}

uint32_t HttpPageFetchC::Await(uint32_t answer) {
    const uint32_t result = AwaitCompletion(answer);
    if (result != kHttpOk) {
        lastError_ = result;
    }
    return result;
}

uint32_t HttpPageFetchC::AwaitCompletion(uint32_t answer) {
    if (answer != kHttpPending) {
        return answer;
    }
    // The client ends every pending operation, at the latest when the server has been silent
    // for the receive time-out; the fetch gives up on it when its load time runs out.
    for (;;) {
        const uint32_t timeLeft = GetTimeLeft();
        if (timeLeft == 0) {
            return kHttpTimeout;
        }
        const int woken = mode_ == WaitMode::kPumpMessages
                              ? MsgWaitForObjects({completed_.get()}, timeLeft)
                              : WaitForObjects({completed_.get()}, timeLeft);
        if (woken == kWaitTimeout) {
            continue;
        }
        if (woken == 0) {
            std::lock_guard lock(mutex_);
            return error_;
        }
        if (woken != 1 || mode_ != WaitMode::kPumpMessages) {
            return kHttpInvalidHandle;
        }
        if (DispatchNextMessage() == PumpResult::kQuit) {
            return kHttpInvalidHandle;
        }
    }
}

bool HttpPageFetchC::ReadBody(HttpClientRequestC& request, std::string* body) {
    body->clear();
    char buffer[16384];
    for (;;) {
        uint32_t read = 0;
        const uint32_t answer = request.ReadData(buffer, sizeof buffer, &read);
        if (answer == kHttpOk && read == 0) {
            return true;
        }
        if (answer == kHttpOk) {
            if (read > bounds_.maxBodyBytes - std::min(body->size(), bounds_.maxBodyBytes)) {
                stop_ = "the page was stopped: its body is larger than " +
                        std::to_string(bounds_.maxBodyBytes) + " bytes";
                boundFailure_ = DescribePageTooLarge(bounds_.maxBodyBytes);
                body->clear();
                return false;
            }
            body->append(buffer, read);
            if (GetTimeLeft() == 0) {
                body->clear();
                return false;
            }
        } else if (Await(answer) != kHttpOk) {
            return false;
        }
    }
}

uint32_t HttpPageFetchC::GetTimeLeft() {
    const uint32_t elapsed = GetTickCount() - startTick_;
    if (elapsed < bounds_.maxLoadMs) {
        return bounds_.maxLoadMs - elapsed;
    }
    if (stop_.empty()) {
        stop_ = "the page was stopped: it took longer than " + std::to_string(bounds_.maxLoadMs) +
                " ms to load";
        boundFailure_ = DescribePageTooSlow(bounds_.maxLoadMs);
    }
    return 0;
}

// Fetches the address; a fetch stopped at one of its bounds says so in `content->stop`.
bool FetchPage(WaitMode mode, uint32_t timeoutMs, const HttpPageBoundsC& bounds,
               const std::string& address, PageContentC* content, uint64_t* status) {
    HttpPageFetchC fetch(mode, timeoutMs, bounds);
    if (fetch.Run(address, content, status)) {
        return true;
    }
    content->stop = fetch.GetStop();
    return false;
}

}  // namespace

void InstallHttpPageLoader(uint32_t timeoutMs, const HttpPageBoundsC& bounds) {
    for (const char* scheme : {"http", "https"}) {
        SetPageLoader(scheme, [timeoutMs, bounds](const std::string& address,
                                                  PageContentC* content) {
            uint64_t status = 0;
            return FetchPage(WaitMode::kPumpMessages, timeoutMs, bounds, address, content, &status);
        });
        SetXmlAddressLoader(
            scheme, [timeoutMs, bounds](const std::string& address, std::string* bytes) {
                PageContentC content;
                uint64_t status = 0;
                if (!FetchPage(WaitMode::kBlock, timeoutMs, bounds, address, &content, &status) ||
                    status < 200 || status > 299) {
                    // The XML service tells no failure: the page log is where a stop is told.
                    if (!content.stop.empty()) {
                        LogPageError(address, content.stop);
                    }
                    return false;
                }
                *bytes = std::move(content.bytes);
                return true;
            });
    }
}

}  // namespace platform
