#include "apps/browser/download_follow.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "apps/browser/download_watch.h"
#include "apps/browser/progress_printer.h"
#include "platform/base/thread_info.h"

namespace {

// How often the end of the downloads is looked for between two progress lines, so that the
// program ends soon after its downloads do.
constexpr uint32_t kEndLookMs = 10;

}  // namespace

bool FollowDownloads(DownloadWatchC& watch, uint32_t pollMs) {
    const uint32_t startMs = platform::GetTickCount();
    ProgressPrinterC printer(stdout, isatty(STDOUT_FILENO) != 0, startMs);
    DownloadSnapshotC snapshot;
    std::optional<uint32_t> shownMs;
    while (watch.Read(&snapshot) && snapshot.jobsRunning > 0) {
        const uint32_t nowMs = platform::GetTickCount();
        if (!shownMs || nowMs - *shownMs >= pollMs) {
            printer.Show(snapshot, nowMs);
            shownMs = nowMs;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kEndLookMs, pollMs)));
    }
    printer.Finish(snapshot, platform::GetTickCount());
    std::printf("gallery: %s\ndescription file: %s\n", snapshot.galleryFolder.c_str(),
                snapshot.descriptionFile.c_str());
    std::fflush(stdout);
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
