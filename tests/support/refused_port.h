// A loopback port that refuses every connection for as long as the object lives: a socket bound
// to it without listening. Unlike the port of a server that has stopped, no other server can
// take it meanwhile, so a connection to it is refused however many tests run at once.
#pragma once

#include <cstdint>
#include <string>

namespace test_support {

class RefusedPortC {
public:
    RefusedPortC();
    ~RefusedPortC();
    RefusedPortC(const RefusedPortC&) = delete;
    RefusedPortC& operator=(const RefusedPortC&) = delete;

    // 0 when no port could be bound.
    uint16_t Port() const { return port_; }
    // "127.0.0.1:PORT".
    std::string Authority() const;
    // "http://127.0.0.1:PORT" + `path`.
    std::string GetUrl(const std::string& path) const;

private:
    uint16_t port_ = 0;  // before fd_: the bind that makes fd_ sets it
    int fd_ = -1;
};

}  // namespace test_support
