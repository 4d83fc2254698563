#include "apps/browser/main_job.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "apps/browser/command_press.h"
#include "apps/browser/dialog_answers.h"
#include "apps/browser/download_watch.h"
#include "apps/browser/key_names.h"
#include "apps/browser/page_actions.h"
#include "apps/browser/page_print.h"
#include "apps/browser/progress_printer.h"
#include "apps/browser/window_thread_call.h"
#include "platform/base/thread_info.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_print.h"

namespace {

constexpr char kOpenManagerCommand[] = "Download.OpenStatusDialog";
constexpr char kManagerCaption[] = "Download Manager";

// Reports what the agent could not do; true when it did all.
bool ReportProblems(DialogAnswersC& agent) {
    bool none = true;
    for (const std::string& problem : agent.TakeProblems()) {
        std::fprintf(stderr, "browser: %s\n", problem.c_str());
        none = false;
    }
    return none;
}

bool Press(platform::WindowHandle frame, platform::WindowHandle call, const std::string& command,
           DialogAnswersC& agent) {
    CommandPlaceC place;
    if (!FindCommand(frame, command, &place)) {
        std::fprintf(stderr, "browser: no toolbar shows the command %s\n", command.c_str());
        return false;
    }
    bool pressed = false;
    std::string error;
    if (!WindowThreadCallC::Run(call, [&] { pressed = PressCommand(place, agent, &error); })) {
        error = "its window is gone";
    }
    if (!pressed) {
        std::fprintf(stderr, "browser: %s cannot be pressed: %s\n", command.c_str(), error.c_str());
    }
    return ReportProblems(agent) && pressed;
}

// Keys pressed on the page window, where the page has the focus.
bool PressKeys(platform::WindowHandle frame, platform::WindowHandle call, const std::string& name) {
    uint32_t key = 0;
    uint32_t modifiers = 0;
    const platform::WindowHandle page =
        platform::FindWindowEx(frame, nullptr, "Internet Explorer_Server", nullptr);
    if (page == nullptr || !ParseKeyName(name, &key, &modifiers)) {
        std::fprintf(stderr, "browser: %s cannot be pressed: no page has the focus\n",
                     name.c_str());
        return false;
    }
    return WindowThreadCallC::Run(call, [&] {
        platform::PressKey(page, key, modifiers);
        platform::PumpPendingMessages();
    });
}

// Follows the downloads until none runs, printing their progress. False when one was stopped
// or no file was stored.
bool FollowDownload(DownloadWatchC& watch, const DriveTimingC& timing) {
    const uint32_t start = platform::GetTickCount();
    ProgressPrinterC printer(stdout, isatty(STDOUT_FILENO) != 0, start);
    DownloadSnapshotC snapshot;
    while (watch.Read(&snapshot) && snapshot.jobsRunning > 0) {
        printer.Show(snapshot, platform::GetTickCount());
        std::this_thread::sleep_for(std::chrono::milliseconds(timing.pollMs));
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

bool PrintManager(platform::WindowHandle frame, platform::WindowHandle call, DialogAnswersC& agent,
                  const DriveTimingC& timing) {
    if (!Press(frame, call, kOpenManagerCommand, agent)) {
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
    std::fputs(platform::PrintWindowTree(manager).c_str(), stdout);
    return true;
}

// Waits until the page and its frames have loaded.
bool WaitForPage(platform::WindowHandle call, platform::WebBrowserI* browser,
                 const DriveTimingC& timing) {
    bool complete = false;
    for (uint32_t waited = 0;
         WindowThreadCallC::Run(call, [&] { complete = IsPageComplete(*browser); }) && !complete &&
         waited < timing.windowWaitMs;
         waited += timing.pollMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timing.pollMs));
    }
    if (!complete) {
        std::fprintf(stderr, "browser: the page did not finish loading\n");
    }
    return complete;
}

// A field filled or an element clicked once the page has loaded.
bool ActOnPage(platform::WindowHandle call, platform::WebBrowserI* browser,
               const BrowserStepC& step, const DriveTimingC& timing) {
    if (!WaitForPage(call, browser, timing)) {
        return false;
    }
    bool acted = false;
    std::string error = "its window is gone";
    WindowThreadCallC::Run(call, [&] {
        if (step.kind == BrowserStepC::Kind::kFill) {
            const size_t equals = step.value.find('=');
            acted = FillPageField(*browser, step.value.substr(0, equals),
                                  step.value.substr(equals + 1), &error);
        } else {
            acted = ClickPageElement(*browser, step.value, &error);
        }
        platform::PumpPendingMessages();
    });
    if (!acted) {
        std::fprintf(stderr, "browser: %s\n", error.c_str());
    }
    return acted;
}

// Prints the page once it and its frames have loaded.
bool PrintShownPage(platform::WindowHandle call, platform::WebBrowserI* browser,
                    const DriveTimingC& timing) {
    if (!WaitForPage(call, browser, timing)) {
        return false;
    }
    std::string print;
    WindowThreadCallC::Run(call, [&] { print = PrintPage(*browser); });
    std::fputs(print.c_str(), stdout);
    return true;
}

}  // namespace

int DriveWindow(platform::WindowHandle frame, platform::WindowHandle call,
                platform::WebBrowserI* browser, const BrowserOptionsC& options,
                DialogAnswersC& agent, DriveTimingC timing) {
    // Every download of this process is followed, also one that the page started as it
    // loaded (a description file of a recorded download).
    DownloadWatchC watch;
    bool done = true;
    for (const BrowserStepC& step : options.steps) {
        bool stepped = false;
        switch (step.kind) {
            case BrowserStepC::Kind::kPress:
                stepped = Press(frame, call, step.value, agent);
                break;
            case BrowserStepC::Kind::kKey:
                stepped = PressKeys(frame, call, step.value);
                break;
            case BrowserStepC::Kind::kFill:
            case BrowserStepC::Kind::kClick:
                stepped = ActOnPage(call, browser, step, timing);
                break;
        }
        stepped = ReportProblems(agent) && stepped;
        if (!stepped) {
            done = false;
            break;
        }
    }
    // What the steps or the page started shows once the page shown has loaded.
    DownloadSnapshotC after;
    if (done && WaitForPage(call, browser, timing) && watch.Read(&after) && after.jobsStarted > 0) {
        done = FollowDownload(watch, timing);
    } else if (done && std::find(options.steps.begin(), options.steps.end(),
                                 BrowserStepC{BrowserStepC::Kind::kPress, kPlayCommand}) !=
                           options.steps.end()) {
        std::fprintf(stderr, "browser: no download started\n");
        done = false;
    }
    if (options.printToolbar) {
        std::fputs(PrintToolbars(frame).c_str(), stdout);
    }
    if (options.printPage) {
        done = PrintShownPage(call, browser, timing) && done;
    }
    if (options.printManager) {
        done = PrintManager(frame, call, agent, timing) && done;
    }
    std::fflush(stdout);
    return done ? 0 : 1;
}
