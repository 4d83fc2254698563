// The port the demo site is served on: its own when that is free, so that the site keeps its
// addresses from one run to the next and a gallery filled from it finds its files again.
#pragma once

#include <cstdint>
#include <string>

#include "apps/demo-site/site_server.h"

namespace apps {

// The demo site's own port.
inline constexpr uint16_t kDemoSitePort = 47880;

// Listens on 127.0.0.1 at `preferred` when it is free (`notice` is then empty), else at a free
// port; then `notice` says which port and why, and that a download of the site there stores its
// pictures again under new names. False, with the reason in `error`, when no port could be had.
bool ListenOnSitePort(SiteServerC* server, uint16_t preferred, std::string* notice,
                      std::string* error);

}  // namespace apps
