// Follows the downloads of the process to their end, with their progress on the standard output
// (progress_printer.h), then says how they ended (download_summary.h).
#pragma once

#include <cstdint>
#include <functional>

#include "apps/browser/download_summary.h"

namespace apps {

class DialogAnswersC;
class DownloadWatchC;

// The exit code that the end leads to (DescribeDownloadEnd, told what the program saw of its
// page by `shownPage` once the downloads have ended). A stop signal that arrives meanwhile
// (stop_signals.h) stops the downloads as the Stop command does, and when the stop has requests
// to wait for, the standard error says so at once. The agent keeps the window open until the
// downloads have ended (and after, when it did so before); what it refused meanwhile is written
// to the standard error as it comes.
int FollowDownloads(DownloadWatchC& watch, uint32_t pollMs, DialogAnswersC& agent,
                    const std::function<ShownPageC()>& shownPage);

}  // namespace apps
