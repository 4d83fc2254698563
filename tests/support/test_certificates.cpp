/*
 * Makes throwaway certificates for tests with OpenSSL: an authority that signs itself, and server
 * certificates it signs. Each certificate is built by MakeCertificate and then given its issuer
 * and extensions by the caller; it is signed last, because the signature covers everything added
 * before it. The results leave as PEM strings, so the OpenSSL objects of an issued certificate are
 * freed inside Issue.
 */
#include "tests/support/test_certificates.h"

#include <arpa/inet.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace test_support {

namespace {

// Shared by every authority in the process; the atomic increment gives each certificate a distinct
// serial even when tests issue from several threads.
std::atomic<long> nextSerial{1};

// A new P-256 elliptic-curve key; throws instead of returning null.
EVP_PKEY* MakeKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (key == nullptr) {
        throw std::runtime_error("no test key");
    }
    return key;
}

void Require(bool done) {
    if (!done) {
        throw std::runtime_error("the test certificate cannot be made");
    }
}

void AddExtension(X509* certificate, X509* issuer, int id, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Giving both issuer and subject lets "hash" and "keyid" values be computed from their keys.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value.c_str());
    Require(extension != nullptr);
    // The certificate keeps its own copy, so the extension is freed here.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// notBefore and notAfter are seconds from now, e.g. -3600 is an hour ago; issuer, extensions and
// signature are left to the caller.
X509* MakeCertificate(const std::string& commonName, EVP_PKEY* key, long notBefore, long notAfter) {
    X509* certificate = X509_new();
    Require(certificate != nullptr);
    // Version numbers count from zero, so 2 makes an X.509 v3 certificate, which extensions need.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), nextSerial++);
    X509_gmtime_adj(X509_getm_notBefore(certificate), notBefore);
    X509_gmtime_adj(X509_getm_notAfter(certificate), notAfter);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    return certificate;
}

std::string ToPem(X509* certificate) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data belongs to the BIO, so it is copied out before the BIO is freed.
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(bio);
    return pem;
}

std::string ToPem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    // The key is written unencrypted: no cipher, no passphrase.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(size));
    BIO_free(bio);
    return pem;
}

bool IsIpv4Address(const std::string& name) {
    in_addr address{};
    return inet_pton(AF_INET, name.c_str(), &address) == 1;
}

}  // namespace

// key_ is declared before certificate_, so it exists when MakeCertificate reads it; validity runs
// from -3600 to 31,536,000 seconds.
TestCertificateAuthorityC::TestCertificateAuthorityC(const std::string& name)
    : key_(MakeKey()), certificate_(MakeCertificate(name, key_, -3600, 365L * 86400)) {
    X509_set_issuer_name(certificate_, X509_get_subject_name(certificate_));
    AddExtension(certificate_, certificate_, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate_, certificate_, NID_key_usage, "critical,keyCertSign,cRLSign");
    // Issue's "keyid" reads this identifier from the authority, so it must be present before any
    // issuing.
    AddExtension(certificate_, certificate_, NID_subject_key_identifier, "hash");
    Require(X509_sign(certificate_, key_, EVP_sha256()) > 0);
}

TestCertificateAuthorityC::~TestCertificateAuthorityC() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
}

std::string TestCertificateAuthorityC::GetCertificatePem() const {
    return ToPem(certificate_);
}

TestCertificateC TestCertificateAuthorityC::Issue(const std::vector<std::string>& names,
                                                  long notBeforeSeconds,
                                                  long notAfterSeconds) const {
    EVP_PKEY* key = MakeKey();
    // With no names the common name is "server" and no alternative names are added.
    X509* certificate = MakeCertificate(names.empty() ? "server" : names.front(), key,
                                        notBeforeSeconds, notAfterSeconds);
    X509_set_issuer_name(certificate, X509_get_subject_name(certificate_));
    std::string alternatives;
    for (const std::string& name : names) {
        alternatives += (alternatives.empty() ? "" : ",") +
                        std::string(IsIpv4Address(name) ? "IP:" : "DNS:") + name;
    }
    if (!alternatives.empty()) {
        AddExtension(certificate, certificate_, NID_subject_alt_name, alternatives);
    }
    AddExtension(certificate, certificate_, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate, certificate_, NID_ext_key_usage, "serverAuth");
    AddExtension(certificate, certificate_, NID_authority_key_identifier, "keyid");
    // Signed with the authority's key, not the new one.
    Require(X509_sign(certificate, key_, EVP_sha256()) > 0);
    TestCertificateC issued{ToPem(certificate), ToPem(key)};
    X509_free(certificate);
    EVP_PKEY_free(key);
    return issued;
}

}  // namespace test_support
