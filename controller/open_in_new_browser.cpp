/*
 * Accepts only http and https addresses, then starts a browser on them through a starter function
 * that tests can replace.
 */
#include "controller/open_in_new_browser.h"

#include <strings.h>

#include "platform/browser/new_browser.h"

namespace controller {

namespace {

// The registered browser program, started on the address.
bool StartBrowserProgram(const std::vector<std::string>& arguments) {
    return arguments.size() == 1 && platform::StartNewBrowser(arguments.front()) != nullptr;
}

BrowserStarterFn starter = nullptr;

bool HasPrefixIgnoringCase(const std::string& text, const char* prefix) {
    const size_t length = std::char_traits<char>::length(prefix);
    return text.size() > length && strncasecmp(text.c_str(), prefix, length) == 0;
}

}  // namespace

bool IsOpenableAddress(const std::string& address) {
    return HasPrefixIgnoringCase(address, "http://") || HasPrefixIgnoringCase(address, "https://");
}

bool OpenInNewBrowser(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        return false;
    }
    // A null starter falls back to StartBrowserProgram, which requires exactly one argument.
    return (starter != nullptr ? starter : StartBrowserProgram)({address});
}

void SetBrowserStarter(BrowserStarterFn fn) {
    starter = fn;
}

}  // namespace controller
