// browser [options] ADDRESS: opens a browser window on the address with the registered
// toolbars and runs the main job on it, or the steps the options ask for (GetBrowserUsage).
// Exit code 0 when done, 1 when the page did not load or a step or the download failed, 2 for a
// bad command line, 128 + the signal's number when Ctrl-C or SIGTERM ended it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "apps/browser/browser_options.h"
#include "apps/browser/browser_run.h"
#include "apps/browser/stop_signals.h"
#include "engine/util/temp_file.h"

using apps::BrowserOptionsC;
using apps::GetBrowserUsage;
using apps::InstallStopSignals;
using apps::ParseBrowserOptions;
using apps::RunBrowser;

int main(int argc, char** argv) {
    constexpr int kExitUsage = 2;
    BrowserOptionsC options;
    std::string error;
    if (!ParseBrowserOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
        std::fprintf(stderr, "browser: %s; see --help\n", error.c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(GetBrowserUsage(), stdout);
        return 0;
    }
    InstallStopSignals();
    if (const std::string notice = engine::GetTempFolderNotice(); !notice.empty()) {
        std::fprintf(stderr, "browser: %s\n", notice.c_str());
    }
    const int code = RunBrowser(options);
    // The window threads end on their own after their window has quit: the process ends
    // without waiting for them, and without running static destructors they may still use.
    // Its folder of temporary files goes first.
    engine::RemoveTempFileFolder();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}
