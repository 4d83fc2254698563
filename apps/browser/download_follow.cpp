#include "apps/browser/download_follow.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "apps/browser/download_watch.h"
#include "apps/browser/progress_printer.h"
#include "platform/base/thread_info.h"

namespace {

// False, with how many files and why on the standard error, when downloaded files could not be
// stored.
bool ReportFilesNotStored(const DownloadSnapshotC& snapshot) {
    if (snapshot.filesNotStored == 0) {
        return true;
    }
    std::fprintf(stderr, "browser: %d file%s could not be stored: %s\n", snapshot.filesNotStored,
                 snapshot.filesNotStored == 1 ? "" : "s", snapshot.notStoredReason.c_str());
    return false;
}

}  // namespace

bool FollowDownloads(DownloadWatchC& watch, uint32_t pollMs) {
    ProgressPrinterC printer(stdout, isatty(STDOUT_FILENO) != 0, platform::GetTickCount());
    DownloadSnapshotC snapshot;
    while (watch.Read(&snapshot) && snapshot.jobsRunning > 0) {
        printer.Show(snapshot, platform::GetTickCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    printer.Finish(snapshot, platform::GetTickCount());
    std::printf("gallery: %s\ndescription file: %s\n", snapshot.galleryFolder.c_str(),
                snapshot.descriptionFile.c_str());
    std::fflush(stdout);
    if (!ReportFilesNotStored(snapshot)) {
        return false;
    }
    if (snapshot.jobsStopped > 0) {
        std::fprintf(stderr, "browser: the download was stopped\n");
        return false;
    }
    if (snapshot.filesDone == 0) {
        std::fprintf(stderr, "browser: the download stored no file\n");
        return false;
    }
    return true;
}
