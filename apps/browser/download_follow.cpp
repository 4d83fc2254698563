#include "apps/browser/download_follow.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "apps/browser/dialog_answers.h"
#include "apps/browser/download_summary.h"
#include "apps/browser/download_watch.h"
#include "apps/browser/progress_printer.h"
#include "apps/browser/stop_signals.h"
#include "apps/browser/window_steps.h"
#include "platform/base/thread_info.h"

namespace apps {

namespace {

// How often the end of the downloads is looked for between two progress lines, so that the
// program ends soon after its downloads do: more often once no link waits, when only the files
// being fetched are left.
constexpr uint32_t kEndLookMs = 10;
constexpr uint32_t kLastFilesLookMs = 1;

// What the agent refused, on lines of their own below the progress line.
void WriteNotices(DialogAnswersC& agent, ProgressPrinterC& printer) {
    const std::vector<std::string> notices = agent.TakeNotices();
    if (!notices.empty()) {
        printer.EndLine();
        PrintNotices(notices);
    }
}

}  // namespace

int FollowDownloads(DownloadWatchC& watch, uint32_t pollMs, DialogAnswersC& agent,
                    const std::function<ShownPageC()>& shownPage) {
    const uint32_t startMs = platform::GetTickCount();
    ProgressPrinterC printer(stdout, isatty(STDOUT_FILENO) != 0, startMs);
    DownloadSnapshotC snapshot;
    DeferStopSignals(true);
    const bool keptOpen = agent.KeepWindowOpen(true);
    bool stopAsked = false;
    std::optional<uint32_t> shownMs;
    while (watch.Read(&snapshot) && snapshot.jobsRunning > 0) {
        if (!stopAsked && GetStopSignal() != 0) {
            stopAsked = watch.Stop();
            // Said at once: the requests that the stop waits for may take a while.
            const std::string waiting = DescribeStopWait(snapshot);
            if (stopAsked && !waiting.empty()) {
                printer.EndLine();
                std::fputs(waiting.c_str(), stderr);
            }
        }
        WriteNotices(agent, printer);
        const uint32_t nowMs = platform::GetTickCount();
        if (!shownMs || nowMs - *shownMs >= pollMs) {
            printer.Show(snapshot, nowMs);
            shownMs = nowMs;
        }
        const uint32_t lookMs = snapshot.linksWaiting > 0 ? kEndLookMs : kLastFilesLookMs;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(lookMs, pollMs)));
    }
    // The downloads are over: from now on a signal ends the program at once, and the page may
    // close its window unless the program itself still needs it.
    DeferStopSignals(false);
    agent.KeepWindowOpen(keptOpen);
    WriteNotices(agent, printer);
    printer.Finish(snapshot, platform::GetTickCount());
    const DownloadEndC end = DescribeDownloadEnd(snapshot, GetStopSignal(), shownPage());
    std::fputs(end.out.c_str(), stdout);
    std::fflush(stdout);
    std::fputs(end.err.c_str(), stderr);
    return end.code;
}

}  // namespace apps
