// fetchmere-demo-site [--port PORT]: serves the demo site on 127.0.0.1, prints its address and
// serves until it is stopped (SIGINT or SIGTERM). Without PORT it takes its own port, 47880,
// when that is free, so that the site keeps its addresses from one run to the next (and a
// gallery filled from it finds its files again), else a free one, and says so on its standard
// error.
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "apps/demo-site/demo_site.h"
#include "apps/demo-site/site_port.h"
#include "apps/demo-site/site_server.h"

using apps::kDemoSitePort;
using apps::ListenOnSitePort;
using apps::MakeDemoSite;
using apps::SiteServerC;

int main(int argc, char** argv) {
    constexpr int kExitUsage = 2;
    long port = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        char* end = nullptr;
        if (argument == "--port" && i + 1 < argc &&
            (port = std::strtol(argv[i + 1], &end, 10), *end == '\0' && end != argv[i + 1]) &&
            port >= 0 && port <= 65535) {
            ++i;
        } else {
            const bool help = argument == "--help" || argument == "-h";
            std::fprintf(help ? stdout : stderr,
                         "usage: fetchmere-demo-site [--port PORT]\n"
                         "Serves the demo site on 127.0.0.1 (on port 47880 when it is free,\n"
                         "else on a free one, unless PORT is given; 0 is any free one),\n"
                         "prints its address and serves until it is stopped.\n");
            return help ? 0 : kExitUsage;
        }
    }
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    const int stopFd = signalfd(-1, &stops, SFD_CLOEXEC);
    SiteServerC server(MakeDemoSite());
    std::string error;
    std::string notice;
    const bool listening = port < 0
                               ? ListenOnSitePort(&server, kDemoSitePort, &notice, &error)
                               : server.Listen("127.0.0.1", static_cast<uint16_t>(port), &error);
    if (stopFd < 0 || !listening) {
        std::fprintf(stderr, "fetchmere-demo-site: %s\n", error.c_str());
        return 1;
    }
    std::printf("http://127.0.0.1:%u/\n", server.GetPort());
    std::fflush(stdout);
    if (!notice.empty()) {
        std::fprintf(stderr, "fetchmere-demo-site: %s\n", notice.c_str());
    }
    server.Serve(stopFd);
    return 0;
}
