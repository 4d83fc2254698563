/*
 * Builds and keeps one OpenSSL client context for the process, rebuilt when the trust file named
 * by the environment changes. GetHttpTlsContext reads the variable on each call and compares it
 * with the file the kept context came from; on a mismatch it makes a new one, while streams
 * already holding the old context keep it alive through their shared pointer. A failed build
 * leaves the kept context null, so every later call tries again.
 */
#include "platform/inet/http_tls_context.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace platform {

namespace {

struct TlsContextCacheC {
    std::mutex mutex;
    std::string trustFile;
    std::shared_ptr<SSL_CTX> context;
};

std::shared_ptr<SSL_CTX> MakeContext(const std::string& trustFile) {
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    // Peers that offer only versions below TLS 1.2 fail the handshake.
    if (!context || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1) {
        return nullptr;
    }
    // With no file named, OpenSSL's default verify paths are used; otherwise only the named PEM
    // file.
    const int loaded = trustFile.empty() ? SSL_CTX_set_default_verify_paths(context.get())
                                         : SSL_CTX_load_verify_locations(
                                               context.get(), trustFile.c_str(), nullptr);
    if (loaded != 1) {
        return nullptr;
    }
    // With no verify callback, a chain that fails stops the handshake, and Handshake reads the
    // cause from SSL_get_verify_result.
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    // Servers that end a body by closing without a close_notify are common; the end of the
    // stream then ends the body as it does over plain TCP.
    SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    // Partial writes let a send report fewer bytes than asked; the moving-buffer mode lets a retry
    // pass the unsent bytes from a new address.
    SSL_CTX_set_mode(context.get(),
                     SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return context;
}

}  // namespace

std::shared_ptr<SSL_CTX> GetHttpTlsContext() {
    static TlsContextCacheC cache;
    const char* variable = std::getenv(kHttpTrustFileVariable);
    const std::string trustFile = variable != nullptr ? variable : "";
    // The lock covers both fields, so concurrent callers neither build twice nor see a context
    // paired with the wrong file.
    std::lock_guard lock(cache.mutex);
    if (!cache.context || cache.trustFile != trustFile) {
        cache.context = MakeContext(trustFile);
        cache.trustFile = trustFile;
    }
    return cache.context;
}

}  // namespace platform
