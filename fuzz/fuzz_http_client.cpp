// The crawl's HTTP client end to end: a loopback server answers the request with the input's
// bytes, whatever they are, and closes. Every request ends, and never with more bytes than the
// server sent.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/http/http_connection.h"
#include "fuzz/fuzz_check.h"
#include "platform/base/thread_info.h"
#include "platform/inet/http_errors.h"

using engine::CloseConnection;
using engine::CreateConnection;
using engine::GetMimeType;
using engine::GetReceived;
using engine::GetState;
using engine::GetSuggestedName;
using engine::HttpConnectionC;
using engine::IsRedirectPage;
using engine::SendHttpRequest;

namespace {

// Passed to SendHttpRequest as the request's timeout.
constexpr uint32_t kRequestTimeoutMs = 1000;
// How long the polling loop may wait for the request to leave the pending state before the run
// fails.
constexpr uint32_t kLongestRequestMs = 10000;

// Answers every connection with the current answer's bytes, then closes it.
class RawServerC {
public:
    RawServerC() {
        // The address is zeroed, so port 0 lets the kernel choose a free loopback port, which
        // getsockname then reads back into host_.
        listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        FUZZ_CHECK(listenFd_ >= 0);
        FUZZ_CHECK(bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) == 0);
        FUZZ_CHECK(listen(listenFd_, 16) == 0);
        FUZZ_CHECK(getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        host_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        // The serving thread is detached and runs for the rest of the process, so the server
        // object must outlive it; here it is a function-local static.
        std::thread([this] { Serve(); }).detach();
    }

    const std::string& GetHost() const { return host_; }
    void SetAnswer(std::string answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }

private:
    void Serve() {
        for (;;) {
            // A failed accept is simply retried.
            const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            std::string request;
            char piece[4096];
            // Reads until the blank line that ends the request head, until 64 KiB have arrived, or
            // until the peer closes or errs; the request itself is never examined.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                const ssize_t got = recv(fd, piece, sizeof piece, 0);
                if (got <= 0) {
                    break;
                }
                request.append(piece, static_cast<size_t>(got));
            }
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                answer = answer_;
            }
            for (size_t sent = 0; sent < answer.size();) {
                // MSG_NOSIGNAL keeps a client that closed early from raising SIGPIPE; a failed
                // send drops the rest of the answer.
                const ssize_t put =
                    send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (put <= 0) {
                    break;
                }
                sent += static_cast<size_t>(put);
            }
            // Closing the socket marks the end of the answer for the client.
            shutdown(fd, SHUT_RDWR);
            close(fd);
        }
    }

    int listenFd_ = -1;
    std::string host_;
    std::mutex mutex_;
    std::string answer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::PrivateFolder();
    static RawServerC server;
    // The answer is set before the request, so this connection receives this input.
    server.SetAnswer(std::string(reinterpret_cast<const char*>(data), size));
    HttpConnectionC* connection = CreateConnection(server.GetHost().c_str(), 1);
    FUZZ_CHECK(connection != nullptr);
    const uint32_t request =
        SendHttpRequest(connection, "page.htm", nullptr, kRequestTimeoutMs, nullptr, false, false);
    FUZZ_CHECK(request != 0);
    const uint32_t start = platform::GetTickCount();
    // Polls once a millisecond until the request leaves the pending state.
    while (GetState(connection) == platform::kHttpPending) {
        FUZZ_CHECK(platform::GetTickCount() - start < kLongestRequestMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A redirect page is exempt from the size bound.
    FUZZ_CHECK(GetReceived(connection) <= size || IsRedirectPage(connection));
    std::string type;
    // The type and suggested name are fetched only to run that code on the received answer; their
    // values are not checked.
    GetMimeType(connection, &type);
    std::string name;
    GetSuggestedName(connection, &name);
    CloseConnection(connection);
    return 0;
}
