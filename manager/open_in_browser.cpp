#include "manager/open_in_browser.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/util/find_child_window.h"
#include "platform/browser/browser_window_list.h"
#include "platform/browser/new_browser.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"

using engine::FindChildWindow;

namespace manager {

namespace {

constexpr int kSearchDepth = 5;

struct OpeningsC {
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

OpeningsC& Openings() {
    static OpeningsC* openings = new OpeningsC;
    return *openings;
}

void Open(const std::string& address) {
    platform::WindowHandle frame = FindToolbarBrowserWindow();
    if (frame != nullptr) {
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
        std::lock_guard lock(openings.mutex);
        ++openings.running;
    }
    std::thread([address] {
        Open(address);
        OpeningsC& openings = Openings();
        std::lock_guard lock(openings.mutex);
        --openings.running;
        openings.done.notify_all();
    }).detach();
}

bool WaitForBrowserOpenings(uint32_t limitMs) {
    OpeningsC& openings = Openings();
    std::unique_lock lock(openings.mutex);
    return openings.done.wait_for(lock, std::chrono::milliseconds(limitMs),
                                  [&] { return openings.running == 0; });
}

}  // namespace manager
