/*
 * Resolves an endpoint to socket addresses and begins non-blocking TCP connects to them.
 * Resolution first asks the hosts setting, which can give one listed address, refuse the name, or
 * fall through to getaddrinfo; while the setting exists, only loopback results of the resolver are
 * kept. A caller starts a connect with StartHttpConnect and, when it did not finish at once, reads
 * its outcome with GetHttpConnectResult after the socket polls writable.
 */
#include "platform/inet/http_socket.h"

#include <netdb.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "platform/inet/http_errors.h"
#include "platform/inet/http_hosts.h"

namespace platform {

uint32_t ResolveHttpEndpoint(const HttpEndpointC& endpoint,
                             std::vector<HttpSocketAddressC>* addresses) {
    const std::optional<HttpHostsC> hosts = HttpHostsC::ReadSetting();
    if (hosts) {
        HttpSocketAddressC listed;
        switch (hosts->Find(endpoint, &listed)) {
            case HttpHostsC::Route::kListed:
                // kListed replaces whatever the vector held with the one listed address.
                addresses->assign(1, listed);
                return kHttpOk;
            case HttpHostsC::Route::kRefused:
                return kHttpNameNotResolved;
            case HttpHostsC::Route::kResolver:
                break;
        }
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The service is always the decimal port from to_string (443 becomes "443"), so no
    // service-name lookup is needed.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string port = std::to_string(endpoint.port);
    // On failure nothing was allocated, so freeaddrinfo runs only on the success path.
    if (getaddrinfo(endpoint.host.c_str(), port.c_str(), &hints, &list) != 0) {
        return kHttpNameNotResolved;
    }
    addresses->clear();
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        // An address longer than sockaddr_storage would overrun the memcpy below, so it is
        // skipped.
        if (entry->ai_addrlen > sizeof(sockaddr_storage)) {
            continue;
        }
        HttpSocketAddressC address;
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        // Under the hosts setting, what the resolver gives for "localhost" stays on this machine.
        if (!hosts || HttpHostsC::IsLoopback(address)) {
            addresses->push_back(address);
        }
    }
    freeaddrinfo(list);
    // Empty when the resolver gave nothing that fits or the hosts filter dropped every
    // non-loopback address; both report kHttpNameNotResolved.
    return addresses->empty() ? kHttpNameNotResolved : kHttpOk;
}

int StartHttpConnect(const HttpSocketAddressC& address, bool* connected) {
    const int fd = socket(address.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    // A non-blocking connect returns 0 only when it completes at once; EINPROGRESS means it ends
    // later and the socket is polled for POLLOUT.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length) == 0) {
        *connected = true;
        return fd;
    }
    if (errno == EINPROGRESS) {
        *connected = false;
        return fd;
    }
    // Any other errno is an immediate failure; the descriptor is closed so the caller holds
    // nothing for a -1.
    close(fd);
    return -1;
}

int GetHttpConnectResult(int fd) {
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the connect's pending error, 0 on success; if getsockopt itself fails, its
    // own errno is returned instead.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
}

}  // namespace platform
