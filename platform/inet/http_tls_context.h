// The TLS settings that every https connection of the process shares.
#pragma once

#include <openssl/ssl.h>

#include <memory>

namespace platform {

// The environment variable that names a file of trusted certificates (PEM) to use in place of
// the system's store, for a test that runs its own certificate authority.
constexpr const char* kHttpTrustFileVariable = "FETCHMERE_TLS_TRUST_FILE";

// The client context of TLS 1.2 and later whose peers must show a certificate that the trust
// store vouches for: the system's store (ca-certificates), or only the file that
// kHttpTrustFileVariable names. Made once per trust store. None when OpenSSL cannot make it or
// the named file holds no certificate.
std::shared_ptr<SSL_CTX> GetHttpTlsContext();

}  // namespace platform
