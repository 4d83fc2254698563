/*
 * Cracks the address with escapes decoded and returns its extra part after the leading "?".
 * Returns empty otherwise.
 */
#include "controller/open_argument.h"

#include "platform/inet/url_crack.h"

namespace controller {

std::string GetOpenArgument(const std::string& address) {
    platform::UrlPartsC parts;
    if (!platform::CrackUrl(address, platform::UrlEscapes::kDecode, {}, &parts) ||
        !parts.extra.starts_with('?')) {
        return {};
    }
    return parts.extra.substr(1);
}

}  // namespace controller
