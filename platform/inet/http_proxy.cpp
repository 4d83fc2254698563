#include "platform/inet/http_proxy.h"

#include <cstdlib>
#include <string_view>

#include "platform/inet/url_crack.h"

namespace platform {

// Reads http_proxy and accepts only a bare "host:port" or a plain http URL naming just the host
// and port. Any other form gives no proxy.
std::optional<HttpEndpointC> ReadHttpProxySetting() {
    const char* value = std::getenv("http_proxy");
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    std::string_view text(value);
    if (text.find("://") == std::string_view::npos) {
        if (!text.empty() && text.back() == '/') {
            // A single trailing slash is allowed in the bare form.
            text.remove_suffix(1);
        }
        return ParseHttpEndpoint(text, 0);
    }
    UrlPartsC parts;
    // Refused when the URL has any user, password, query or path other than "/".
    if (!CrackUrl(text, UrlEscapes::kKeep, UrlPartLimitsC(), &parts) ||
        parts.kind != UrlScheme::kHttp || !parts.user.empty() || !parts.password.empty() ||
        (parts.path != "" && parts.path != "/") || !parts.extra.empty()) {
        return std::nullopt;
    }
    return ParseHttpEndpoint(parts.host, parts.port);
}

}  // namespace platform
