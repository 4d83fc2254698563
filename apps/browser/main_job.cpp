#include "apps/browser/main_job.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "apps/browser/command_press.h"
#include "apps/browser/dialog_answers.h"
#include "apps/browser/download_follow.h"
#include "apps/browser/download_watch.h"
#include "apps/browser/manager_print.h"
#include "apps/browser/page_print.h"
#include "apps/browser/stop_signals.h"
#include "apps/browser/window_thread_call.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/ui/window.h"
#include "platform/ui/window_print.h"

namespace apps {

namespace {

constexpr char kOpenManagerCommand[] = "Download.OpenStatusDialog";
constexpr char kManagerCaption[] = "Download Manager";

bool PrintManager(const WindowReachC& window, DialogAnswersC& agent, const StepTimingC& timing) {
    if (!TakeStep(window, {BrowserStepC::Kind::kPress, kOpenManagerCommand}, agent, timing)) {
        return false;
    }
    // The manager makes its window on a thread of its own.
    platform::WindowHandle manager = nullptr;
    for (uint32_t waited = 0; (manager = platform::FindWindowEx(nullptr, nullptr, nullptr,
                                                                kManagerCaption)) == nullptr &&
                              waited < timing.windowWaitMs;
         waited += timing.pollMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timing.pollMs));
    }
    if (manager == nullptr) {
        std::fprintf(stderr, "browser: the Download Manager did not open\n");
        return false;
    }
    std::fputs(DropItemData(platform::PrintWindowTree(manager)).c_str(), stdout);
    return true;
}

// Waits until a download of the process has started; false when none started in time.
bool WaitForDownload(DownloadWatchC& watch, const StepTimingC& timing) {
    DownloadSnapshotC snapshot;
    for (uint32_t waited = 0; !watch.Read(&snapshot) || snapshot.jobsStarted == 0;
         waited += timing.pollMs) {
        if (waited >= timing.windowWaitMs) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(timing.pollMs));
    }
    return true;
}

bool PrintShownPage(const WindowReachC& window, const StepTimingC& timing) {
    if (!WaitForPage(window, timing)) {
        return false;
    }
    std::string print;
    if (!WindowThreadCallC::Run(window.call, [&] { print = PrintPage(window.GetBrowser()); })) {
        std::fprintf(stderr, "browser: the window was closed\n");
        return false;
    }
    std::fputs(print.c_str(), stdout);
    return true;
}

// The page as the program saw it when it had loaded, and the page that the window shows now
// when that is another.
ShownPageC SeeShownPage(const WindowReachC& window, const LoadedPageC& loaded) {
    ShownPageC shown = loaded.shown;
    std::string address;
    if (WindowThreadCallC::Run(window.call,
                               [&] { window.GetBrowser().GetLocationURL(&address); }) &&
        !address.empty() && address != loaded.address) {
        shown.leftFor = address;
    }
    return shown;
}

}  // namespace

int DriveWindow(const WindowReachC& window, const BrowserOptionsC& options, DialogAnswersC& agent,
                const LoadedPageC& loaded, StepTimingC timing) {
    bool done = true;
    for (const BrowserStepC& step : options.steps) {
        if (!TakeStep(window, step, agent, timing)) {
            done = false;
            break;
        }
    }
    // Every download of this run is followed, also one that the page started as it loaded;
    // what the steps started shows once the page shown has loaded. A download that the page
    // is to start may come only after the pages that it leads the browser through.
    DownloadWatchC watch;
    DownloadSnapshotC started;
    const bool playPressed =
        std::find(options.steps.begin(), options.steps.end(),
                  BrowserStepC{BrowserStepC::Kind::kPress, kPlayCommand}) != options.steps.end();
    const bool downloadExpected = playPressed || options.waitForDownload;
    // Without steps the page shown is the one that has loaded, which may have closed its
    // window since.
    const bool pageMayChange = !options.steps.empty() || options.waitForDownload;
    if (done && (!pageMayChange || WaitForPage(window, timing)) &&
        (options.waitForDownload ? WaitForDownload(watch, timing)
                                 : watch.Read(&started) && started.jobsStarted > 0)) {
        const int code = FollowDownloads(watch, timing.pollMs, agent,
                                         [&] { return SeeShownPage(window, loaded); });
        if (GetStopSignal() != 0) {
            return code;  // the user asked the program to end
        }
        done = code == 0;
    } else if (done && downloadExpected) {
        std::fprintf(stderr, "browser: no download started\n");
        done = false;
    }
    if (options.printToolbar) {
        std::fputs(PrintToolbars(window.frame).c_str(), stdout);
    }
    if (options.printPage) {
        done = PrintShownPage(window, timing) && done;
    }
    if (options.printManager) {
        done = PrintManager(window, agent, timing) && done;
    }
    std::fflush(stdout);
    PrintNotices(agent.TakeNotices());
    return done ? 0 : 1;
}

}  // namespace apps
