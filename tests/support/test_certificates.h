// Certificates made at test time for the loopback server's TLS: a certificate authority of the
// test's own, the server certificates that it issues, and a trust store file that holds only
// that authority (never the system's).
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

namespace test_support {

// A certificate and its private key, both in PEM.
struct TestCertificateC {
    std::string certificatePem;
    std::string keyPem;
};

class TestCertificateAuthorityC {
public:
    // A new authority with a new key, valid from an hour ago for a year, named `name`.
    explicit TestCertificateAuthorityC(const std::string& name = "Fetchmere Test Authority");
    ~TestCertificateAuthorityC();
    TestCertificateAuthorityC(const TestCertificateAuthorityC&) = delete;
    TestCertificateAuthorityC& operator=(const TestCertificateAuthorityC&) = delete;

    // The authority's own certificate in PEM: the content of a trust store that trusts it.
    std::string GetCertificatePem() const;

    // A server certificate for `names` (host names, or IPv4 addresses such as "127.0.0.1"),
    // valid from `notBeforeSeconds` to `notAfterSeconds` relative to now, signed by the
    // authority.
    TestCertificateC Issue(const std::vector<std::string>& names, long notBeforeSeconds = -3600,
                           long notAfterSeconds = 86400) const;

private:
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
};

}  // namespace test_support
