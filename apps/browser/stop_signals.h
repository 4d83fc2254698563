// Ctrl-C (SIGINT) and SIGTERM in the browser program. While a download is followed the first
// signal is only noted, so that the program stops the download as the Stop command does and ends
// in order; a second one, or one at any other time, ends the process at once. Either way the exit
// code is 128 + the signal's number.
#pragma once

namespace apps {

void InstallStopSignals();

// Whether the first signal is only noted from now on.
void DeferStopSignals(bool defer);

// The signal noted while signals were deferred (it stays noted afterwards); 0 for none.
int GetStopSignal();

}  // namespace apps
