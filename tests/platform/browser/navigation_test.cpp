/*
 * Tests the browser's navigation events and state against local fixture pages, recording every
 * event through a sink connected in SetUp. Load calls Navigate2 and pumps messages until the
 * browser reports complete; tests then compare the sink's events, in order, with the address and
 * the browser or frame that raised each. Cases cover nested frames, cancelling from
 * BeforeNavigate2, navigating or quitting from inside an event, refused addresses and threads, a
 * newer navigation replacing an older one, and the view window's size. TearDown quits the browser
 * only when a test has not dropped it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/browser/browser_document.h"
#include "platform/html/html_element.h"
#include "platform/ui/window.h"
#include "tests/platform/browser/browser_test_support.h"

namespace platform {
namespace {

using browser_test::EventC;
using browser_test::FixtureAddress;
using browser_test::IsComplete;
using browser_test::PumpUntil;
using browser_test::RecordingSinkC;

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser = WebBrowserC::Create();
        ASSERT_TRUE(browser);
        // Connected before any navigation, so the first BeforeNavigate2 is recorded.
        ASSERT_TRUE(sink->Connect(browser.Get()));
    }
    void TearDown() override {
        if (browser) {
            browser->Quit();
        }
    }

    // Navigates and handles messages until the page is complete.
    void Load(const std::string& address) {
        ASSERT_EQ(browser->Navigate2(address, 0, {}), S_OK) << address;
        ASSERT_TRUE(PumpUntil([&] { return IsComplete(browser.Get()); })) << address;
    }

    std::string Location() {
        std::string address;
        browser->GetLocationURL(&address);
        return address;
    }

    // The top browser as the interface pointer the recorded events carry, so it can be compared
    // with them.
    WebBrowserI* Top() { return browser.Get(); }

    ComPtrC<WebBrowserC> browser;
    ComPtrC<RecordingSinkC> sink = MakeComObject<RecordingSinkC>();
};

TEST_F(NavigationTest, FramedPageFiresEveryFrameBeforeItsPage) {
    const std::string top = FixtureAddress("framed.htm");
    const std::string info = FixtureAddress("info.htm");
    const std::string main = FixtureAddress("sub/main.htm");
    const std::string inner = FixtureAddress("plain.htm");
    Load(top);

    ComPtrC<BrowserDocumentC> document;
    ASSERT_EQ(browser->GetDocument(&document), S_OK);
    const std::vector<ComPtrC<WebBrowserI>> frames = document->GetFrameBrowsers();
    ASSERT_EQ(frames.size(), 2u);
    ComPtrC<BrowserDocumentC> mainDocument;
    ASSERT_EQ(frames[1]->GetDocument(&mainDocument), S_OK);
    const std::vector<ComPtrC<WebBrowserI>> innerFrames = mainDocument->GetFrameBrowsers();
    ASSERT_EQ(innerFrames.size(), 1u);
    WebBrowserI* infoFrame = frames[0].Get();
    WebBrowserI* mainFrame = frames[1].Get();
    WebBrowserI* innerFrame = innerFrames[0].Get();

    // The top page starts and reaches NavigateComplete2 first. Both frames start before either
    // completes, and the inner frame in main loads fully before main's DocumentComplete. The top's
    // DocumentComplete comes after every frame's, and one DownloadComplete with no address or
    // browser ends the list.
    const std::vector<EventC> expected = {
        {DISPID_BEFORENAVIGATE2, top, Top()},          {DISPID_NAVIGATECOMPLETE2, top, Top()},
        {DISPID_BEFORENAVIGATE2, info, infoFrame},     {DISPID_BEFORENAVIGATE2, main, mainFrame},
        {DISPID_NAVIGATECOMPLETE2, info, infoFrame},   {DISPID_DOCUMENTCOMPLETE, info, infoFrame},
        {DISPID_NAVIGATECOMPLETE2, main, mainFrame},   {DISPID_BEFORENAVIGATE2, inner, innerFrame},
        {DISPID_NAVIGATECOMPLETE2, inner, innerFrame}, {DISPID_DOCUMENTCOMPLETE, inner, innerFrame},
        {DISPID_DOCUMENTCOMPLETE, main, mainFrame},    {DISPID_DOCUMENTCOMPLETE, top, Top()},
        {DISPID_DOWNLOADCOMPLETE, "", nullptr},
    };
    EXPECT_EQ(sink->events, expected);

    EXPECT_EQ(Location(), top);
    std::string name;
    browser->GetLocationName(&name);
    EXPECT_EQ(name, "Framed page");
    std::string frameLocation;
    innerFrame->GetLocationURL(&frameLocation);
    EXPECT_EQ(frameLocation, inner);
    EXPECT_TRUE(IsComplete(mainFrame));
    // A frame's browser reports the window of its browser window.
    WindowHandle topWindow = nullptr;
    WindowHandle frameWindow = nullptr;
    browser->GetWindow(&topWindow);
    innerFrame->GetWindow(&frameWindow);
    EXPECT_EQ(frameWindow, topWindow);
}

TEST_F(NavigationTest, CancelInBeforeNavigateStopsTheNavigation) {
    Load(FixtureAddress("plain.htm"));
    sink->events.clear();
    sink->onEvent = [](DISPID id, DispParamsC& params) {
        // args[6] is the cancel flag, a bool passed by reference; setting it true cancels the
        // navigation.
        if (id == DISPID_BEFORENAVIGATE2) {
            *params.args[6].GetBoolRef() = true;
        }
    };
    ASSERT_EQ(browser->Navigate2(FixtureAddress("second.htm"), 0, {}), S_OK);
    ReadyState state = READYSTATE_UNINITIALIZED;
    browser->GetReadyState(&state);
    // Navigate2 returns with the browser already loading, before any event has been handled.
    EXPECT_EQ(state, READYSTATE_LOADING);
    ASSERT_TRUE(PumpUntil([&] { return IsComplete(browser.Get()); }));
    // Pending messages are handled so that any late event would be recorded. Only BeforeNavigate2
    // was, and the location stays at the earlier page.
    browser_test::PumpPending();
    EXPECT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].id, DISPID_BEFORENAVIGATE2);
    EXPECT_EQ(Location(), FixtureAddress("plain.htm"));
}

TEST_F(NavigationTest, CancelOfTheFirstNavigationLeavesTheBrowserUninitialised) {
    sink->onEvent = [](DISPID id, DispParamsC& params) {
        if (id == DISPID_BEFORENAVIGATE2) {
            *params.args[6].GetBoolRef() = true;
        }
    };
    ASSERT_EQ(browser->Navigate2("about:blank", 0, {}), S_OK);
    ReadyState state = READYSTATE_LOADING;
    ASSERT_TRUE(PumpUntil([&] {
        browser->GetReadyState(&state);
        return state != READYSTATE_LOADING;
    }));
    // With no page ever loaded, the cancelled first navigation leaves the state uninitialised and
    // no document, which GetDocument reports with S_FALSE.
    EXPECT_EQ(state, READYSTATE_UNINITIALIZED);
    ComPtrC<BrowserDocumentC> document;
    EXPECT_EQ(browser->GetDocument(&document), S_FALSE);
}

TEST_F(NavigationTest, BeforeNavigateCarriesTheNavigationsArguments) {
    std::vector<VariantC> arguments;
    sink->onEvent = [&](DISPID id, DispParamsC& params) {
        if (id == DISPID_BEFORENAVIGATE2) {
            arguments = params.args;
        }
    };
    // Leading and trailing spaces are trimmed: the event carries "about:blank".
    Load("  about:blank ");
    // The seven arguments are the browser, the trimmed address, the flags 0, an empty string, two
    // empty values and the by-reference cancel flag.
    ASSERT_EQ(arguments.size(), 7u);
    EXPECT_EQ(arguments[0].GetDispatch().As<WebBrowserI>().Get(), Top());
    EXPECT_EQ(arguments[1], VariantC::String("about:blank"));
    EXPECT_EQ(arguments[2], VariantC::Int32(0));
    EXPECT_EQ(arguments[3], VariantC::String(""));
    EXPECT_TRUE(arguments[4].IsEmpty());
    EXPECT_TRUE(arguments[5].IsEmpty());
    EXPECT_EQ(arguments[6].GetType(), VarType::kBoolRef);
}

TEST_F(NavigationTest, RefusesAddressesThatNoLoaderTakes) {
    // Each refused address fails at once with E_INVALIDARG and fires no event, and so does an
    // unknown target frame name.
    for (const char* address : {"", "   ", "relative/page.htm", "C:\\page.htm", "about:config",
                                "gopher://host/", "res://"}) {
        EXPECT_EQ(browser->Navigate2(address, 0, {}), E_INVALIDARG) << address;
    }
    EXPECT_EQ(browser->Navigate2("about:blank", 0, "nosuchframe"), E_INVALIDARG);
    browser_test::PumpPending();
    EXPECT_TRUE(sink->events.empty());
}

TEST_F(NavigationTest, RefusesCallsFromOtherThreads) {
    HRESULT navigate = S_OK;
    HRESULT state = S_OK;
    // Both calls, including the read-only state query, are refused with RPC_E_WRONG_THREAD from a
    // thread that is not the browser's.
    std::thread other([&] {
        ReadyState readyState;
        navigate = browser->Navigate2("about:blank", 0, {});
        state = browser->GetReadyState(&readyState);
    });
    other.join();
    EXPECT_EQ(navigate, RPC_E_WRONG_THREAD);
    EXPECT_EQ(state, RPC_E_WRONG_THREAD);
}

TEST_F(NavigationTest, PageThatCannotBeHadShowsEmptyAtItsAddress) {
    const std::string missing = FixtureAddress("missing.htm");
    // A missing file still ends in one DocumentComplete at its own address, with an empty body.
    Load(missing);
    EXPECT_EQ(Location(), missing);
    EXPECT_EQ(sink->Of(DISPID_DOCUMENTCOMPLETE).size(), 1u);
    ComPtrC<BrowserDocumentC> document;
    ASSERT_EQ(browser->GetDocument(&document), S_OK);
    EXPECT_EQ(document->GetHtmlDocument()->GetBody()->GetInnerText(), "");
}

TEST_F(NavigationTest, NewerNavigationEndsTheOlderOne) {
    ASSERT_EQ(browser->Navigate2(FixtureAddress("framed.htm"), 0, {}), S_OK);
    // The second Navigate2 comes before any message is handled, so framed.htm raises no event and
    // only one DownloadComplete follows.
    ASSERT_EQ(browser->Navigate2(FixtureAddress("second.htm"), 0, {}), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return IsComplete(browser.Get()); }));
    browser_test::PumpPending();
    for (const EventC& event : sink->events) {
        EXPECT_NE(event.address, FixtureAddress("framed.htm"));
    }
    EXPECT_EQ(sink->Of(DISPID_DOWNLOADCOMPLETE).size(), 1u);
    EXPECT_EQ(Location(), FixtureAddress("second.htm"));
}

TEST_F(NavigationTest, SinkMayNavigateElsewhereInsideBeforeNavigate) {
    const std::string action = FixtureAddress("plain.htm/OnOk");
    const std::string target = FixtureAddress("second.htm");
    // Starts a new navigation from inside BeforeNavigate2 and cancels the first. The new
    // navigation's events follow at once, with a single DownloadComplete.
    sink->onEvent = [&](DISPID id, DispParamsC& params) {
        std::string address;
        if (id == DISPID_BEFORENAVIGATE2 && params.args[1].GetString(&address) &&
            address == action) {
            EXPECT_EQ(browser->Navigate2(target, 0, {}), S_OK);
            *params.args[6].GetBoolRef() = true;
        }
    };
    Load(action);
    browser_test::PumpPending();
    const std::vector<EventC> expected = {
        {DISPID_BEFORENAVIGATE2, action, Top()},   {DISPID_BEFORENAVIGATE2, target, Top()},
        {DISPID_NAVIGATECOMPLETE2, target, Top()}, {DISPID_DOCUMENTCOMPLETE, target, Top()},
        {DISPID_DOWNLOADCOMPLETE, "", nullptr},
    };
    EXPECT_EQ(sink->events, expected);
}

TEST_F(NavigationTest, UnadviseStopsEventsAtOnce) {
    ComPtrC<RecordingSinkC> other = MakeComObject<RecordingSinkC>();
    ASSERT_TRUE(other->Connect(browser.Get()));
    // Both sinks disconnect while sink is handling NavigateComplete2. Sink keeps that event, other
    // only has the earlier BeforeNavigate2, and no later event reaches either.
    sink->onEvent = [&](DISPID id, DispParamsC&) {
        if (id == DISPID_NAVIGATECOMPLETE2) {
            EXPECT_EQ(sink->Disconnect(), S_OK);
            EXPECT_EQ(other->Disconnect(), S_OK);
        }
    };
    Load(FixtureAddress("plain.htm"));
    browser_test::PumpPending();
    EXPECT_EQ(sink->events.back().id, DISPID_NAVIGATECOMPLETE2);
    EXPECT_EQ(other->events.size(), 1u);  // BeforeNavigate2 only
    // A second Disconnect reports that there is no connection.
    EXPECT_EQ(sink->Disconnect(), CONNECT_E_NOCONNECTION);
}

TEST_F(NavigationTest, SinkMayQuitOrDropTheBrowserInsideAFramesEvent) {
    // Quits and drops the fixture's reference inside the info frame's NavigateComplete2. The
    // test's own reference is released after Navigate2, so no reference in the test keeps the
    // browser alive while its event runs.
    sink->onEvent = [&](DISPID id, DispParamsC& params) {
        std::string address;
        if (id == DISPID_NAVIGATECOMPLETE2 && params.args[1].GetString(&address) &&
            address == FixtureAddress("info.htm")) {
            EXPECT_EQ(browser->Quit(), S_OK);
            browser.Reset();
        }
    };
    ComPtrC<WebBrowserC> observed = browser;
    WindowHandle frame = nullptr;
    observed->GetWindow(&frame);
    ASSERT_EQ(observed->Navigate2(FixtureAddress("framed.htm"), 0, {}), S_OK);
    observed.Reset();
    // The end is marked by the frame window going away. OnQuit is the last event, and no
    // DocumentComplete is raised.
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(frame); }));
    browser_test::PumpPending();
    EXPECT_EQ(sink->events.back().id, DISPID_ONQUIT);
    EXPECT_TRUE(sink->Of(DISPID_DOCUMENTCOMPLETE).empty());
}

TEST_F(NavigationTest, TargetFrameNavigatesOnlyThatFrame) {
    Load(FixtureAddress("framed.htm"));
    sink->events.clear();
    // The target "main" names the second frame of framed.htm; only that frame gets events, and the
    // top location stays at framed.htm.
    ASSERT_EQ(browser->Navigate2(FixtureAddress("second.htm"), 0, "main"), S_OK);
    ComPtrC<BrowserDocumentC> document;
    browser->GetDocument(&document);
    WebBrowserI* mainFrame = document->GetFrameBrowsers()[1].Get();
    ASSERT_TRUE(PumpUntil([&] { return !sink->Of(DISPID_DOWNLOADCOMPLETE).empty(); }));
    const std::vector<EventC> expected = {
        {DISPID_BEFORENAVIGATE2, FixtureAddress("second.htm"), mainFrame},
        {DISPID_NAVIGATECOMPLETE2, FixtureAddress("second.htm"), mainFrame},
        {DISPID_DOCUMENTCOMPLETE, FixtureAddress("second.htm"), mainFrame},
        {DISPID_DOWNLOADCOMPLETE, "", nullptr},
    };
    EXPECT_EQ(sink->events, expected);
    EXPECT_EQ(Location(), FixtureAddress("framed.htm"));
}

TEST_F(NavigationTest, QuitFiresOnQuitAndClosesTheWindow) {
    Load(FixtureAddress("plain.htm"));
    WindowHandle frame = nullptr;
    ASSERT_EQ(browser->GetWindow(&frame), S_OK);
    sink->events.clear();
    ASSERT_EQ(browser->Quit(), S_OK);
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].id, DISPID_ONQUIT);
    EXPECT_FALSE(IsWindow(frame));
    // After Quit, Navigate2 fails with E_FAIL.
    EXPECT_EQ(browser->Navigate2("about:blank", 0, {}), E_FAIL);
    // The browser let go of its sink.
    EXPECT_EQ(sink->AddRef(), 2u);
    sink->Release();
}

TEST_F(NavigationTest, ClientSizeIsTheViewWindowsSize) {
    ASSERT_EQ(browser->SetClientSize(640, 480), S_OK);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_EQ(browser->GetClientSize(&width, &height), S_OK);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    WindowHandle frame = nullptr;
    browser->GetWindow(&frame);
    EXPECT_EQ(GetClassName(frame), "IEFrame");
    // The view is a child of the frame window. Its rectangle equals the client size just set, at
    // origin 0, 0.
    const WindowHandle view = FindWindowEx(frame, nullptr, "Internet Explorer_Server", nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetWindowRect(view), (RectC{0, 0, 640, 480}));
}

}  // namespace
}  // namespace platform
