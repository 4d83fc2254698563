/*
 * Tests where OpenInBrowser sends an address. With no browser window showing the toolbar, the test
 * expects the program registered as the browser to start, and that program writes its arguments to
 * a file named through the environment. With such a window present, the test expects that window
 * to navigate. RecordingBrowserC registers the recording program and reads its arguments back.
 * PumpUntilOpened handles this thread's messages until pending openings end. The second test hooks
 * every opened browser window with a sink that collects the addresses its navigations reach, keyed
 * by frame window.
 */
#include "manager/open_in_browser.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/util/registry_values.h"
#include "platform/base/thread_info.h"
#include "platform/base/wait.h"
#include "platform/browser/browser_window_list.h"
#include "platform/browser/web_browser.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_messages.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

using engine::RegWriteString;

namespace manager {

namespace {

using platform::BrowserWindowListC;
using platform::S_OK;
using platform::WindowHandle;

// Handles this thread's messages (a browser window of this thread navigates on it) until every
// opening has ended.
bool PumpUntilOpened() {
    // The span is an unsigned difference, so it stays right even if the tick counter wraps between
    // start and now.
    const uint32_t start = platform::GetTickCount();
    // Alternates a short wait for the openings with handling messages. Without the pumping, a
    // browser window of this thread could not navigate and the loop would run until the limit.
    while (!WaitForBrowserOpenings(2)) {
        platform::PumpPendingMessages();
        if (platform::GetTickCount() - start > test_support::kWaitLimitMs) {
            return false;
        }
    }
    return true;
}

// A program that writes down the arguments of its runs, to be registered as the browser.
class RecordingBrowserC {
public:
    // Registers the program as the browser; false when the registry refuses it.
    bool Register() const {
        return RegWriteString(
            platform::HKEY_LOCAL_MACHINE,
            "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe", "",
            FM_RECORD_ARGUMENTS);
    }

    // The arguments of its runs so far, one a line.
    std::string Arguments() const { return test_support::ReadFile(scratch_.File("arguments")); }

private:
    // Declared before record_, because members are built in declaration order and record_'s
    // initializer asks this for the file path.
    test_support::ScratchDirC scratch_;
    // Tells the recording program, through the environment, which scratch file to write each run's
    // arguments into.
    const test_support::ScopedEnvC record_{"FM_RECORDED_ARGUMENTS", scratch_.File("arguments")};
};

TEST(OpenInBrowser, WithoutAWindowShowingTheToolbarTheRegisteredBrowserIsStarted) {
    const RecordingBrowserC recorder;
    ASSERT_TRUE(recorder.Register());
    // A browser window without the toolbar, so the test shows that such a window is passed over.
    platform::ComPtrC<platform::WebBrowserC> plain = platform::WebBrowserC::Create();
    ASSERT_TRUE(plain);
    // Precondition: no window shows the toolbar yet.
    EXPECT_EQ(FindToolbarBrowserWindow(), nullptr);
    // The space stays as it is: the expected recorded line below holds it unescaped.
    OpenInBrowser("http://example.test/a b");
    ASSERT_TRUE(PumpUntilOpened());
    const uint32_t start = platform::GetTickCount();
    // The registered program runs as a separate process, so its file may fill only after the
    // openings end. Poll until the file is non-empty or the limit passes.
    while (recorder.Arguments().empty() &&
           platform::GetTickCount() - start < test_support::kWaitLimitMs) {
        platform::PumpPendingMessages();
    }
    // One run gives one line of arguments, ended by a newline.
    EXPECT_EQ(recorder.Arguments(), "http://example.test/a b\n");
    // Still only the plain window: the address went to the new program, not to a window in this
    // process's list.
    EXPECT_EQ(BrowserWindowListC::GetWindows().size(), 1u);  // no window of this process
    EXPECT_EQ(plain->Quit(), S_OK);
}

TEST(OpenInBrowser, TheFirstWindowShowingTheToolbarNavigates) {
    const RecordingBrowserC recorder;
    ASSERT_TRUE(recorder.Register());
    // The addresses that the windows' navigations reached, told from the windows' threads.
    struct NavigatedC {
        // Guards both members, because sinks report from the windows' threads while the test reads
        // from its own.
        std::mutex mutex;
        std::map<WindowHandle, std::vector<std::string>> addresses;
        // Keeps each sink alive so it stays connected until the test ends.
        std::vector<platform::ComPtrC<browser_test::RecordingSinkC>> sinks;
    };
    // Shared so that the handler, which stays registered after an early return from a failed
    // assertion, never points at a dead record.
    const auto navigated = std::make_shared<NavigatedC>();
    // Runs for every browser window opened from now on and attaches a recording sink to it.
    BrowserWindowListC::SetOpenedHandler([navigated](platform::WebBrowserC& browser) {
        WindowHandle frame = nullptr;
        browser.GetWindow(&frame);
        auto sink = platform::MakeComObject<browser_test::RecordingSinkC>();
        browser_test::RecordingSinkC* events = sink.Get();
        // Captures a raw pointer to the record rather than the shared_ptr. The sink is stored
        // inside the record, so holding the shared_ptr would make a cycle that is never freed.
        sink->onEvent = [own = navigated.get(), events, frame](platform::DISPID id,
                                                               platform::DispParamsC&) {
            if (id == platform::DISPID_NAVIGATECOMPLETE2) {
                std::lock_guard lock(own->mutex);
                // On each completed navigation, stores the address of the sink's newest recorded
                // event under this window's frame.
                own->addresses[frame].push_back(events->events.back().address);
            }
        };
        EXPECT_TRUE(sink->Connect(&browser));
        std::lock_guard lock(navigated->mutex);
        navigated->sinks.push_back(sink);
    });
    // Returns a copy taken under the lock, so the caller can compare it while the windows' threads
    // keep adding. operator[] gives an empty list for a window that never navigated.
    const auto reached = [&](WindowHandle frame) {
        std::lock_guard lock(navigated->mutex);
        return navigated->addresses[frame];
    };
    // Two windows opened on blank addresses: plain gets no toolbar, and frame gets the nested
    // Download button built below.
    const WindowHandle plain = BrowserWindowListC::Open("");
    const WindowHandle frame = BrowserWindowListC::Open("");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(frame, nullptr);
    // The toolbar's Download button, a few levels down in the second window.
    WindowHandle parent = frame;
    // Three Static children, each inside the one before, so the button sits four levels below
    // frame and cannot be found among frame's direct children.
    for (int level = 0; level < 3; ++level) {
        platform::WindowParamsC params;
        params.className = "Static";
        params.style = platform::WS_CHILD;
        params.parent = parent;
        parent = platform::CreateWindow(params);
        ASSERT_NE(parent, nullptr);
    }
    platform::WindowParamsC button;
    button.className = "Button";
    button.text = "Download";
    button.style = platform::WS_CHILD;
    button.parent = parent;
    ASSERT_NE(platform::CreateWindow(button), nullptr);
    // The toolbar is recognised in frame, although plain was opened first.
    EXPECT_EQ(FindToolbarBrowserWindow(), frame);

    const std::string address = browser_test::FixtureAddress("plain.htm");
    OpenInBrowser(address);
    ASSERT_TRUE(PumpUntilOpened());
    const uint32_t start = platform::GetTickCount();
    while (reached(frame).empty() &&
           platform::GetTickCount() - start < test_support::kWaitLimitMs) {
        // Sleeps briefly by waiting on an empty set of objects. The reached address is recorded
        // from the window's thread, so this thread does not need to handle messages here.
        platform::WaitForObjects({}, 5);
    }
    // That window took the address; no other window and no new browser did.
    EXPECT_EQ(reached(frame), std::vector<std::string>{address});
    EXPECT_EQ(reached(plain), std::vector<std::string>{});
    // No new window was opened for the address.
    EXPECT_EQ(BrowserWindowListC::GetWindows().size(), 2u);
    // The registered program never ran.
    EXPECT_EQ(recorder.Arguments(), "");
    EXPECT_EQ(BrowserWindowListC::Quit(frame), S_OK);
    EXPECT_EQ(BrowserWindowListC::Quit(plain), S_OK);
    // Clears the handler so windows opened later are not hooked into this test's record.
    BrowserWindowListC::SetOpenedHandler({});
}

}  // namespace

}  // namespace manager
