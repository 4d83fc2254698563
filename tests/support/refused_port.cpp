#include "tests/support/refused_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

RefusedPortC::RefusedPortC() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
}

RefusedPortC::~RefusedPortC() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::string RefusedPortC::Authority() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string RefusedPortC::GetUrl(const std::string& path) const {
    return "http://" + Authority() + path;
}

}  // namespace test_support
