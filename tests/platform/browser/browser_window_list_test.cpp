/*
 * Checks the list of browser windows across threads. Open makes a window on a thread of its own
 * and runs the opened handler there. The list then names every frame but gives the browser object
 * only to its own thread. Navigate and Quit reach a window from any thread. A quit requested while
 * the window's thread pumps a nested loop takes effect only once that thread is back in its own
 * loop.
 */
#include "platform/browser/browser_window_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/base/event.h"
#include "platform/base/messages.h"
#include "platform/base/wait.h"
#include "platform/ui/window.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/wait_until.h"

namespace platform {
namespace {

using browser_test::FixtureAddress;
using browser_test::RecordingSinkC;

bool IsListed(WindowHandle frame) {
    const std::vector<WindowHandle> windows = BrowserWindowListC::GetWindows();
    return std::find(windows.begin(), windows.end(), frame) != windows.end();
}

class BrowserWindowListTest : public ::testing::Test {
protected:
    // Clearing the handler here keeps a failed test's handler from running for later tests'
    // windows.
    void TearDown() override { BrowserWindowListC::SetOpenedHandler({}); }
};

TEST_F(BrowserWindowListTest, WindowsOfTwoThreadsAreListedAndDrivenFromEither) {
    ComPtrC<WebBrowserC> here = WebBrowserC::Create();
    ASSERT_TRUE(here);
    WindowHandle hereFrame = nullptr;
    here->GetWindow(&hereFrame);

    // The new window's thread tells this one of every document that completes.
    const std::unique_ptr<EventC> completed = EventC::Create(EventC::ResetMode::kAuto, false);
    std::atomic<int> completions = 0;
    BrowserWindowListC::SetOpenedHandler([&](WebBrowserC& browser) {
        ComPtrC<RecordingSinkC> sink = MakeComObject<RecordingSinkC>();
        // Runs on the new window's thread, which is why the counter is atomic.
        sink->onEvent = [&](DISPID id, DispParamsC&) {
            if (id == DISPID_DOWNLOADCOMPLETE) {
                ++completions;
                completed->Set();
            }
        };
        EXPECT_TRUE(sink->Connect(&browser));
    });
    const WindowHandle there = BrowserWindowListC::Open(FixtureAddress("plain.htm"));
    ASSERT_NE(there, nullptr);
    ASSERT_TRUE(WaitForObject(*completed, test_support::kWaitLimitMs));
    EXPECT_NE(GetWindowThreadId(there), GetWindowThreadId(hereFrame));
    EXPECT_TRUE(IsWindowVisible(there));

    EXPECT_TRUE(IsListed(hereFrame));
    EXPECT_TRUE(IsListed(there));
    EXPECT_EQ(BrowserWindowListC::GetBrowser(hereFrame), here);
    // GetBrowser gives nothing for a window of another thread.
    EXPECT_FALSE(BrowserWindowListC::GetBrowser(there));  // another thread's

    ASSERT_EQ(BrowserWindowListC::Navigate(there, FixtureAddress("second.htm")), S_OK);
    ASSERT_TRUE(WaitForObject(*completed, test_support::kWaitLimitMs));
    EXPECT_EQ(completions, 2);
    // A relative address is refused.
    EXPECT_EQ(BrowserWindowListC::Navigate(there, "relative.htm"), E_INVALIDARG);

    ASSERT_EQ(BrowserWindowListC::Quit(there), S_OK);
    EXPECT_FALSE(IsListed(there));
    // Once the window has quit, its frame is refused like any unknown window.
    EXPECT_EQ(BrowserWindowListC::Navigate(there, "about:blank"), E_INVALIDARG);

    ASSERT_EQ(here->Quit(), S_OK);
    EXPECT_FALSE(IsListed(hereFrame));
    EXPECT_FALSE(BrowserWindowListC::GetBrowser(hereFrame));
}

// A request to quit can reach a window while code of its thread pumps messages in a loop of its
// own (a band waiting for a page, say). Quitting there would unload that code's band under its
// feet: the request ends the loop and the window quits at its thread's own loop.
TEST_F(BrowserWindowListTest, AQuitRequestedDuringANestedLoopWaitsForTheThreadsOwnLoop) {
    // The test thread and the window's thread share this state. The handler and the posted
    // function hold it through a shared_ptr, so it outlives the loop round that made it.
    struct WindowSideC {
        std::unique_ptr<EventC> ready = EventC::Create(EventC::ResetMode::kManual, false);
        std::unique_ptr<EventC> pumping = EventC::Create(EventC::ResetMode::kManual, false);
        std::unique_ptr<EventC> pumped = EventC::Create(EventC::ResetMode::kManual, false);
        std::unique_ptr<EventC> quit = EventC::Create(EventC::ResetMode::kManual, false);
        std::unique_ptr<browser_test::ThreadRunnerC> runner;
        ComPtrC<RecordingSinkC> sink;
        WebBrowserC* browser = nullptr;  // on the window's thread only
        std::atomic<int> quits = 0;
        // Stays -1 until the nested loop ends, so the later check for 0 also shows that the loop
        // ended.
        std::atomic<int> quitsWhilePumping = -1;
    };
    const struct {
        const char* name;
        bool byPage;  // the page closes its window; else another thread asks it to quit
    } cases[] = {{"another thread's Quit", false}, {"the page's window.close()", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto side = std::make_shared<WindowSideC>();
        BrowserWindowListC::SetOpenedHandler([side](WebBrowserC& browser) {
            side->browser = &browser;
            side->runner = std::make_unique<browser_test::ThreadRunnerC>();
            side->sink = MakeComObject<RecordingSinkC>();
            // A raw pointer, because side owns the sink and the sink owns this callback: a
            // shared_ptr here would form a cycle and keep side alive.
            side->sink->onEvent = [own = side.get()](DISPID id, DispParamsC&) {
                if (id == DISPID_ONQUIT) {
                    ++own->quits;
                    own->quit->Set();
                }
            };
            EXPECT_TRUE(side->sink->Connect(&browser));
            side->ready->Set();
        });
        const WindowHandle frame = BrowserWindowListC::Open(FixtureAddress("plain.htm"));
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(WaitForObject(*side->ready, test_support::kWaitLimitMs));

        // Posted, so it runs on the window's thread as a nested loop inside that thread's own
        // loop.
        side->runner->Post([side, byPage = c.byPage] {
            side->pumping->Set();
            if (byPage) {
                // CloseFromPage requests the quit from the page itself, on the window's thread.
                side->browser->CloseFromPage();
            }
            // The quit request ends the nested loop; MsgWaitForObjects with no objects waits for
            // the next message.
            while (DispatchNextMessage() != PumpResult::kQuit) {
                MsgWaitForObjects({}, kInfinite);
            }
            // The quits counted by the time the nested loop ends; 0 means the window had not yet
            // quit.
            side->quitsWhilePumping = side->quits.load();
            side->pumped->Set();
        });
        ASSERT_TRUE(WaitForObject(*side->pumping, test_support::kWaitLimitMs));
        if (!c.byPage) {
            // Quit returns only after the window has quit, which happens once the nested loop has
            // returned.
            ASSERT_EQ(BrowserWindowListC::Quit(frame), S_OK);
            // The call returns once the window has quit.
            EXPECT_FALSE(IsListed(frame));
        }
        ASSERT_TRUE(WaitForObject(*side->pumped, test_support::kWaitLimitMs));
        ASSERT_TRUE(WaitForObject(*side->quit, test_support::kWaitLimitMs));
        EXPECT_EQ(side->quitsWhilePumping, 0);
        // The window quits exactly once, whichever way the quit was requested.
        EXPECT_EQ(side->quits, 1);
    }
}

}  // namespace
}  // namespace platform
