/*
 * Keeps the requesting page in a thread-local pointer that each RequestingPageScopeC sets and its
 * destructor restores. Scopes therefore nest as a stack per thread, and GetRequestingPage copies
 * the innermost address.
 */
#include "platform/browser/page_request.h"

#include "platform/inet/url_scheme.h"

namespace platform {
namespace {

thread_local const std::string* tRequester = nullptr;

}  // namespace

std::string GetRequestingPage() {
    return tRequester != nullptr ? *tRequester : std::string();
}

// Only a pointer is kept, so the string passed in must outlive the scope.
RequestingPageScopeC::RequestingPageScopeC(const std::string& address) : outer_(tRequester) {
    tRequester = &address;
}

RequestingPageScopeC::~RequestingPageScopeC() {
    tRequester = outer_;
}

bool MayPageLoad(const std::string& pageAddress, const std::string& address) {
    const bool fromWeb = HasUrlScheme(pageAddress, "http") || HasUrlScheme(pageAddress, "https");
    const bool local =
        address.starts_with('/') || HasUrlScheme(address, "res") || HasUrlScheme(address, "file");
    return !fromWeb || !local;
}

}  // namespace platform
