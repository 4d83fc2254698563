#include <gtest/gtest.h>

#include "host/html_resource.h"
#include "platform/base/module.h"
#include "platform/browser/web_browser.h"

namespace {

constexpr char kModule[] = "/opt/Fetchmere/download.so";

TEST(HtmlResourceTest, IsHtmlResourceComparesTheWholeAddressIgnoringCase) {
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
    EXPECT_FALSE(IsHtmlResource(kModule, "found.htm", nullptr));
}

TEST(HtmlResourceTest, IsHtmlResourcePrefixGivesTheLengthOfThePagesAddress) {
    const std::string open = std::string("res://") + kModule + "/open";
    int length = 99;
    EXPECT_TRUE(IsHtmlResourcePrefix(kModule, "open", (open + "?My Gallery").c_str(), &length));
    EXPECT_EQ(length, static_cast<int>(open.size()));
    EXPECT_TRUE(IsHtmlResourcePrefix(kModule, "OPEN", open.c_str(), &length));
    EXPECT_EQ(length, static_cast<int>(open.size()));

    length = 99;
    EXPECT_FALSE(IsHtmlResourcePrefix(kModule, "open", "http://example.com/open", &length));
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(IsHtmlResourcePrefix(kModule, "opening", open.c_str(), nullptr));
}

TEST(HtmlResourceTest, OpenHtmlResourceNavigatesToThePage) {
    // The test plug-in carries the page.
    const platform::ModuleHandle library = platform::LoadLibrary(FM_TEST_PLUGIN);
    ASSERT_NE(library, nullptr);
    const auto browser = platform::WebBrowserC::Create();
    ASSERT_TRUE(browser);
    const std::string program = platform::GetModuleFileName(library);
    EXPECT_TRUE(OpenHtmlResource(browser.Get(), program.c_str(), "page.htm"));
    std::string location;
    browser->GetLocationURL(&location);
    EXPECT_TRUE(IsHtmlResource(program.c_str(), "page.htm", location.c_str())) << location;

    browser->Quit();
    EXPECT_FALSE(OpenHtmlResource(browser.Get(), program.c_str(), "page.htm"));
    EXPECT_FALSE(OpenHtmlResource(nullptr, program.c_str(), "page.htm"));
    platform::FreeLibrary(library);
}

}  // namespace
