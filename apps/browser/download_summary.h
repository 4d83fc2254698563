// What the browser program says once the downloads it followed have ended: the lines after the
// last progress line, and the exit code they lead to; and what it says while a stop waits.
#pragma once

#include <string>

#include "apps/browser/download_watch.h"

namespace apps {

struct DownloadEndC {
    int code = 0;
    std::string out;  // lines for the standard output
    std::string err;  // lines for the standard error
};

// What the program saw of the page it opened, for the reasons of a download that stored nothing.
struct ShownPageC {
    // Where the page's refresh (<meta http-equiv="refresh">) leads, which a download does not
    // follow; empty when it has none.
    std::string refresh;
    // The page that the window went on to while the download ran; empty when it stayed.
    std::string leftFor;
};

// `stopSignal` is the signal that had the program stop the download, 0 for none: the lines end
// with "stopped" and the code is 128 + the signal. Files that could not be stored are told, with
// the reason, and lead to 1. Otherwise the code is 0 when files were
// stored or every file found was in the gallery already ("nothing new: ..."), and 1, with why
// and what to change, when the download was stopped or stored nothing: every link followed is
// told by what became of it, the page's refresh and where the window went on to among them.
// Links dropped from a full link buffer are told either way, with the setting that raises the
// limit, and so are the files that failed, counted by why ("3 files failed: 2 HTTP 404 Not
// Found, 1 timed out").
DownloadEndC DescribeDownloadEnd(const DownloadSnapshotC& snapshot, int stopSignal,
                                 const ShownPageC& page = {});

// The line that the standard error shows at once when a stop of the downloads has to wait for
// the requests in progress of `snapshot` ("stopping: waiting up to 10 s for 2 connections;
// press Ctrl-C again to end at once"); empty when none is in progress.
std::string DescribeStopWait(const DownloadSnapshotC& snapshot);

}  // namespace apps
