/*
 * Builds res: addresses with platform::MakeResAddress and compares a browser's url against them.
 * The url is cracked with its escapes decoded, and its host and page are put back through
 * MakeResAddress. Both sides are then lowered to ASCII lower case, so differently escaped or cased
 * spellings of one address agree. OpenHtmlResource starts a navigation and then polls the ready
 * state, pumping the thread's messages between polls.
 */
#include "host/html_resource.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/base/messages.h"
#include "platform/base/percent_encoding.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/inet/url_crack.h"

namespace host {

namespace {

constexpr int kReadyPolls = 64;
constexpr auto kReadyPollInterval = std::chrono::milliseconds(10);
// The longest module path that a res: address may name.
constexpr size_t kMaxHostLength = 259;

// Only 'A' to 'Z' are lowered; every other byte stays as it is.
std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A null module or resource is passed on as an empty string.
std::string PageAddress(const char* module, const char* resource) {
    return platform::MakeResAddress(module != nullptr ? module : "",
                                    resource != nullptr ? resource : "");
}

// The res: address of `url` rebuilt from its module and page as PageAddress makes it (the
// module escaped the one way), in lower case; false when it does not crack or is of another
// scheme.
bool RebuildResAddress(const char* url, std::string* address) {
    platform::UrlPartLimitsC limits;
    limits.host = kMaxHostLength;
    platform::UrlPartsC parts;
    if (url == nullptr || !platform::CrackUrl(url, platform::UrlEscapes::kDecode, limits, &parts) ||
        parts.kind != platform::UrlScheme::kRes) {
        return false;
    }
    // The cracked path begins with the '/' that follows the host. It is dropped because
    // MakeResAddress puts its own '/' between module and page, and keeping it would double the
    // slash.
    const std::string page =
        !parts.path.empty() && parts.path[0] == '/' ? parts.path.substr(1) : parts.path;
    *address = LowerAscii(PageAddress(parts.host.c_str(), page.c_str()));
    return true;
}

void DispatchWaitingMessages() {
    // Dispatches messages until none is waiting, then returns.
    while (platform::DispatchNextMessage() == platform::PumpResult::kDispatched) {
    }
}

}  // namespace

bool OpenHtmlResource(platform::WebBrowserI* browser, const char* module, const char* resource) {
    if (browser == nullptr ||
        platform::Failed(browser->Navigate2(PageAddress(module, resource), 0, {}))) {
        return false;
    }
    for (int poll = 0; poll < kReadyPolls; ++poll) {
        platform::ReadyState state = platform::READYSTATE_UNINITIALIZED;
        if (platform::Failed(browser->GetReadyState(&state)) ||
            state == platform::READYSTATE_COMPLETE) {
            // A failed ready-state query ends the wait just as a complete page does. The call
            // returns true after the wait either way.
            break;
        }
        DispatchWaitingMessages();
        std::this_thread::sleep_for(kReadyPollInterval);
    }
    return true;
}

bool IsHtmlResource(const char* module, const char* resource, const char* url) {
    std::string address;
    return RebuildResAddress(url, &address) && address == LowerAscii(PageAddress(module, resource));
}

bool IsHtmlResourcePrefix(const char* module, const char* resource, const char* url, int* length) {
    // length is cleared first, so every false answer leaves it at 0.
    if (length != nullptr) {
        *length = 0;
    }
    std::string address;
    const std::string expected = LowerAscii(PageAddress(module, resource));
    // The match is a prefix test on the rebuilt lower-case address. For example, an address
    // followed by "#top" still matches, and length gets the size of the expected address alone.
    if (!RebuildResAddress(url, &address) || !address.starts_with(expected)) {
        return false;
    }
    if (length != nullptr) {
        *length = static_cast<int>(expected.size());
    }
    return true;
}

}  // namespace host
