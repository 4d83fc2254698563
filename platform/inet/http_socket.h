// Name resolution and non-blocking connects for the HTTP client.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <vector>

#include "platform/inet/http_endpoint.h"

namespace platform {

struct HttpSocketAddressC {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// The addresses of the endpoint, in the resolver's order, as the hosts setting allows
// (http_hosts.h). kHttpOk or kHttpNameNotResolved. Blocks while the resolver works.
uint32_t ResolveHttpEndpoint(const HttpEndpointC& endpoint,
                             std::vector<HttpSocketAddressC>* addresses);

// A non-blocking stream socket whose connect to the address has begun (`connected` false: it
// ends when the socket polls writable) or is done (`connected` true). -1 when it failed at once.
int StartHttpConnect(const HttpSocketAddressC& address, bool* connected);

// The result of a connect begun by StartHttpConnect, once the socket polled: 0 or an errno.
int GetHttpConnectResult(int fd);

}  // namespace platform
