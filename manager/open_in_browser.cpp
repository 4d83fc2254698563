#include "manager/open_in_browser.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "manager/new_browser_window.h"
#include "platform/browser/browser_window_list.h"
#include "platform/ui/window.h"
#include "platform/ui/window_geometry.h"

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

bool HasDownloadButton(platform::WindowHandle parent, int depth) {
    if (depth == 0) {
        return false;
    }
    for (platform::WindowHandle child : platform::GetChildWindows(parent)) {
        if (platform::GetClassName(child) == "Button" &&
            platform::GetWindowText(child) == "Download") {
            return true;
        }
        if (HasDownloadButton(child, depth - 1)) {
            return true;
        }
    }
    return false;
}

void Open(const std::string& address) {
    platform::WindowHandle frame = FindToolbarBrowserWindow();
    if (frame != nullptr) {
        platform::ShowWindow(frame,
                             platform::IsIconic(frame) ? platform::SW_RESTORE : platform::SW_SHOW);
        platform::BrowserWindowListC::Navigate(frame, address);
        return;
    }
    OpenNewBrowserWindow(address);
}

}  // namespace

platform::WindowHandle FindToolbarBrowserWindow() {
    for (platform::WindowHandle frame : platform::BrowserWindowListC::GetWindows()) {
        if (HasDownloadButton(frame, kSearchDepth)) {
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
