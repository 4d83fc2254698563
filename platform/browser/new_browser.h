// A new browser process: the program registered for the browser under the machine's
// "Software\Microsoft\Windows\CurrentVersion\App Paths\iexplore.exe" (its default value, a
// string or expandable string holding the program's absolute path), started with the address
// as its one argument.
#pragma once

#include <memory>
#include <string>

#include "platform/shell/process.h"

namespace platform {

// The registered browser program; empty when none is registered.
std::string GetRegisteredBrowserPath();

// Starts the registered browser program on the address (no shell in between, so the address
// is never read as options or commands: one that starts with "-" is refused). The started
// program, which the caller may wait for or let go; null when no browser is registered, the
// registered path is not absolute, or it could not be started.
std::unique_ptr<ProcessC> StartNewBrowser(const std::string& address);

}  // namespace platform
