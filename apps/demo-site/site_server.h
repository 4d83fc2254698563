// A small HTTP/1.1 server for a fixed set of files, on a loopback address only: GET and HEAD,
// kept-alive connections, one thread that serves every connection with poll().
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "apps/demo-site/demo_site.h"

namespace apps {

class SiteServerC {
public:
    explicit SiteServerC(std::map<std::string, DemoFileC> files);
    ~SiteServerC();
    SiteServerC(const SiteServerC&) = delete;
    SiteServerC& operator=(const SiteServerC&) = delete;

    // Binds to the address (in 127.0.0.0/8) and port (0: a free one) and listens. False with
    // the reason in `error`.
    bool Listen(const std::string& address, uint16_t port, std::string* error);
    uint16_t GetPort() const { return port_; }

    // Serves until `stopFd` becomes readable.
    void Serve(int stopFd);

private:
    struct ConnectionC;

    // Reads what arrived; false when the connection is to be closed.
    bool Receive(ConnectionC& connection);
    // Answers every whole request that waits.
    void Answer(ConnectionC& connection);
    // Sends what waits; false when the connection is to be closed.
    bool Send(ConnectionC& connection);

    const std::map<std::string, DemoFileC> files_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
};

}  // namespace apps
