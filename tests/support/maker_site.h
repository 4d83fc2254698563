// The maker's web site on a loopback server, for tests that open gallery description files as a
// browser does: the style sheet that every description file names ("/missingtoolbar.xsl"), of
// the test's own making, which turns the description into a page that leads the browser on to
// the page for browsers without the toolbar ("/no-toolbar.htm"), and that page. While the
// object lives, a hosts file of its own sends the site's name to the server.
#pragma once

#include <memory>
#include <string>

#include "tests/support/hosts_file.h"
#include "tests/support/http_test_server.h"

namespace test_support {

class MakerSiteC {
public:
    MakerSiteC() = default;
    MakerSiteC(const MakerSiteC&) = delete;
    MakerSiteC& operator=(const MakerSiteC&) = delete;

    // Starts the server and lists the site's name in the hosts file; false when the server
    // cannot start.
    bool Start();

    HttpTestServerC& GetServer() { return server_; }

    // The text of the page for browsers without the toolbar.
    static const char* GetNoToolbarText();

private:
    HttpTestServerC server_;
    std::unique_ptr<ScopedHostsFileC> hosts_;
};

}  // namespace test_support
