/*
 * Holds a bound but non-listening loopback socket, so connecting to its port is refused.
 */
#include "tests/support/refused_port.h"

#include <unistd.h>

#include "tests/support/loopback_listener.h"

namespace test_support {

// port_ is declared before fd_, so it is initialised first and the bind's write to it stands.
RefusedPortC::RefusedPortC() : fd_(BindOnLoopback(&port_)) {}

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
