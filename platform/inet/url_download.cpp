/*
 * Downloads an http, https or file address into the file at a given path, within a byte limit and,
 * for http, a timeout. DownloadUrlToFile cracks the address and writes into a new temporary file
 * beside the target. It moves that file over the target only when the whole body was fetched.
 * FetchHttp drives an asynchronous request, and CompletionWaiterC hands each completion from the
 * session's callback to the waiting caller. CopyLocalFile copies a local regular file.
 */
#include "platform/inet/url_download.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>

#include "platform/base/mutex.h"
#include "platform/base/thread_info.h"
#include "platform/inet/http_client.h"
#include "platform/inet/http_errors.h"
#include "platform/inet/url_crack.h"

namespace platform {

namespace {

constexpr const char* kAgent = "Fetchmere";

// After a short write the rest is written; an error or a write of 0 bytes fails.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The completions of one request, handed from the session's thread to the waiting caller.
class CompletionWaiterC {
public:
    void OnStatus(uint32_t status, const HttpAsyncResultC& result) {
        if (status != kHttpStatusRequestComplete) {
            return;
        }
        MutexLockC lock(mutex_);
        done_ = true;
        error_ = result.error;
    }

    // Waits for the completion of an operation that answered `answer`; the operation's error
    // code, or kHttpTimeout when `deadline` (a tick count) passes first.
    uint32_t Await(uint32_t answer, uint32_t deadline) {
        if (answer != kHttpPending) {
            return answer;
        }
        MutexLockC lock(mutex_);
        // The difference is taken in 32 bits and read as signed, so a tick count that wrapped
        // still gives the time left: deadline 5 and tick 4294967290 leave 11 ms. A deadline that
        // has passed gives a negative value, which is clamped to 0, so only a completion already
        // recorded is returned.
        const auto left = static_cast<int32_t>(deadline - GetTickCount());
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(left, 0));
        while (!done_) {
            if (!lock.WaitUntil(changed_, until) && !done_) {
                return kHttpTimeout;
            }
        }
        // Cleared so that the next operation of the same request waits for its own completion.
        done_ = false;
        return error_;
    }

    void Notify() { changed_.notify_all(); }

private:
    MutexC mutex_;
    std::condition_variable changed_;
    bool done_ FM_GUARDED_BY(mutex_) = false;
    uint32_t error_ FM_GUARDED_BY(mutex_) = kHttpOk;
};

// Fetches the body of an http: or https: address, of at most `maxBytes`, into the open file.
bool FetchHttp(const UrlPartsC& parts, int fd, uint32_t timeoutMs, uint64_t maxBytes) {
    // One deadline covers sending, ending the request and every read that must wait.
    const uint32_t deadline = GetTickCount() + timeoutMs;
    CompletionWaiterC waiter;
    std::unique_ptr<HttpClientSessionC> session = HttpClientSessionC::Open(
        kAgent, HttpProxyMode::kPreconfigured,
        [&waiter](uintptr_t, uint32_t status, const HttpAsyncResultC& result) {
            waiter.OnStatus(status, result);
            waiter.Notify();
        });
    if (!session) {
        return false;
    }
    std::unique_ptr<HttpClientConnectionC> connection = session->Connect(parts.host, parts.port);
    const std::string object = parts.path + parts.extra;
    std::unique_ptr<HttpClientRequestC> request =
        connection ? connection->OpenRequest(
                         HttpMethod::kGet, object,
                         parts.kind == UrlScheme::kHttps ? kHttpFlagSecure : kHttpFlagNone, 0)
                   : nullptr;
    if (!request) {
        return false;
    }
    request->SetReceiveTimeout(timeoutMs);
    uint64_t status = 0;
    if (waiter.Await(request->SendRequest(0), deadline) != kHttpOk ||
        waiter.Await(request->EndRequest(), deadline) != kHttpOk ||
        request->QueryInfoNumber(HttpQuery::kStatusCode, &status) != kHttpOk || status < 200 ||
        status > 299) {
        return false;
    }
    uint64_t length = 0;
    // A declared length over the limit refuses the body before any byte is read; the running total
    // below still counts, since the length may be absent.
    if (request->QueryInfoNumber(HttpQuery::kContentLength, &length) == kHttpOk &&
        length > maxBytes) {
        return false;
    }
    char buffer[16384];
    for (uint64_t total = 0;;) {
        uint32_t read = 0;
        const uint32_t answer = request->ReadData(buffer, sizeof buffer, &read);
        if (answer == kHttpOk && read == 0) {
            return true;
        }
        if (answer == kHttpOk) {
            total += read;
            if (total > maxBytes || !WriteAll(fd, buffer, read)) {
                return false;
            }
        } else if (waiter.Await(answer, deadline) != kHttpOk) {
            return false;
        }
    }
}

// Copies a regular file of at most `maxBytes` into the open file. Anything else (a device, a
// pipe) could give bytes without end or wait for ever, and is refused before a byte is read.
bool CopyLocalFile(const std::string& source, int fd, uint64_t maxBytes) {
    // O_NONBLOCK keeps the open call from waiting on a pipe that has no writer, so fstat can
    // refuse the pipe.
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) {
        return false;
    }
    struct stat status {};
    if (fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(in);
        return false;
    }
    char buffer[16384];
    ssize_t count = 0;
    bool copied = true;
    uint64_t total = 0;
    while (copied && (count = read(in, buffer, sizeof buffer)) > 0) {
        total += static_cast<uint64_t>(count);
        copied = total <= maxBytes && WriteAll(fd, buffer, static_cast<size_t>(count));
    }
    close(in);
    // A count of 0 is the end of the file; -1, a read error, fails even after every earlier block
    // was copied.
    return copied && count == 0;
}

}  // namespace

bool DownloadUrlToFile(std::string_view url, const std::string& path, uint32_t timeoutMs,
                       uint64_t maxBytes) {
    UrlPartsC parts;
    if (!CrackUrl(url, UrlEscapes::kKeep, UrlPartLimitsC(), &parts)) {
        return false;
    }
    std::string temp = path + ".XXXXXX";
    // mkostemp replaces the six X's with a unique name and creates the file beside the target.
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool fetched = false;
    if (parts.kind == UrlScheme::kHttp || parts.kind == UrlScheme::kHttps) {
        fetched = FetchHttp(parts, fd, timeoutMs, maxBytes);
    } else if (parts.kind == UrlScheme::kFile) {
        // Cracked again with decoding, because the file's path on disk is the decoded one; only a
        // host that is empty or "localhost" is read.
        UrlPartsC decoded;
        fetched = CrackUrl(url, UrlEscapes::kDecode, UrlPartLimitsC(), &decoded) &&
                  (decoded.host.empty() || decoded.host == "localhost") &&
                  CopyLocalFile(decoded.path, fd, maxBytes);
    }
    // close runs first, so the descriptor is closed on every path. On any failure, including ftp,
    // res and unknown schemes, which fetch nothing, the temporary file is removed and the target
    // is left as it was.
    fetched = close(fd) == 0 && fetched && rename(temp.c_str(), path.c_str()) == 0;
    if (!fetched) {
        unlink(temp.c_str());
    }
    return fetched;
}

}  // namespace platform
