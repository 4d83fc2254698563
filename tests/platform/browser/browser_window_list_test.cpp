#include "platform/browser/browser_window_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/base/event.h"
#include "platform/base/wait.h"
#include "platform/ui/window.h"
#include "tests/platform/browser/browser_test_support.h"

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
    ASSERT_TRUE(WaitForObject(*completed, 10000));
    EXPECT_NE(GetWindowThreadId(there), GetWindowThreadId(hereFrame));
    EXPECT_TRUE(IsWindowVisible(there));

    EXPECT_TRUE(IsListed(hereFrame));
    EXPECT_TRUE(IsListed(there));
    EXPECT_EQ(BrowserWindowListC::GetBrowser(hereFrame), here);
    EXPECT_FALSE(BrowserWindowListC::GetBrowser(there));  // another thread's

    ASSERT_EQ(BrowserWindowListC::Navigate(there, FixtureAddress("second.htm")), S_OK);
    ASSERT_TRUE(WaitForObject(*completed, 10000));
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(BrowserWindowListC::Navigate(there, "relative.htm"), E_INVALIDARG);

    ASSERT_EQ(BrowserWindowListC::Quit(there), S_OK);
    EXPECT_FALSE(IsListed(there));
    EXPECT_EQ(BrowserWindowListC::Navigate(there, "about:blank"), E_INVALIDARG);

    ASSERT_EQ(here->Quit(), S_OK);
    EXPECT_FALSE(IsListed(hereFrame));
    EXPECT_FALSE(BrowserWindowListC::GetBrowser(hereFrame));
}

}  // namespace
}  // namespace platform
