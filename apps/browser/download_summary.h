// What the browser program says once the downloads it followed have ended: the lines after the
// last progress line, and the exit code they lead to.
#pragma once

#include <string>

#include "apps/browser/download_watch.h"

struct DownloadEndC {
    int code = 0;
    std::string out;  // lines for the standard output
    std::string err;  // lines for the standard error
};

// `stopSignal` is the signal that had the program stop the download, 0 for none: the lines end
// with "stopped" and the code is 128 + the signal. Files that could not be stored are told, with
// the reason, and lead to 1. Otherwise the code is 0 when files were
// stored or every file found was in the gallery already ("nothing new: ..."), and 1, with why
// and what to change, when the download was stopped or stored nothing. Links dropped from a full
// link buffer are told either way, with the setting that raises the limit, and so are the files
// that failed, counted by why ("3 files failed: 2 HTTP 404 Not Found, 1 timed out").
DownloadEndC DescribeDownloadEnd(const DownloadSnapshotC& snapshot, int stopSignal);
