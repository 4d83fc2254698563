#include "controller/open_in_new_browser.h"

#include <strings.h>

#include "platform/base/module.h"
#include "platform/shell/process.h"

namespace controller {

namespace {

// The browser program lies next to the program that runs the plug-in.
bool StartBrowserProgram(const std::vector<std::string>& arguments) {
    const std::string self = platform::GetModuleFileName(nullptr);
    const std::string program = self.substr(0, self.find_last_of('/') + 1) + "browser";
    return platform::ProcessC::Start(program, arguments) != nullptr;
}

BrowserStarterFn starter = nullptr;

bool HasPrefixIgnoringCase(const std::string& text, const char* prefix) {
    const size_t length = std::char_traits<char>::length(prefix);
    return text.size() > length && strncasecmp(text.c_str(), prefix, length) == 0;
}

}  // namespace

bool IsOpenableAddress(const std::string& address) {
    return HasPrefixIgnoringCase(address, "http://") || HasPrefixIgnoringCase(address, "https://");
}

bool OpenInNewBrowser(const std::string& address) {
    if (!IsOpenableAddress(address)) {
        return false;
    }
    return (starter != nullptr ? starter : StartBrowserProgram)({address});
}

void SetBrowserStarter(BrowserStarterFn fn) {
    starter = fn;
}

}  // namespace controller
