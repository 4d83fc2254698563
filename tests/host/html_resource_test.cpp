/*
 * Checks the host's HTML resource helpers. IsHtmlResource matches an address against a module's
 * res page address, IsHtmlResourcePrefix matches only its start and reports its length, and
 * OpenHtmlResource navigates a browser to a page inside a loaded module. Two tests use an invented
 * module path and only compare strings. The other two load the test plug-in, one after copying it
 * into folders with odd names, and check where the browser ends up and the page's title.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/html_resource.h"
#include "platform/base/module.h"
#include "platform/base/percent_encoding.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_document.h"
#include "tests/support/odd_folder_names.h"
#include "tests/support/scratch_dir.h"

namespace host {

namespace {

// Used only in string matching; no module is loaded from this path.
constexpr char kModule[] = "/opt/Fetchmere/download.so";

TEST(HtmlResourceTest, IsHtmlResourceComparesTheWholeAddressIgnoringCase) {
    // Case is ignored across scheme, path and page, a percent-encoded dot counts as a dot, and a
    // query after the page is allowed. A longer page name, another module, another scheme or an
    // empty address does not match.
    const struct {
        const char* url;
        bool expected;
    } cases[] = {
        {"res:///opt/Fetchmere/download.so/found.htm", true},
        {"RES:///OPT/fetchmere/DOWNLOAD.SO/FOUND.HTM", true},
        {"res:///opt/Fetchmere/download.so/found%2Ehtm", true},
        {"res:///opt/Fetchmere/download.so/found.htm?x", true},
        {"res:///opt/Fetchmere/download.so/found.html", false},
        {"res:///opt/Fetchmere/other.so/found.htm", false},
        {"file:///opt/Fetchmere/download.so/found.htm", false},
        {"http://opt/Fetchmere/download.so/found.htm", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsHtmlResource(kModule, "found.htm", c.url), c.expected) << c.url;
    }
    // A null address is simply no match.
    EXPECT_FALSE(IsHtmlResource(kModule, "found.htm", nullptr));
}

TEST(HtmlResourceTest, IsHtmlResourcePrefixGivesTheLengthOfThePagesAddress) {
    const std::string open = std::string("res://") + kModule + "/open";
    int length = 99;
    // The length covers the page address up to the query, not the query itself.
    EXPECT_TRUE(IsHtmlResourcePrefix(kModule, "open", (open + "?My Gallery").c_str(), &length));
    EXPECT_EQ(length, static_cast<int>(open.size()));
    // The page name is also compared without regard to case.
    EXPECT_TRUE(IsHtmlResourcePrefix(kModule, "OPEN", open.c_str(), &length));
    EXPECT_EQ(length, static_cast<int>(open.size()));

    length = 99;
    EXPECT_FALSE(IsHtmlResourcePrefix(kModule, "open", "http://example.com/open", &length));
    // On a miss the length is set to 0, not left at 99.
    EXPECT_EQ(length, 0);
    // A null length pointer is accepted; "opening" is longer than the address's page, so there is
    // no match.
    EXPECT_FALSE(IsHtmlResourcePrefix(kModule, "opening", open.c_str(), nullptr));
}

TEST(HtmlResourceTest, PagesOfAModuleInAFolderWhoseNameAddressesEscape) {
    const auto browser = platform::WebBrowserC::Create();
    ASSERT_TRUE(browser);
    test_support::ScratchDirC scratch;
    for (const char* name : test_support::kOddFolderNames) {
        const std::string module = scratch.File(name) + "/Plugin.so";
        std::filesystem::create_directories(scratch.File(name));
        std::filesystem::copy_file(FM_TEST_PLUGIN, module);

        // The address built here escapes the folder name, and the helpers must still match it in
        // that form.
        const std::string open = platform::MakeResAddress(module, "open");
        int length = 0;
        EXPECT_TRUE(IsHtmlResourcePrefix(module.c_str(), "open", (open + "?g").c_str(), &length));
        EXPECT_EQ(length, static_cast<int>(open.size())) << open;
        // A module in another folder must not match the same page.
        EXPECT_FALSE(
            IsHtmlResource((scratch.File("pA") + "/Plugin.so").c_str(), "open", open.c_str()));

        // The copied module is loaded before its page is opened and freed at the end of each
        // round.
        const platform::ModuleHandle library = platform::LoadLibrary(module.c_str());
        ASSERT_NE(library, nullptr) << name;
        EXPECT_TRUE(OpenHtmlResource(browser.Get(), module.c_str(), "page.htm"));
        std::string location;
        browser->GetLocationURL(&location);
        // The browser reports exactly the address MakeResAddress builds.
        EXPECT_EQ(location, platform::MakeResAddress(module, "page.htm"));
        EXPECT_TRUE(IsHtmlResource(module.c_str(), "page.htm", location.c_str())) << location;
        platform::ComPtrC<platform::BrowserDocumentC> page;
        browser->GetDocument(&page);
        ASSERT_TRUE(page) << name;
        // The title shows that the page came from the copied module's resources.
        EXPECT_EQ(page->GetHtmlDocument()->GetTitle(), "Page") << name;
        platform::FreeLibrary(library);
    }
    browser->Quit();
}

TEST(HtmlResourceTest, OpenHtmlResourceNavigatesToThePage) {
    // The test plug-in carries the page.
    const platform::ModuleHandle library = platform::LoadLibrary(FM_TEST_PLUGIN);
    ASSERT_NE(library, nullptr);
    const auto browser = platform::WebBrowserC::Create();
    ASSERT_TRUE(browser);
    // The module's file name as the loader reports it, so the address is built from the same path.
    const std::string program = platform::GetModuleFileName(library);
    EXPECT_TRUE(OpenHtmlResource(browser.Get(), program.c_str(), "page.htm"));
    std::string location;
    browser->GetLocationURL(&location);
    EXPECT_TRUE(IsHtmlResource(program.c_str(), "page.htm", location.c_str())) << location;

    browser->Quit();
    // Opening fails after Quit, and also with no browser.
    EXPECT_FALSE(OpenHtmlResource(browser.Get(), program.c_str(), "page.htm"));
    EXPECT_FALSE(OpenHtmlResource(nullptr, program.c_str(), "page.htm"));
    platform::FreeLibrary(library);
}

}  // namespace

}  // namespace host
