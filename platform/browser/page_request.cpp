#include "platform/browser/page_request.h"

#include <strings.h>

namespace platform {
namespace {

thread_local const std::string* tRequester = nullptr;

bool HasScheme(const std::string& address, const char* scheme) {
    const size_t length = std::char_traits<char>::length(scheme);
    return address.size() > length && address[length] == ':' &&
           strncasecmp(address.c_str(), scheme, length) == 0;
}

}  // namespace

std::string GetRequestingPage() {
    return tRequester != nullptr ? *tRequester : std::string();
}

RequestingPageScopeC::RequestingPageScopeC(const std::string& address) : outer_(tRequester) {
    tRequester = &address;
}

RequestingPageScopeC::~RequestingPageScopeC() {
    tRequester = outer_;
}

bool MayPageLoad(const std::string& pageAddress, const std::string& address) {
    const bool fromWeb = HasScheme(pageAddress, "http") || HasScheme(pageAddress, "https");
    const bool local =
        address.starts_with('/') || HasScheme(address, "res") || HasScheme(address, "file");
    return !fromWeb || !local;
}

}  // namespace platform
