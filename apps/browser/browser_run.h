// What the browser program does for a command line that was read well.
#pragma once

#include "apps/browser/browser_options.h"

// Opens the address in a browser window with the registered toolbars, on a thread of its own,
// and waits until the page has loaded (printing the window's tree when asked) and, unless the
// window is to be closed then, until the window quits. Gives the exit code: 0 when the page
// loaded, 1 when it did not or no window could be opened.
int RunBrowser(const BrowserOptionsC& options);
