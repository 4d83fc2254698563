/*
 * Checks how registered toolbar bands are loaded into a browser window's rebar and driven. Each
 * test's environment points the user and machine directories and the test band's log at files of a
 * fresh scratch directory. The test band library writes its calls into that log, and tests compare
 * the log line by line, often only the lines added after a mark. The tests cover the frame's
 * layout, loading, showing and hiding bands, the band site's services and focus tracking, key
 * routing on a browser thread, and refused class ids and unloadable classes. They also cover
 * starting a new browser program from its registered path.
 */
#include "platform/browser/browser_bands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/base/check.h"
#include "platform/base/event.h"
#include "platform/base/messages.h"
#include "platform/base/wait.h"
#include "platform/browser/browser_bars.h"
#include "platform/browser/browser_services.h"
#include "platform/browser/browser_window_list.h"
#include "platform/browser/new_browser.h"
#include "platform/browser/web_browser.h"
#include "platform/com/class_factory.h"
#include "platform/com/in_process_server.h"
#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"
#include "platform/ui/focus.h"
#include "platform/ui/rebar.h"
#include "platform/ui/window.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

namespace platform {
namespace {

// kTestBand is the class the test band library makes; kOtherClass is one it refuses to make, as
// the end of ClassesThatCannotBeMadeGetNoBand shows.
constexpr char kTestBand[] = "{6F1D3E2A-9B47-4C85-A1D2-3E4F5A6B7C8D}";
constexpr char kOtherClass[] = "{0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9}";

// A text that does not parse fails the current test, but the test goes on with whatever the guid
// holds.
GuidC Guid(const char* text) {
    GuidC guid;
    EXPECT_TRUE(ParseGuid(text, &guid));
    return guid;
}

// Stores the text as REG_SZ with its terminating zero byte. The ASSERTs return only from this
// helper, so the calling test goes on after a failure here.
void SetString(HKEY root, const std::string& path, const std::string& name,
               const std::string& text) {
    ScopedKeyC key;
    ASSERT_EQ(RegCreateKey(root, path, key.Out()), ERROR_SUCCESS);
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    ASSERT_EQ(RegSetValue(key.Get(), name, REG_SZ, data), ERROR_SUCCESS);
}

// The registration of a band class as a toolbar with its library.
void RegisterToolbar(const std::string& classId, const std::string& library) {
    // The key's default value (empty name) holds the library path; the toolbar list names the
    // class as a value of its own.
    SetString(HKEY_CLASSES_ROOT, "CLSID\\" + classId + "\\InprocServer32", "", library);
    SetString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer\\Toolbar", classId,
              "Test");
}

// Splits on '\n'; text after the last newline is dropped, so "a\nb\n" gives {"a", "b"} and "a\nb"
// gives only {"a"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The window's own visible style (the frame of a window made on a test's thread stays hidden).
bool IsShown(WindowHandle window) {
    return (GetWindowStyle(window) & WS_VISIBLE) != 0;
}

WindowHandle FirstChild(WindowHandle window) {
    const std::vector<WindowHandle> children = GetChildWindows(window);
    return children.empty() ? nullptr : children.front();
}

class BrowserBandsTest : public ::testing::Test {
protected:
    BrowserBandsTest()
        : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
          machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")),
          log_("FM_TEST_BAND_LOG", scratch_.File("band.log")) {}

    // An absent log means the band never wrote anything, which gives no lines rather than a read
    // error.
    std::vector<std::string> Log() const {
        return std::filesystem::exists(scratch_.File("band.log"))
                   ? Lines(test_support::ReadFile(scratch_.File("band.log")))
                   : std::vector<std::string>{};
    }

    // A browser window of this thread with its bands loaded.
    ComPtrC<WebBrowserC> OpenWindow(std::vector<BrowserBandsC::LoadResultC>* results = nullptr) {
        // Load runs even when the browser failed to be made; results are copied out only when the
        // caller asked for them.
        ComPtrC<WebBrowserC> browser = WebBrowserC::Create();
        EXPECT_TRUE(browser);
        std::vector<BrowserBandsC::LoadResultC> loaded = BrowserBandsC::Load(*browser);
        if (results != nullptr) {
            *results = loaded;
        }
        return browser;
    }

    // The frame's first child is the WorkerW holder, and its first child is the rebar, the layout
    // that TheFrameHoldsTheRebarAboveThePage checks.
    static WindowHandle Rebar(WebBrowserC& browser) {
        WindowHandle frame = nullptr;
        browser.GetWindow(&frame);
        return FirstChild(FirstChild(frame));
    }

    // The mask asks only for the style; RB_GETBANDINFO returns nonzero on success, so a zero
    // result fails the test.
    static uint32_t BandStyle(WindowHandle rebar, WindowHandle child) {
        const intptr_t index = FindRebarBandOfChild(rebar, child);
        RebarBandInfoC info;
        info.mask = RBBIM_STYLE;
        EXPECT_NE(SendMessage(rebar, RB_GETBANDINFO, static_cast<uintptr_t>(index),
                              reinterpret_cast<intptr_t>(&info)),
                  0);
        return info.style;
    }

    // Declared first so it is built before the ScopedEnvC members, whose initializers use its
    // paths. Members are built in declaration order and destroyed in reverse, so the variables are
    // restored before the directory goes.
    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
    test_support::ScopedEnvC log_;
};

// What the browser offers outside its component interface (its frame's layout, the keys its
// bands take) belongs to its window's thread too; a build with checks stops a call from any
// other.
TEST_F(BrowserBandsTest, TheBrowsersOwnCallsRunOnlyOnItsThread) {
    // The expected message comes only from builds whose checks are on.
    if (!kChecksOn) {
        GTEST_SKIP() << "a build without checks";
    }
    // The threadsafe style runs each death test in a fresh run of the test program, which suits a
    // test that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ComPtrC<WebBrowserC> browser = WebBrowserC::Create();
    ASSERT_TRUE(browser);
    // The first call comes from the creating thread and passes the check.
    browser->LayOutFrame();
    EXPECT_DEATH(std::thread([&] { browser->LayOutFrame(); }).join(),
                 "check failed: a call on a thread other than its object's");
    // The second matcher is a substring of the same message; a default MessageC is enough, since
    // the check fires before the message is looked at.
    EXPECT_DEATH(std::thread([&] { browser->TranslateAccelerator(MessageC{}); }).join(),
                 "a call on a thread other than its object's");
    browser->Quit();
}

TEST_F(BrowserBandsTest, TheFrameHoldsTheRebarAboveThePage) {
    ComPtrC<WebBrowserC> browser = WebBrowserC::Create();
    ASSERT_TRUE(browser);
    WindowHandle frame = nullptr;
    browser->GetWindow(&frame);
    const std::vector<WindowHandle> children = GetChildWindows(frame);
    ASSERT_EQ(children.size(), 2u);
    // The WorkerW window holds the rebar, and the Internet Explorer_Server window holds the page.
    EXPECT_EQ(GetClassName(children[0]), "WorkerW");
    EXPECT_EQ(GetClassName(FirstChild(children[0])), "ReBarWindow32");
    EXPECT_EQ(FirstChild(children[0]), browser->GetRebarWindow());
    EXPECT_EQ(GetClassName(children[1]), "Internet Explorer_Server");

    // A band makes the bar as high as its row; the page starts below it and keeps its size.
    WindowParamsC params;
    params.className = "Static";
    params.style = WS_CHILD | WS_VISIBLE;
    params.parent = browser->GetRebarWindow();
    params.rect = {0, 0, 100, 22};
    RebarBandInfoC info;
    info.mask = RBBIM_CHILD | RBBIM_CHILDSIZE;
    info.child = CreateWindow(params);
    info.cyMinChild = 22;
    // An index of -1, cast to uintptr_t, inserts at the end; a nonzero result means the band was
    // inserted.
    ASSERT_NE(SendMessage(browser->GetRebarWindow(), RB_INSERTBAND, static_cast<uintptr_t>(-1),
                          reinterpret_cast<intptr_t>(&info)),
              0);
    // The bar grows to at least the band's 22-pixel minimum child height, and the page's top
    // equals the bar's height, so the page starts just below it.
    const int32_t bar = GetWindowRect(children[0]).Height();
    EXPECT_GE(bar, 22);
    EXPECT_EQ(GetWindowRect(children[1]).top, bar);
    // After sizing, the bar spans the full client width of 640.
    ASSERT_EQ(browser->SetClientSize(640, 400), S_OK);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_EQ(browser->GetClientSize(&width, &height), S_OK);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);
    EXPECT_EQ(GetWindowRect(children[0]).Width(), 640);
    browser->Quit();
}

TEST_F(BrowserBandsTest, ARegisteredBandIsMadeSitedAndShownInTheRebar) {
    // FM_TEST_BAND is the path of the test band library, given by the build.
    RegisterToolbar(kTestBand, FM_TEST_BAND);
    std::vector<BrowserBandsC::LoadResultC> results;
    ComPtrC<WebBrowserC> browser = OpenWindow(&results);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].result, S_OK);
    // The band logs where it was sited (inside WorkerW of IEFrame) and then that it was shown.
    EXPECT_EQ(Log(), (std::vector<std::string>{"SetSite in WorkerW of IEFrame", "ShowDW shown"}));

    const WindowHandle rebar = Rebar(*browser);
    const WindowHandle band = FindWindowEx(rebar, nullptr, "Static", "Test band");
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(IsShown(band));
    EXPECT_EQ(SendMessage(rebar, RB_GETBANDCOUNT, 0, 0), 1);
    // Masking both bits and comparing with the chevron bit alone checks that the band is not
    // hidden and does use a chevron.
    EXPECT_EQ(BandStyle(rebar, band) & (RBBS_HIDDEN | RBBS_USECHEVRON), RBBS_USECHEVRON);

    // Hidden by the browser: the band, its row, and every window opened later.
    EXPECT_EQ(browser->ShowBrowserBar(kTestBand, false), S_OK);
    EXPECT_FALSE(IsShown(band));
    EXPECT_NE(BandStyle(rebar, band) & RBBS_HIDDEN, 0u);
    EXPECT_FALSE(IsBrowserBarShown(Guid(kTestBand)));
    ComPtrC<WebBrowserC> later = OpenWindow();
    const WindowHandle laterBand = FindWindowEx(Rebar(*later), nullptr, "Static", "Test band");
    ASSERT_NE(laterBand, nullptr);
    EXPECT_FALSE(IsShown(laterBand));
    EXPECT_NE(BandStyle(Rebar(*later), laterBand) & RBBS_HIDDEN, 0u);
    // Showing from the later window updates the stored setting too.
    EXPECT_EQ(later->ShowBrowserBar(kTestBand, true), S_OK);
    EXPECT_TRUE(IsShown(laterBand));
    EXPECT_EQ(BandStyle(Rebar(*later), laterBand) & RBBS_HIDDEN, 0u);
    EXPECT_TRUE(IsBrowserBarShown(Guid(kTestBand)));

    // Quitting lets go of the bands: each is closed and loses its site.
    const size_t before = Log().size();
    later->Quit();
    std::vector<std::string> log = Log();
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<ptrdiff_t>(before), log.end()),
              (std::vector<std::string>{"CloseDW", "SetSite none"}));
    browser->Quit();
}

TEST_F(BrowserBandsTest, TheSiteGivesTheRebarTheBrowserAndKeepsTrackOfTheFocus) {
    ComPtrC<WebBrowserC> browser = WebBrowserC::Create();
    ASSERT_TRUE(browser);
    // A site made directly for the browser, outside Load.
    const ComPtrC<BandSiteC> site = MakeComObject<BandSiteC>(browser.Get());
    WindowHandle window = nullptr;
    ASSERT_EQ(site->GetWindow(&window), S_OK);
    EXPECT_EQ(window, browser->GetRebarWindow());

    void* found = nullptr;
    ASSERT_EQ(site->QueryService(SID_SWebBrowserApp, WebBrowserI::kIid, &found), S_OK);
    // Attach takes over the reference that QueryService handed out, so it is released with given.
    const auto given = ComPtrC<WebBrowserI>::Attach(static_cast<WebBrowserI*>(found));
    EXPECT_EQ(given.Get(), static_cast<WebBrowserI*>(browser.Get()));
    // The out pointer is made non-null first, so the check below shows that a refused service sets
    // it to null.
    found = &found;
    EXPECT_EQ(site->QueryService(Guid(kOtherClass), WebBrowserI::kIid, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    // The right service with an interface it does not offer is refused too.
    EXPECT_EQ(site->QueryService(SID_SWebBrowserApp, Guid(kOtherClass), &found), E_NOINTERFACE);

    // The focus moves between two bands; one that loses it after the other took it changes
    // nothing.
    const ComPtrC<BandSiteC> first = MakeComObject<BandSiteC>(browser.Get());
    const ComPtrC<BandSiteC> second = MakeComObject<BandSiteC>(browser.Get());
    // Casting through OleWindowI picks one UnknownI base, so each site has a single identity
    // pointer to compare.
    UnknownI* a = static_cast<OleWindowI*>(first.Get());
    UnknownI* b = static_cast<OleWindowI*>(second.Get());
    EXPECT_EQ(site->OnFocusChangeIS(a, true), S_OK);
    EXPECT_EQ(site->GetFocusedBand(), a);
    site->OnFocusChangeIS(b, true);
    // a losing the focus after b took it leaves b focused; only a loss by the focused band clears
    // it, as the next two lines show.
    site->OnFocusChangeIS(a, false);
    EXPECT_EQ(site->GetFocusedBand(), b);
    site->OnFocusChangeIS(b, false);
    EXPECT_EQ(site->GetFocusedBand(), nullptr);
    browser->Quit();
}

TEST_F(BrowserBandsTest, TheWindowsLoopOffersKeysToTheFocusedBandAndTabMovesTheFocus) {
    RegisterToolbar(kTestBand, FM_TEST_BAND);
    // A window on a thread of its own, running its own message loop, as the browser program's.
    std::unique_ptr<browser_test::ThreadRunnerC> runner;
    // Manual reset, so it stays set once the window's thread has run the handler.
    const std::unique_ptr<EventC> ready = EventC::Create(EventC::ResetMode::kManual, false);
    // The handler runs on the new window's thread, so the runner made in it runs functions on that
    // thread.
    BrowserWindowListC::SetOpenedHandler([&](WebBrowserC& browser) {
        BrowserBandsC::Load(browser);
        runner = std::make_unique<browser_test::ThreadRunnerC>();
        ready->Set();
    });
    const WindowHandle frame = BrowserWindowListC::Open(browser_test::FixtureAddress("plain.htm"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(WaitForObject(*ready, test_support::kWaitLimitMs));
    // Cleared so that windows opened later do not run this handler.
    BrowserWindowListC::SetOpenedHandler({});
    WindowHandle view = nullptr;
    WindowHandle band = nullptr;
    // Run on the window's thread, because GetBrowser gives a browser only to its own thread.
    runner->Run([&] {
        const ComPtrC<WebBrowserC> browser = BrowserWindowListC::GetBrowser(frame);
        view = browser->GetViewWindow();
        band = FindWindowEx(browser->GetRebarWindow(), nullptr, "Static", "Test band");
    });
    ASSERT_NE(view, nullptr);
    ASSERT_NE(band, nullptr);
    const size_t before = Log().size();
    // Keys posted to the window's thread, then a mark that runs once the loop has taken them.
    const auto keys = [&](WindowHandle to, std::initializer_list<uintptr_t> pressed) {
        for (const uintptr_t key : pressed) {
            PostMessage(to, WM_KEYDOWN, key, 1);
        }
        const std::unique_ptr<EventC> done = EventC::Create(EventC::ResetMode::kManual, false);
        runner->Post([&done] { done->Set(); });
        EXPECT_TRUE(WaitForObject(*done, test_support::kWaitLimitMs));
    };
    WindowHandle focus = nullptr;
    // GetFocus answers for the calling thread, so it is asked on the window's thread.
    const auto focused = [&] {
        runner->Run([&] { focus = GetFocus(); });
        return focus;
    };

    // In the page, F5 is the browser's; Tab activates the band, which takes the focus.
    keys(view, {0x74, 0x09});
    EXPECT_EQ(focused(), band);
    // With the focus in the band, the band is offered every key first; what it leaves is the
    // browser's, and Tab that it leaves takes the focus back to the page.
    keys(band, {0x08, 0x41, 0x09});
    EXPECT_EQ(focused(), view);
    // Back in the page, keys are no band's.
    keys(view, {0x08});
    const std::vector<std::string> log = Log();
    EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<ptrdiff_t>(before), log.end()),
              (std::vector<std::string>{
                  "UIActivateIO on by key 9", "TranslateAcceleratorIO 256 key 8 taken",
                  "TranslateAcceleratorIO 256 key 65", "TranslateAcceleratorIO 258 key 97",
                  "TranslateAcceleratorIO 256 key 9", "UIActivateIO off"}));
    ASSERT_EQ(BrowserWindowListC::Quit(frame), S_OK);
}

TEST_F(BrowserBandsTest, ShowBrowserBarTakesClassIdsOnly) {
    ComPtrC<WebBrowserC> browser = OpenWindow();
    // A name that is not a class id, or an empty one, is refused.
    EXPECT_EQ(browser->ShowBrowserBar("Download", true), E_INVALIDARG);
    EXPECT_EQ(browser->ShowBrowserBar("", false), E_INVALIDARG);
    // A class without a band here is still remembered for the windows to come.
    EXPECT_EQ(browser->ShowBrowserBar(kOtherClass, false), S_OK);
    EXPECT_FALSE(IsBrowserBarShown(Guid(kOtherClass)));
    // A class never hidden counts as shown.
    EXPECT_TRUE(IsBrowserBarShown(Guid(kTestBand)));
    browser->Quit();
}

TEST_F(BrowserBandsTest, ClassesThatCannotBeMadeGetNoBand) {
    // A library path that is never created.
    const std::string missing = scratch_.File("missing.so");
    struct CaseC {
        const char* what;
        std::string library;  // empty: no class key at all
        HRESULT expected;
    };
    const CaseC cases[] = {
        {"no class registration", "", REGDB_E_CLASSNOTREG},
        {"a relative library path", "libband.so", REGDB_E_CLASSNOTREG},
        {"a missing library", missing, E_FAIL},
        {"a library without DllGetClassObject", FM_TEST_PAGE_LIBRARY, E_FAIL},
    };
    for (const CaseC& test : cases) {
        SCOPED_TRACE(test.what);
        // Clearing the class key each round keeps one case's library from carrying over into the
        // next; on the first round there is nothing to delete.
        const LSTATUS cleared =
            RegDeleteTree(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kOtherClass);
        ASSERT_TRUE(cleared == ERROR_SUCCESS || cleared == ERROR_FILE_NOT_FOUND) << cleared;
        // The toolbar entry is written every round, so each window tries exactly one band.
        SetString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer\\Toolbar",
                  kOtherClass, "Other");
        if (!test.library.empty()) {
            SetString(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kOtherClass + "\\InprocServer32",
                      "", test.library);
        }
        std::vector<BrowserBandsC::LoadResultC> results;
        ComPtrC<WebBrowserC> browser = OpenWindow(&results);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].result, test.expected);
        // A failed load inserts no band.
        EXPECT_EQ(SendMessage(Rebar(*browser), RB_GETBANDCOUNT, 0, 0), 0);
        browser->Quit();
    }
    // The library's class object refuses a class it does not make.
    SetString(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kOtherClass + "\\InprocServer32", "",
              FM_TEST_BAND);
    void* object = nullptr;
    EXPECT_EQ(CreateInProcessObject(Guid(kOtherClass), UnknownI::kIid, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
}

TEST_F(BrowserBandsTest, ANewBrowserIsTheRegisteredProgramWithTheAddress) {
    // The default value of this App Paths key names the browser program.
    const std::string appPath =
        "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\iexplore.exe";
    // The address is a valid one, so the null result comes from the missing registration alone.
    EXPECT_EQ(StartNewBrowser("http://example.test/"), nullptr);  // none registered

    SetString(HKEY_LOCAL_MACHINE, appPath, "", "record_arguments");
    EXPECT_EQ(StartNewBrowser("http://example.test/"), nullptr);  // not an absolute path

    // A text stored without its terminator, or as an expandable text, reads whole; a number is
    // no path.
    {
        ScopedKeyC key;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, appPath, key.Out()), ERROR_SUCCESS);
        // FM_RECORD_ARGUMENTS is a program from the build that writes its arguments to the file
        // that FM_RECORDED_ARGUMENTS names.
        const std::string path = FM_RECORD_ARGUMENTS;
        const std::vector<uint8_t> bare(path.begin(), path.end());
        // The bytes are written without the terminating zero, yet the path reads back whole.
        ASSERT_EQ(RegSetValue(key.Get(), "", REG_SZ, bare), ERROR_SUCCESS);
        EXPECT_EQ(GetRegisteredBrowserPath(), path);
        std::vector<uint8_t> expandable = bare;
        expandable.push_back(0);
        ASSERT_EQ(RegSetValue(key.Get(), "", REG_EXPAND_SZ, expandable), ERROR_SUCCESS);
        EXPECT_EQ(GetRegisteredBrowserPath(), path);
        // A REG_DWORD value gives an empty path.
        const std::vector<uint8_t> number = {1, 0, 0, 0};
        ASSERT_EQ(RegSetValue(key.Get(), "", REG_DWORD, number), ERROR_SUCCESS);
        EXPECT_EQ(GetRegisteredBrowserPath(), "");
    }
    SetString(HKEY_LOCAL_MACHINE, appPath, "", FM_RECORD_ARGUMENTS);
    const test_support::ScopedEnvC record("FM_RECORDED_ARGUMENTS", scratch_.File("arguments"));
    // A text starting with '-' is refused, so no program is started.
    EXPECT_EQ(StartNewBrowser("--print-window"), nullptr);  // would be read as an option
    // The spaces and the semicolon arrive as one argument, unchanged; the recorded file adds a
    // newline after it.
    const std::unique_ptr<ProcessC> started = StartNewBrowser("http://example.test/a b;c");
    ASSERT_NE(started, nullptr);
    // Waiting for the program to end before its exit code and its file are read.
    started->Wait();
    int code = -1;
    ASSERT_TRUE(started->GetExitCode(&code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(test_support::ReadFile(scratch_.File("arguments")), "http://example.test/a b;c\n");
}

}  // namespace
}  // namespace platform
