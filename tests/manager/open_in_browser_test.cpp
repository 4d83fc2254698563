#include "manager/open_in_browser.h"

#include <gtest/gtest.h>

#include "engine/util/registry_values.h"
#include "platform/base/thread_info.h"
#include "platform/browser/browser_window_list.h"
#include "platform/browser/web_browser.h"
#include "platform/ui/user_input.h"
#include "platform/ui/window.h"
#include "platform/ui/window_messages.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace {

using platform::BrowserWindowListC;
using platform::S_OK;
using platform::WindowHandle;

// Handles this thread's messages (a browser window of this thread navigates on it) until every
// opening has ended.
bool PumpUntilOpened() {
    const uint32_t start = platform::GetTickCount();
    while (!WaitForBrowserOpenings(2)) {
        platform::PumpPendingMessages();
        if (platform::GetTickCount() - start > 20000) {
            return false;
        }
    }
    return true;
}

TEST(OpenInBrowser, WithoutAWindowShowingTheToolbarTheRegisteredBrowserIsStarted) {
    test_support::ScratchDirC scratch;
    const test_support::ScopedEnvC record("FM_RECORDED_ARGUMENTS", scratch.File("arguments"));
    ASSERT_TRUE(
        RegWriteString(platform::HKEY_LOCAL_MACHINE,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe", "",
                       FM_RECORD_ARGUMENTS));
    platform::ComPtrC<platform::WebBrowserC> plain = platform::WebBrowserC::Create();
    ASSERT_TRUE(plain);
    EXPECT_EQ(FindToolbarBrowserWindow(), nullptr);
    OpenInBrowser("http://example.test/a b");
    ASSERT_TRUE(PumpUntilOpened());
    const uint32_t start = platform::GetTickCount();
    while (test_support::ReadFile(scratch.File("arguments")).empty() &&
           platform::GetTickCount() - start < 20000) {
        platform::PumpPendingMessages();
    }
    EXPECT_EQ(test_support::ReadFile(scratch.File("arguments")), "http://example.test/a b\n");
    EXPECT_EQ(BrowserWindowListC::GetWindows().size(), 1u);  // no window of this process
    EXPECT_EQ(plain->Quit(), S_OK);
}

TEST(OpenInBrowser, TheFirstWindowShowingTheToolbarNavigates) {
    const WindowHandle plain = BrowserWindowListC::Open("");
    const WindowHandle frame = BrowserWindowListC::Open("");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(frame, nullptr);
    // The toolbar's Download button, a few levels down in the second window.
    WindowHandle parent = frame;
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
    EXPECT_EQ(FindToolbarBrowserWindow(), frame);

    OpenInBrowser("about:blank");
    ASSERT_TRUE(PumpUntilOpened());
    // That window took the address: no window more was opened.
    EXPECT_EQ(BrowserWindowListC::GetWindows().size(), 2u);
    EXPECT_EQ(BrowserWindowListC::Quit(frame), S_OK);
    EXPECT_EQ(BrowserWindowListC::Quit(plain), S_OK);
}

}  // namespace
