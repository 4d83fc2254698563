// The proxy that the environment configures for HTTP.
#pragma once

#include <optional>

#include "platform/inet/http_endpoint.h"

namespace platform {

// The proxy named by the environment variable http_proxy, as "host:port" or
// "http://host:port/" (the port defaults to 80). None when the variable is unset or empty, or
// when its value is not such an HTTP proxy (another scheme, user details, a path): requests
// then go directly to the server. The upper-case HTTP_PROXY is not read: programs run as web
// scripts receive request headers in variables of that form.
std::optional<HttpEndpointC> ReadHttpProxySetting();

}  // namespace platform
