/*
 * Serves a fixed map of files over HTTP from one poll loop. Serve rebuilds the poll list each
 * turn: the stop descriptor, the listening socket, then one entry per connection in list order. A
 * connection is polled for writing while a response is pending and for reading otherwise. Receive
 * appends bytes to the connection's input, Answer turns each complete request head into a response
 * in its output, and Send writes that output until the socket would block. A connection is closed
 * on error or hangup, on an over-long unanswered input, or once a response marked close is fully
 * sent.
 */
#include "apps/demo-site/site_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <list>
#include <vector>

namespace apps {

namespace {

// Input still unanswered after Answer that grows past this limit closes the connection, so a head
// without a blank line cannot grow without bound.
constexpr size_t kMaxHead = 16 * 1024;

// Lowering the whole header block makes both header names and values match case-insensitively, for
// example "Connection: Close".
std::string Lowered(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

// `in` holds bytes that do not yet make a complete head. `out` holds response bytes, of which
// `sent` have gone out. `closeAfter` stops further requests from being answered and makes Send
// report close once `out` is drained.
struct SiteServerC::ConnectionC {
    int fd = -1;
    std::string in;
    std::string out;
    size_t sent = 0;
    bool closeAfter = false;
};

SiteServerC::SiteServerC(std::map<std::string, DemoFileC> files) : files_(std::move(files)) {}

SiteServerC::~SiteServerC() {
    if (listenFd_ >= 0) {
        close(listenFd_);
    }
}

bool SiteServerC::Listen(const std::string& address, uint16_t port, std::string* error) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    if (inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1 ||
        (ntohl(socketAddress.sin_addr.s_addr) >> 24) != 127) {
        *error = address + " is no loopback address";
        return false;
    }
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    // SO_REUSEADDR lets a new run bind a port still in TIME_WAIT from an earlier one.
    if (listenFd_ < 0 || setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(listenFd_, reinterpret_cast<sockaddr*>(&socketAddress), sizeof socketAddress) != 0 ||
        listen(listenFd_, 64) != 0) {
        *error = std::string("cannot listen: ") + std::strerror(errno);
        if (listenFd_ >= 0) {
            close(listenFd_);
            listenFd_ = -1;
        }
        return false;
    }
    socklen_t length = sizeof socketAddress;
    // Reads back the bound port, which is needed when port 0 was asked for.
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&socketAddress), &length);
    port_ = ntohs(socketAddress.sin_port);
    return true;
}

void SiteServerC::Serve(int stopFd) {
    std::list<ConnectionC> connections;
    std::vector<pollfd> polled;
    for (;;) {
        polled.clear();
        // Entries 0 and 1 are fixed. From index 2 on, entries follow the connection list's order,
        // which is what lets the iterator below walk in step with them.
        polled.push_back({stopFd, POLLIN, 0});
        polled.push_back({listenFd_, POLLIN, 0});
        for (const ConnectionC& connection : connections) {
            const bool sending = connection.sent < connection.out.size();
            polled.push_back({connection.fd, static_cast<short>(sending ? POLLOUT : POLLIN), 0});
        }
        // Waits without a timeout. An interruption is retried, and any other poll failure ends
        // serving.
        if (poll(polled.data(), polled.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (polled[0].revents != 0) {
            break;
        }
        auto connection = connections.begin();
        for (size_t i = 2; i < polled.size(); ++i) {
            bool keep = true;
            // A hangup that still has readable data goes on to Receive, so the remaining requests
            // and the end of stream are handled there.
            if ((polled[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 &&
                (polled[i].revents & POLLIN) == 0) {
                keep = false;
            } else if ((polled[i].revents & POLLOUT) != 0) {
                keep = Send(*connection);
            } else if ((polled[i].revents & POLLIN) != 0) {
                keep = Receive(*connection);
            }
            if (keep) {
                ++connection;
            } else {
                close(connection->fd);
                // erase returns the next connection, which keeps the iterator aligned with index
                // i.
                connection = connections.erase(connection);
            }
        }
        // Connections are accepted after the walk, so they join the next round. The non-blocking
        // listener ends the loop once accept4 fails with no connections left.
        if ((polled[1].revents & POLLIN) != 0) {
            for (int fd;
                 (fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;) {
                connections.emplace_back().fd = fd;
            }
        }
    }
    for (const ConnectionC& connection : connections) {
        close(connection.fd);
    }
}

bool SiteServerC::Receive(ConnectionC& connection) {
    char buffer[4096];
    // 0 means the peer closed, so the connection is dropped. A failure is kept only for EAGAIN or
    // EINTR.
    const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
        return got < 0 && (errno == EAGAIN || errno == EINTR);
    }
    connection.in.append(buffer, static_cast<size_t>(got));
    // Whole requests are answered before the size check, so only leftover input over 16 KB closes
    // the connection.
    Answer(connection);
    if (connection.in.size() > kMaxHead) {
        return false;
    }
    // Sends at once; whatever would block waits for the next POLLOUT round.
    return Send(connection);
}

void SiteServerC::Answer(ConnectionC& connection) {
    size_t end;
    // Requests pipelined after one that asked to close are left unanswered.
    while (!connection.closeAfter && (end = connection.in.find("\r\n\r\n")) != std::string::npos) {
        const std::string head = connection.in.substr(0, end);
        connection.in.erase(0, end + 4);
        const size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        // The header block keeps its leading "\r\n", so the searches below match only at the start
        // of a header line.
        const std::string headers =
            Lowered(lineEnd == std::string::npos ? "" : head.substr(lineEnd));
        const size_t space = line.find(' ');
        const size_t space2 = line.find(' ', space + 1);
        const std::string method = line.substr(0, space);
        // For "GET /shells.htm?x=1 HTTP/1.1", method is "GET", path becomes "/shells.htm" once the
        // query is cut, and version is "HTTP/1.1".
        std::string path =
            space == std::string::npos ? "" : line.substr(space + 1, space2 - space - 1);
        const std::string version = space2 == std::string::npos ? "" : line.substr(space2 + 1);
        path = path.substr(0, path.find('?'));
        const bool http11 = version == "HTTP/1.1";
        // HTTP/1.1 keeps the connection unless it is asked to close. Other versions close unless
        // asked to keep alive.
        connection.closeAfter =
            headers.find("\r\nconnection: close") != std::string::npos ||
            (!http11 && headers.find("\r\nconnection: keep-alive") == std::string::npos);
        const auto file = files_.find(path);
        int status = 200;
        const char* reason = "OK";
        std::string contentType = "text/plain";
        std::string body;
        // A wrong method answers 405 even for a path that exists.
        if (method != "GET" && method != "HEAD") {
            status = 405, reason = "Method Not Allowed", body = "Only GET and HEAD.\n";
        } else if (file == files_.end()) {
            status = 404, reason = "Not Found", body = "No such page.\n";
        } else {
            contentType = file->second.contentType;
            body = file->second.body;
        }
        connection.out +=
            std::string(http11 ? "HTTP/1.1 " : "HTTP/1.0 ") + std::to_string(status) + " " +
            reason + "\r\nContent-Type: " + contentType +
            "\r\nContent-Length: " + std::to_string(body.size()) +
            (connection.closeAfter ? "\r\nConnection: close" : "\r\nConnection: keep-alive") +
            "\r\n\r\n";
        // HEAD gets GET's headers, Content-Length included, but no body.
        if (method != "HEAD") {
            connection.out += body;
        }
    }
}

bool SiteServerC::Send(ConnectionC& connection) {
    // Partial writes advance `sent`. EAGAIN keeps the unsent rest for a later POLLOUT round.
    while (connection.sent < connection.out.size()) {
        const ssize_t put = send(connection.fd, connection.out.data() + connection.sent,
                                 connection.out.size() - connection.sent, MSG_NOSIGNAL);
        if (put < 0) {
            return errno == EAGAIN || errno == EINTR;
        }
        connection.sent += static_cast<size_t>(put);
    }
    // The buffer is reset only after everything has gone out.
    connection.out.clear();
    connection.sent = 0;
    return !connection.closeAfter;
}

}  // namespace apps
