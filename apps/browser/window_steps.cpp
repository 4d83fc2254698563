/*
 * Carries out each command-line step on the browser window. A toolbar command is looked up from
 * the program's thread, then pressed on the window's thread. Keys, field fills, clicks and
 * context-menu choices run inside WindowThreadCallC::Run, with pending messages pumped so their
 * effects happen before the call returns. Page actions first wait for the page to load. After
 * every step the dialog agent's notices and problems are written out, and any problem fails the
 * step even when the action itself worked.
 */
#include "apps/browser/window_steps.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "apps/browser/command_press.h"
#include "apps/browser/context_menu_choice.h"
#include "apps/browser/dialog_answers.h"
#include "apps/browser/key_names.h"
#include "apps/browser/page_actions.h"
#include "apps/browser/page_print.h"
#include "apps/browser/window_thread_call.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window.h"

namespace apps {

namespace {

// Writes what the agent refused and what it could not do; true when it did all.
bool ReportProblems(DialogAnswersC& agent) {
    // Notices are written first and never fail the step; any problem does.
    PrintNotices(agent.TakeNotices());
    bool none = true;
    for (const std::string& problem : agent.TakeProblems()) {
        std::fprintf(stderr, "browser: %s\n", problem.c_str());
        none = false;
    }
    return none;
}

bool Press(const WindowReachC& window, const std::string& command, DialogAnswersC& agent) {
    CommandPlaceC place;
    if (!FindCommand(window.frame, command, &place)) {
        std::fprintf(stderr, "browser: no toolbar shows the command %s\n", command.c_str());
        return false;
    }
    bool pressed = false;
    // The error keeps this text when Run cannot reach the window and the work never sets it.
    std::string error = "its window is gone";
    WindowThreadCallC::Run(window.call, [&] { pressed = PressCommand(place, agent, &error); });
    if (!pressed) {
        std::fprintf(stderr, "browser: %s cannot be pressed: %s\n", command.c_str(), error.c_str());
    }
    return pressed;
}

// Keys pressed on the page's window, which takes the focus.
bool PressKeys(const WindowReachC& window, const std::string& name) {
    uint32_t key = 0;
    uint32_t modifiers = 0;
    // The keys go to the page's own child window of the frame, found by its class name.
    const platform::WindowHandle page =
        platform::FindWindowEx(window.frame, nullptr, "Internet Explorer_Server", nullptr);
    if (page == nullptr || !ParseKeyName(name, &key, &modifiers)) {
        std::fprintf(stderr, "browser: %s cannot be pressed: the window shows no page\n",
                     name.c_str());
        return false;
    }
    // True once the work ran on the window's thread.
    return WindowThreadCallC::Run(window.call, [&] {
        platform::PressKey(page, key, modifiers);
        platform::PumpPendingMessages();
    });
}

// A field filled, an element clicked or an entry of its context menu chosen once the page has
// loaded.
bool ActOnPage(const WindowReachC& window, const BrowserStepC& step, const StepTimingC& timing) {
    if (!WaitForPage(window, timing)) {
        return false;
    }
    bool acted = false;
    std::string error = "its window is gone";
    WindowThreadCallC::Run(window.call, [&] {
        if (step.kind == BrowserStepC::Kind::kFill) {
            // A fill value is split at its first '=': "q=a=b" fills the field q with "a=b".
            const size_t equals = step.value.find('=');
            acted = FillPageField(window.GetBrowser(), step.value.substr(0, equals),
                                  step.value.substr(equals + 1), &error);
        } else if (step.kind == BrowserStepC::Kind::kContextMenu) {
            acted = ChooseContextMenuEntry(window.GetBrowser(), step.element, step.value, &error);
        } else {
            acted = ClickPageElement(window.GetBrowser(), step.value, &error);
        }
        // Pumping lets the messages the action led to run before the call returns to the waiting
        // thread.
        platform::PumpPendingMessages();
    });
    if (!acted) {
        std::fprintf(stderr, "browser: %s\n", error.c_str());
    }
    return acted;
}

}  // namespace

bool TakeStep(const WindowReachC& window, const BrowserStepC& step, DialogAnswersC& agent,
              const StepTimingC& timing) {
    bool taken = false;
    switch (step.kind) {
        case BrowserStepC::Kind::kPress:
            taken = Press(window, step.value, agent);
            break;
        case BrowserStepC::Kind::kKey:
            taken = PressKeys(window, step.value);
            break;
        case BrowserStepC::Kind::kFill:
        case BrowserStepC::Kind::kClick:
        case BrowserStepC::Kind::kContextMenu:
            taken = ActOnPage(window, step, timing);
            break;
    }
    // Problems are reported even after a failed step, and true needs both the step and no problem.
    return ReportProblems(agent) && taken;
}

void PrintNotices(const std::vector<std::string>& notices) {
    for (const std::string& notice : notices) {
        std::fprintf(stderr, "browser: %s\n", notice.c_str());
    }
}

bool WaitForPage(const WindowReachC& window, const StepTimingC& timing) {
    bool complete = false;
    bool reached = true;
    // Each pass asks the window's thread whether the page and its frames are complete. The loop
    // ends when the window is gone, the page is complete, or the waited time reaches windowWaitMs.
    // With the defaults that is at most 51 looks, 200 ms apart.
    for (uint32_t waited = 0;
         (reached = WindowThreadCallC::Run(
              window.call, [&] { complete = IsPageComplete(window.GetBrowser()); })) &&
         !complete && waited < timing.windowWaitMs;
         waited += timing.pollMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timing.pollMs));
    }
    // reached tells a closed window apart from a page that ran out of time.
    if (!complete) {
        std::fprintf(stderr, "browser: %s\n",
                     reached ? "the page did not finish loading" : "the window was closed");
    }
    return complete;
}

}  // namespace apps
