#include "apps/browser/browser_options.h"

#include <filesystem>
#include <system_error>

#include "platform/base/percent_encoding.h"

bool ParseBrowserOptions(const std::vector<std::string>& arguments, BrowserOptionsC* options,
                         std::string* error) {
    *options = {};
    std::vector<std::string> addresses;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument.front() != '-') {
            addresses.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options->help = true;
        } else if (argument == "--print-window") {
            options->printWindow = true;
        } else if (argument == "--quit-after-load") {
            options->quitAfterLoad = true;
        } else if (argument == "--show-browser-bar") {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                *error = "--show-browser-bar needs a class id";
                return false;
            }
            options->showBrowserBar = arguments[++i];
        } else {
            *error = "unknown option \"" + argument + "\"";
            return false;
        }
    }
    if (options->help) {
        return true;
    }
    if (addresses.empty() && !options->showBrowserBar.empty()) {
        options->address = "about:blank";
        options->quitAfterLoad = true;
        return true;
    }
    if (addresses.size() != 1 || addresses.front().empty()) {
        *error = addresses.empty() ? "no address given" : "more than one address given";
        return false;
    }
    options->address = addresses.front();
    return true;
}

const char* GetBrowserUsage() {
    return "usage: browser [options] ADDRESS\n"
           "       browser --show-browser-bar CLASSID [options] [ADDRESS]\n"
           "Opens ADDRESS (an http:, file: or res: address, or the path of a file) in a browser\n"
           "window with the registered toolbars.\n"
           "\n"
           "options:\n"
           "  --print-window     print the window's tree of windows as text once the page\n"
           "                     has loaded\n"
           "  --quit-after-load  close the window once the page has loaded\n"
           "  --show-browser-bar CLASSID\n"
           "                     show the toolbar of that class (remembered for later\n"
           "                     windows); without ADDRESS on an empty page, then close\n"
           "  -h, --help         print this text\n"
           "\n"
           "exit codes: 0 the page loaded, 1 it did not, 2 a bad command line\n";
}

bool MakeBrowserAddress(const std::string& given, std::string* address) {
    const size_t colon = given.find(':');
    const size_t slash = given.find('/');
    if (colon != std::string::npos && colon > 1 && (slash == std::string::npos || colon < slash)) {
        *address = given;
        return true;
    }
    std::error_code failed;
    const std::filesystem::path path = std::filesystem::absolute(given, failed);
    if (failed || !std::filesystem::is_regular_file(path, failed)) {
        return false;
    }
    *address = "file://" + platform::PercentEncodePath(path.lexically_normal().string());
    return true;
}
