// A browser window for the tests of the functions that read and drive the page it shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/browser/browser_document.h"
#include "platform/browser/web_browser.h"
#include "tests/platform/browser/browser_test_support.h"

namespace engine {

namespace browser_page {

// The "file:" address of a page of tests/fixtures/pages.
inline std::string PageAddress(const std::string& name) {
    return "file://" + std::string(FM_PAGES_DIR) + "/" + name;
}

class BrowserPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser = platform::WebBrowserC::Create();
        ASSERT_TRUE(browser);
    }
    void TearDown() override { browser->Quit(); }

    // Navigates to the address and waits until the page and its frames are complete.
    platform::ComPtrC<platform::BrowserDocumentC> Load(const std::string& address) {
        EXPECT_EQ(browser->Navigate2(address, 0, {}), platform::S_OK) << address;
        EXPECT_TRUE(browser_test::PumpUntil([&] {
            return browser_test::IsComplete(browser.Get());
        })) << address;
        platform::ComPtrC<platform::BrowserDocumentC> document;
        browser->GetDocument(&document);
        return document;
    }

    platform::ComPtrC<platform::WebBrowserC> browser;
};

}  // namespace browser_page

}  // namespace engine
