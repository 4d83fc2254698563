/*
 * Reads the browser's path from the default value of the registry's App Paths entry and starts
 * that program directly, with the address as its single argument.
 */
#include "platform/browser/new_browser.h"

#include "platform/registry/registry_text.h"

namespace platform {

namespace {

constexpr char kAppPathKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe";

}  // namespace

std::string GetRegisteredBrowserPath() {
    std::string path;
    RegReadText(HKEY_LOCAL_MACHINE, kAppPathKey, "", &path);
    return path;
}

std::unique_ptr<ProcessC> StartNewBrowser(const std::string& address) {
    const std::string program = GetRegisteredBrowserPath();
    // A path that does not start with "/" counts as not absolute here.
    if (program.empty() || program.front() != '/' || address.empty() || address.front() == '-') {
        return nullptr;
    }
    return ProcessC::Start(program, {address});
}

}  // namespace platform
