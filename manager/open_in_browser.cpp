/*
 * Opens an address in a browser without making the caller wait. OpenInBrowser adds one to a
 * process-wide count of running openings under its mutex, then starts a detached thread for the
 * opening. That thread uses the first browser window that has the toolbar, or starts a new browser
 * when none has it. When it is done, the thread lowers the count and wakes every waiter.
 * WaitForBrowserOpenings sleeps on the condition variable until the count reaches zero or its
 * deadline passes.
 */
#include "manager/open_in_browser.h"

#include <chrono>
#include <condition_variable>
#include <thread>

#include "engine/util/find_child_window.h"
#include "platform/base/mutex.h"
#include "platform/browser/browser_window_list.h"
#include "platform/browser/new_browser.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"

using engine::FindChildWindow;

namespace manager {

namespace {

constexpr int kSearchDepth = 5;

struct OpeningsC {
    platform::MutexC mutex;
    std::condition_variable done;
    int running FM_GUARDED_BY(mutex) = 0;
};

OpeningsC& Openings() {
    // The state is allocated once and never freed, so a detached thread that is still running
    // during exit still finds its mutex and count alive.
    static OpeningsC* openings = new OpeningsC;
    return *openings;
}

void Open(const std::string& address) {
    platform::WindowHandle frame = FindToolbarBrowserWindow();
    if (frame != nullptr) {
        // A minimized frame is restored to its place; any other frame is only shown.
        platform::ShowWindow(frame,
                             platform::IsIconic(frame) ? platform::SW_RESTORE : platform::SW_SHOW);
        platform::BrowserWindowListC::Navigate(frame, address);
        return;
    }
    // A new browser: the registered browser program, started on the address.
    platform::StartNewBrowser(address);
}

}  // namespace

platform::WindowHandle FindToolbarBrowserWindow() {
    for (platform::WindowHandle frame : platform::BrowserWindowListC::GetWindows()) {
        if (FindChildWindow(frame, "Button", "Download", kSearchDepth) != nullptr) {
            return frame;
        }
    }
    return nullptr;
}

void OpenInBrowser(const std::string& address) {
    OpeningsC& openings = Openings();
    {
        platform::MutexLockC lock(openings.mutex);
        // The count is raised before the thread starts, so a WaitForBrowserOpenings call made
        // right after this one already waits for this opening.
        ++openings.running;
    }
    // The lambda keeps its own copy of the address, because the caller's string may be gone before
    // the thread runs.
    std::thread([address] {
        Open(address);
        OpeningsC& openings = Openings();
        platform::MutexLockC lock(openings.mutex);
        --openings.running;
        openings.done.notify_all();
    }).detach();
}

bool WaitForBrowserOpenings(uint32_t limitMs) {
    OpeningsC& openings = Openings();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    platform::MutexLockC lock(openings.mutex);
    while (openings.running != 0) {
        // Once the deadline has passed, the result is whether the last opening happened to end
        // anyway.
        if (!lock.WaitUntil(openings.done, deadline)) {
            return openings.running == 0;
        }
    }
    return true;
}

}  // namespace manager
