// Opening an address in a new browser window: the one place where the plug-in starts a browser
// program for an address.
#pragma once

#include <string>
#include <vector>

namespace controller {

// Whether the address may be opened: an "http://" or "https://" address (scheme in any case).
bool IsOpenableAddress(const std::string& address);

// Starts the browser program with the address as its one argument (no shell in between);
// false, and nothing started, for an address that may not be opened or when the program could
// not be started.
bool OpenInNewBrowser(const std::string& address);

// Starts a program with its arguments; the browser program by default.
using BrowserStarterFn = bool (*)(const std::vector<std::string>& arguments);
// Replaces the starter (none: the default again); for tests.
void SetBrowserStarter(BrowserStarterFn starter);

}  // namespace controller
