// What the browser program does for a command line that was read well.
#pragma once

#include "apps/browser/browser_options.h"

namespace apps {

// Opens the address in a browser window with the registered toolbars, on a thread of its own,
// answering dialogs as the options ask, and waits until the page has loaded (printing the
// window's tree when asked); then drives the window (main_job.h) and, unless only the page was
// to be opened, closes it; else waits until the window quits. Gives the exit code: 0 done, 1 when
// the page did not load (an error page included; the reason is printed), no window could be
// opened or the driving failed; else what the driving gives (main_job.h).
int RunBrowser(const BrowserOptionsC& options);

}  // namespace apps
