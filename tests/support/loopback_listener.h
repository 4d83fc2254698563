// Sockets on 127.0.0.1 at a port the system picks, for test servers of their own and for ports
// that refuse connections.
#pragma once

#include <cstdint>

namespace test_support {

// A socket (close-on-exec) bound to a free loopback port, not listening, and its port in
// `port`; -1 (and port 0) when it cannot be made.
int BindOnLoopback(uint16_t* port);

// The socket (close-on-exec), listening with `backlog`, and its port in `port`; -1 (and port 0)
// when it cannot be made.
int ListenOnLoopback(int backlog, uint16_t* port);

}  // namespace test_support
