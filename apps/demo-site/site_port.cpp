#include "apps/demo-site/site_port.h"

namespace apps {

bool ListenOnSitePort(SiteServerC* server, uint16_t preferred, std::string* notice,
                      std::string* error) {
    // An empty notice is how the caller knows the preferred port was taken.
    notice->clear();
    std::string why;
    if (server->Listen("127.0.0.1", preferred, &why)) {
        return true;
    }
    // Port 0 asks for any free port. GetPort then reports the one actually bound.
    if (!server->Listen("127.0.0.1", 0, error)) {
        return false;
    }
    const std::string port = std::to_string(server->GetPort());
    *notice = "port " + std::to_string(preferred) + " is taken (" + why +
              "), so the demo site is served on port " + port +
              ". Its pictures' addresses change with the port: a download of it does not find the "
              "pictures an earlier run stored from port " +
              std::to_string(preferred) + " and stores them again under new names.";
    return true;
}

}  // namespace apps
