#include "engine/pages/browser_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/messages.h"
#include "platform/base/module.h"
#include "platform/browser/page_loader.h"
#include "platform/browser/page_window.h"
#include "tests/engine/browser_page_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

namespace engine {

namespace {

using browser_page::BrowserPageTest;
using browser_page::PageAddress;
using platform::ComPtrC;
using platform::VariantC;

// Two inputs share the name "field", a text input and a password input, so "field" has indexes 0
// and 1. "box" is a checkbox and "list" a select.
constexpr char kFormPage[] =
    "<html><body><form>"
    "<select name=\"list\"><option>old one</option><option>old two</option></select>"
    "<input name=\"field\" value=\"v\">"
    "<input name=\"box\" type=\"checkbox\">"
    "<input name=\"field\" type=\"password\">"
    "</form></body></html>";

std::string GetLocation(platform::WebBrowserI* browser) {
    std::string address;
    // The result of the call is ignored; on failure the address stays empty.
    browser->GetLocationURL(&address);
    return address;
}

// The value of a script property of a page's window; empty when it has none.
VariantC GetWindowProperty(platform::WebBrowserI* browser, const std::string& name) {
    ComPtrC<platform::BrowserDocumentC> page;
    browser->GetDocument(&page);
    platform::DISPID id = platform::DISPID_UNKNOWN;
    VariantC value;
    // The name is first resolved to a dispatch id, and the property is read only when that
    // succeeds. Otherwise, or with no document, value stays empty.
    if (page && platform::Succeeded(page->GetWindow()->GetIDsOfNames(name, &id))) {
        platform::DispParamsC none;
        page->GetWindow()->Invoke(id, platform::DISPATCH_PROPERTYGET, &none, &value);
    }
    return value;
}

// Every frame browser of the shown page, frames inside frames included.
std::vector<ComPtrC<platform::WebBrowserI>> AllFrames(platform::WebBrowserI* browser) {
    std::vector<ComPtrC<platform::WebBrowserI>> all;
    ComPtrC<platform::BrowserDocumentC> page;
    browser->GetDocument(&page);
    // Depth first: each frame comes right before the frames nested in it.
    for (const ComPtrC<platform::WebBrowserI>& frame : page->GetFrameBrowsers()) {
        all.push_back(frame);
        for (const ComPtrC<platform::WebBrowserI>& inner : AllFrames(frame.Get())) {
            all.push_back(inner);
        }
    }
    return all;
}

class NavigateAndWaitTest : public BrowserPageTest {
protected:
    static void SetUpTestSuite() {
        // Loaded once before any case and kept in pages for the whole suite, so the resource page
        // test can read from it.
        pages = platform::LoadLibrary(FM_TEST_PAGE_LIBRARY);
        ASSERT_NE(pages, nullptr);
    }

    static inline platform::ModuleHandle pages = nullptr;
};

TEST_F(NavigateAndWaitTest, WaitsForAResourcePageOfAModuleWithItsFrames) {
    ASSERT_TRUE(NavigateAndWait(browser.Get(), FM_TEST_PAGE_LIBRARY, "resource_page.htm",
                                {.limitMs = test_support::kWaitLimitMs}));
    EXPECT_EQ(GetLocation(browser.Get()),
              "res://" + std::string(FM_TEST_PAGE_LIBRARY) + "/resource_page.htm");
    EXPECT_TRUE(browser_test::IsComplete(browser.Get()));
    EXPECT_EQ(GetHtmlDocument(browser.Get())->GetTitle(), "Resource page");
}

TEST_F(NavigateAndWaitTest, WaitsForAPageOfAFolder) {
    ASSERT_TRUE(NavigateAndWait(browser.Get(), FM_PAGES_DIR, "framed_top.htm",
                                {.limitMs = test_support::kWaitLimitMs}));
    EXPECT_EQ(GetLocation(browser.Get()), PageAddress("framed_top.htm"));
    EXPECT_EQ(AllFrames(browser.Get()).size(), 3u);
}

TEST_F(NavigateAndWaitTest, OnlyTheExactModuleEndingMakesAResourceAddress) {
    // A folder whose name ends in the module ending in other letters is a folder.
    test_support::ScratchDirC scratch;
    scratch.Write("LIB.SO/a.htm", "<html><head><title>In a folder</title></head></html>");
    ASSERT_TRUE(NavigateAndWait(browser.Get(), scratch.File("LIB.SO"), "a.htm",
                                {.limitMs = test_support::kWaitLimitMs}));
    EXPECT_EQ(GetLocation(browser.Get()), "file://" + scratch.File("LIB.SO") + "/a.htm");
    EXPECT_EQ(GetHtmlDocument(browser.Get())->GetTitle(), "In a folder");
}

TEST_F(NavigateAndWaitTest, FalseWhenThePageDoesNotCompleteWithinTheLimit) {
    // The frame's page keeps sending the frame on to itself, so the page never completes.
    bool keepLoading = true;
    // The loader captures keepLoading and browser by reference, so it is removed at the end of the
    // case before those go out of scope.
    platform::SetPageLoader("fmstall", [&](const std::string& address, platform::PageContentC*) {
        ComPtrC<platform::BrowserDocumentC> page;
        browser->GetDocument(&page);
        if (keepLoading && page && !page->GetFrameBrowsers().empty()) {
            // Sending the frame back to the same fmstall address starts a new load each time, so
            // the frame never completes.
            page->GetFrameBrowsers()[0]->Navigate2(address, 0, {});
        }
        return false;
    });
    test_support::ScratchDirC scratch;
    scratch.Write("stall.htm",
                  "<html><body><p>Waiting</p><iframe src=\"fmstall://host/f.htm\"></iframe>"
                  "</body></html>");

    // A 100 ms limit is far shorter than a frame that never finishes loading.
    EXPECT_FALSE(
        NavigateAndWait(browser.Get(), scratch.Path().string(), "stall.htm", {.limitMs = 100}));
    // The page itself loads (on a busy machine perhaps only after the wait), its frame never.
    platform::ReadyState state = platform::READYSTATE_UNINITIALIZED;
    EXPECT_TRUE(browser_test::PumpUntil([&] {
        return browser->GetReadyState(&state) == platform::S_OK &&
               state == platform::READYSTATE_INTERACTIVE;
    })) << state;

    // Once the loader stops renavigating, the frame's load ends and the whole page can complete.
    keepLoading = false;
    EXPECT_TRUE(browser_test::PumpUntil([&] { return browser_test::IsComplete(browser.Get()); }));
    platform::SetPageLoader("fmstall", {});
}

TEST_F(NavigateAndWaitTest, AQuitRequestEndsTheWaitAndStaysForTheThreadsLoop) {
    // A cancelled navigation leaves a new browser without a page that could complete.
    const ComPtrC<browser_test::RecordingSinkC> sink =
        platform::MakeComObject<browser_test::RecordingSinkC>();
    // On each BeforeNavigate2 the boolean at argument index 6 is set to true, which cancels every
    // navigation, as the comment above says.
    sink->onEvent = [](platform::DISPID id, platform::DispParamsC& params) {
        if (id == platform::DISPID_BEFORENAVIGATE2) {
            *params.args[6].GetBoolRef() = true;
        }
    };
    ASSERT_TRUE(sink->Connect(browser.Get()));
    EXPECT_FALSE(NavigateAndWait(browser.Get(), FM_PAGES_DIR, "no_links.htm", {.limitMs = 50}));

    platform::PostQuitMessage(3);
    // The quit posted above ends the wait long before the 60-second limit.
    EXPECT_FALSE(NavigateAndWait(browser.Get(), FM_PAGES_DIR, "no_links.htm", {.limitMs = 60000}));
    platform::MessageC message;
    // GetMessage returns false on the quit message, so this loop ending with wParam 3 shows that
    // the quit request was left in the queue rather than consumed.
    while (platform::GetMessage(&message)) {
        platform::DispatchMessage(message);
    }
    EXPECT_EQ(message.wParam, 3u);
    sink->Disconnect();
}

TEST_F(NavigateAndWaitTest, FalseWhenTheNavigationIsRefused) {
    // Both a null browser and one that has quit refuse the navigation, with the default options.
    EXPECT_FALSE(NavigateAndWait(nullptr, FM_PAGES_DIR, "no_links.htm"));
    browser->Quit();
    EXPECT_FALSE(NavigateAndWait(browser.Get(), FM_PAGES_DIR, "no_links.htm"));
}

TEST_F(BrowserPageTest, TheHtmlDocumentOutlivesThePageShown) {
    EXPECT_FALSE(GetHtmlDocument(browser.Get()));
    Load(PageAddress("no_links.htm"));
    const PageObjectC<platform::HtmlDocumentC> document = GetHtmlDocument(browser.Get());
    ASSERT_TRUE(document);
    Load(PageAddress("empty_body.htm"));
    // A document fetched earlier still answers with its own title after the browser has loaded
    // another page.
    EXPECT_EQ(document->GetTitle(), "Plain");
    EXPECT_EQ(GetHtmlDocument(browser.Get())->GetTitle(), "Empty");
}

TEST_F(BrowserPageTest, FindsElementsOfTheirType) {
    test_support::ScratchDirC scratch;
    Load("file://" + scratch.Write("form.htm", kFormPage));
    // Index 1 exists for "field" because of the password input; index 2 does not.
    EXPECT_TRUE(FindDocumentElement(browser.Get(), "field", 1));
    EXPECT_FALSE(FindDocumentElement(browser.Get(), "field", 2));
    EXPECT_FALSE(FindDocumentElement(browser.Get(), "missing", 0));

    struct CaseC {
        std::string name;
        size_t index;
        bool input, text, select;
    };
    for (const CaseC& c : std::vector<CaseC>{{"field", 0, true, true, false},
                                             {"field", 1, true, true, false},
                                             {"box", 0, true, false, false},
                                             {"list", 0, false, false, true},
                                             {"missing", 0, false, false, false}}) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.index));
        EXPECT_EQ(static_cast<bool>(GetInputElement(browser.Get(), c.name, c.index)), c.input);
        EXPECT_EQ(static_cast<bool>(GetInputTextElement(browser.Get(), c.name, c.index)), c.text);
        EXPECT_EQ(static_cast<bool>(GetSelectElement(browser.Get(), c.name, c.index)), c.select);
    }
    // The index defaults to 0, which is the first "field" with value "v".
    EXPECT_EQ(GetInputTextElement(browser.Get(), "field")->GetValue(), "v");
}

TEST_F(BrowserPageTest, SelectOptionsRoundTrip) {
    test_support::ScratchDirC scratch;
    Load("file://" + scratch.Write("form.htm", kFormPage));
    const PageObjectC<platform::HtmlSelectElementC> select =
        GetSelectElement(browser.Get(), "list");
    ASSERT_TRUE(select);
    EXPECT_EQ(GetSelectOptions(*select), std::vector<std::string>({"old one", "old two"}));

    // Duplicates, their order, UTF-8 text and markup characters must all come back unchanged.
    const std::vector<std::string> texts = {"*.jpg", "b", "a", "b", "caf\xC3\xA9 & <more>"};
    SetSelectOptions(*select, texts);
    EXPECT_EQ(GetSelectOptions(*select), texts);
    const std::vector<platform::HtmlOptionElementC*> options = select->GetOptions();
    ASSERT_EQ(options.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Each option's value is set to its own text.
        EXPECT_EQ(options[i]->GetValue(), texts[i]);
    }

    SetSelectOptions(*select, {});
    EXPECT_TRUE(GetSelectOptions(*select).empty());
}

TEST_F(BrowserPageTest, ScriptPropertyGoesOnThePageAndAllItsFrames) {
    // With no page shown there is no window, so the call fails.
    EXPECT_FALSE(SetScriptProperty(browser.Get(), "fetchmere", VariantC::Int32(1)));
    Load(PageAddress("framed_top.htm"));
    ASSERT_TRUE(SetScriptProperty(browser.Get(), "fetchmere", VariantC::Int32(1)));
    EXPECT_EQ(GetWindowProperty(browser.Get(), "fetchmere"), VariantC::Int32(1));
    const std::vector<ComPtrC<platform::WebBrowserI>> frames = AllFrames(browser.Get());
    // framed_top.htm gives three frame browsers, nested ones included, and each window gets the
    // property.
    ASSERT_EQ(frames.size(), 3u);
    for (const ComPtrC<platform::WebBrowserI>& frame : frames) {
        EXPECT_EQ(GetWindowProperty(frame.Get(), "fetchmere"), VariantC::Int32(1));
    }
}

TEST_F(BrowserPageTest, ExistingScriptPropertyKeepsItsValue) {
    Load(PageAddress("no_links.htm"));
    ASSERT_TRUE(SetScriptProperty(browser.Get(), "fetchmere", VariantC::Int32(1)));
    // Setting a property that exists already reports success but keeps the first value.
    EXPECT_TRUE(SetScriptProperty(browser.Get(), "fetchmere", VariantC::Int32(2)));
    EXPECT_EQ(GetWindowProperty(browser.Get(), "fetchmere"), VariantC::Int32(1));
}

TEST_F(BrowserPageTest, PageWithAnEmptyBodyGetsNoScriptProperty) {
    Load(PageAddress("empty_body.htm"));
    EXPECT_FALSE(SetScriptProperty(browser.Get(), "fetchmere", VariantC::Int32(1)));
    // The call fails, and the window is left without the property.
    EXPECT_TRUE(GetWindowProperty(browser.Get(), "fetchmere").IsEmpty());
}

TEST_F(BrowserPageTest, UserAgentOfThePageShown) {
    // The user agent is empty before any page is shown, and after a load it matches the page's
    // navigator.userAgent.
    EXPECT_EQ(GetBrowserUserAgent(browser.Get()), "");
    const ComPtrC<platform::BrowserDocumentC> page = Load(PageAddress("no_links.htm"));
    EXPECT_FALSE(GetBrowserUserAgent(browser.Get()).empty());
    EXPECT_EQ(GetBrowserUserAgent(browser.Get()), page->GetWindow()->GetNavigatorUserAgent());
}

}  // namespace

}  // namespace engine
