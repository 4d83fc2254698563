#include "apps/browser/download_follow.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "apps/browser/download_summary.h"
#include "apps/browser/download_watch.h"
#include "apps/browser/progress_printer.h"
#include "apps/browser/stop_signals.h"
#include "platform/base/thread_info.h"

int FollowDownloads(DownloadWatchC& watch, uint32_t pollMs) {
    ProgressPrinterC printer(stdout, isatty(STDOUT_FILENO) != 0, platform::GetTickCount());
    DownloadSnapshotC snapshot;
    DeferStopSignals(true);
    bool stopAsked = false;
    while (watch.Read(&snapshot) && snapshot.jobsRunning > 0) {
        if (!stopAsked && GetStopSignal() != 0) {
            stopAsked = watch.Stop();
        }
        printer.Show(snapshot, platform::GetTickCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    // The downloads are over: from now on a signal ends the program at once.
    DeferStopSignals(false);
    printer.Finish(snapshot, platform::GetTickCount());
    const DownloadEndC end = DescribeDownloadEnd(snapshot, GetStopSignal());
    std::fputs(end.out.c_str(), stdout);
    std::fflush(stdout);
    std::fputs(end.err.c_str(), stderr);
    return end.code;
}
