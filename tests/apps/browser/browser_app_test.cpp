// Runs the browser program as a real process on pages of its own, with toolbars registered
// into the test's registry.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"
#include "tests/apps/browser/browser_process_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/http_test_server.h"
#include "tests/support/maker_site.h"
#include "tests/support/refused_port.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/test_certificates.h"
#include "tests/support/wait_until.h"

namespace {

constexpr int kExitUsage = 2;
constexpr char kTestBand[] = "{6F1D3E2A-9B47-4C85-A1D2-3E4F5A6B7C8D}";
constexpr char kHostBand[] = "{777D0B4C-75C9-4874-ABFF-80B4BE8DC532}";

using browser_process::BrowserAppTest;
using browser_process::BrowserMainJobTest;
using browser_process::FindLine;
using browser_process::RunC;
using browser_process::StoredPictures;

// A copy of the host library in `folder`, made for the test; the copy's path.
std::string CopyHostLibrary(const std::string& folder) {
    std::filesystem::create_directory(folder);
    const std::string host = folder + "/libhostrel.so";
    std::filesystem::copy_file(FM_HOSTREL, host);
    return host;
}

// The user's setting of the browser that tells whether it has shown the band `classId` once;
// none when it has no such setting.
std::optional<std::vector<uint8_t>> BandShownSetting(const std::string& classId) {
    platform::ScopedKeyC bars;
    if (platform::RegOpenKey(platform::HKEY_CURRENT_USER,
                             "Software\\Microsoft\\Internet Explorer\\Toolbar\\WebBrowser",
                             bars.Out()) != platform::ERROR_SUCCESS) {
        return std::nullopt;
    }
    uint32_t type = 0;
    std::vector<uint8_t> shown;
    if (platform::RegQueryValue(bars.Get(), classId, &type, &shown) != platform::ERROR_SUCCESS) {
        return std::nullopt;
    }
    return shown;
}

// A picture of `body` whose server cuts the connection after its first 1000 bytes.
test_support::HttpTestResponseC CutOffPicture(const std::string& body) {
    test_support::HttpTestResponseC cut = test_support::HttpTestResponseC::Ok(body, "image/bmp");
    cut.fault = test_support::HttpTestResponseC::Fault::kDropMidBody;
    cut.pieceBytes = 1000;
    return cut;
}

TEST_F(BrowserAppTest, BadCommandLinesExitWithTwo) {
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{}, "no address given"},
        {{"--print-window"}, "no address given"},
        {{"--bogus", Fixture("plain.htm")}, "unknown option --bogus"},
        {{Fixture("plain.htm"), Fixture("second.htm")}, "more than one address given"},
        {{""}, "the address is empty"},
        {{"--show-browser-bar"}, "--show-browser-bar needs a class id"},
        {{"--press", Fixture("plain.htm")}, "no address given"},
        {{"--answer", "Download Settings", Fixture("plain.htm")}, "--answer needs CAPTION=BUTTON"},
        {{"--preset"}, "--preset needs a preset's name"},
        {{"--preset", "Pictures", "--answer", "Download Settings=Cancel", Fixture("plain.htm")},
         "--preset with the Download Settings dialog cancelled"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.reason);
        const RunC run = Browser(test.arguments);
        EXPECT_EQ(run.code, kExitUsage);
        // The reason and where to look, not the whole usage.
        EXPECT_EQ(run.err, "browser: " + std::string(test.reason) + "; see --help\n");
        EXPECT_EQ(run.out, "");
    }
    const RunC help = Browser({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--open", "--print-window", "--quit-after-load",
                               "--show-browser-bar", "--help", "--preset", "--press", "--answer",
                               "--print-toolbar", "--print-page", "--print-manager"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

TEST_F(BrowserAppTest, AnAddressThatCannotBeOpenedExitsWithOne) {
    const struct {
        std::string address;
        const char* error;
    } cases[] = {
        {scratch_.File("missing.htm"), ": no such file"},
        {"missing.htm", ": no such file"},
        {"gopher://127.0.0.1/", " cannot be opened: not an http:, https:, file: or res: address"},
        {"ht!tp://x", "browser: ht!tp://x: not an address, and no such file\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.address);
        const RunC run = Browser({"--quit-after-load", test.address});
        EXPECT_EQ(run.code, 1);
        EXPECT_NE(run.err.find(test.error), std::string::npos) << run.err;
    }
}

TEST_F(BrowserAppTest, APageThatDoesNotLoadExitsWithOneAndSaysWhy) {
    test_support::HttpTestServerC server;
    server.SetResponse("/missing.htm", test_support::HttpTestResponseC::Status(404));
    ASSERT_TRUE(server.Start());
    const test_support::RefusedPortC closed;
    ASSERT_NE(closed.Port(), 0);
    const std::string closedUrl = closed.GetUrl("/");
    const std::string closedAuthority = closed.Authority();
    const struct {
        std::string address;
        std::string error;
    } cases[] = {
        {server.GetUrl("/missing.htm"), "browser: " + server.GetUrl("/missing.htm") +
                                            " could not be loaded: HTTP 404 Not Found\n"},
        {closedUrl, "browser: " + closedUrl + " could not be loaded: could not connect to " +
                        closedAuthority + ": connection refused\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.address);
        for (const char* mode : {"--quit-after-load", "--open"}) {
            const RunC run = Browser({mode, test.address});
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.err, test.error);
        }
    }
}

// The address with a login of a user "u" whose password is "SECRET" in front of its host.
std::string WithLogin(const std::string& address) {
    const size_t host = address.find("://") + 3;
    return address.substr(0, host) + "u:SECRET@" + address.substr(host);
}

// The same as a log line shows it.
std::string Masked(const std::string& address) {
    const size_t host = address.find("://") + 3;
    return address.substr(0, host) + "u:****@" + address.substr(host);
}

TEST_F(BrowserAppTest, AnAddressWithALoginIsShownWithItsPasswordMasked) {
    test_support::HttpTestServerC server;
    server.SetResponse("/missing.htm", test_support::HttpTestResponseC::Status(404));
    server.SetResponse("/", test_support::HttpTestResponseC::Ok(
                                "<html><head><title>Inside</title></head><body>x</body></html>"));
    ASSERT_TRUE(server.Start());
    const test_support::RefusedPortC closed;
    ASSERT_NE(closed.Port(), 0);
    const std::string closedUrl = closed.GetUrl("/");
    // A server whose certificate no authority that the program trusts vouches for.
    test_support::TestCertificateAuthorityC authority;
    test_support::HttpTestServerC secure;
    ASSERT_TRUE(secure.EnableTls(authority.Issue({"127.0.0.1"})));
    ASSERT_TRUE(secure.Start());
    const std::string secureUrl = secure.GetUrl("/");
    const std::string secureAuthority = secureUrl.substr(8, secureUrl.size() - 9);
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--quit-after-load", WithLogin(server.GetUrl("/missing.htm"))},
         "browser: " + Masked(server.GetUrl("/missing.htm")) +
             " could not be loaded: HTTP 404 Not Found\n"},
        {{WithLogin(closedUrl)},
         "browser: " + Masked(closedUrl) + " could not be loaded: could not connect to " +
             closedUrl.substr(7, closedUrl.size() - 8) + ": connection refused\n"},
        {{"--open", "http://u:SECRET@no-such-host.invalid/x"},
         "browser: http://u:****@no-such-host.invalid/x could not be loaded: no such host: "
         "no-such-host.invalid\n"},
        {{WithLogin(secureUrl)},
         "browser: " + Masked(secureUrl) + " could not be loaded: the certificate of " +
             secureAuthority + " is from no trusted authority\n"},
        {{"--quit-after-load", "gopher://u:SECRET@127.0.0.1/"},
         "browser: gopher://u:****@127.0.0.1/ cannot be opened: not an http:, https:, file: or "
         "res: address\n"},
        {{"1http://u:SECRET@127.0.0.1/"},
         "browser: 1http://u:****@127.0.0.1/: not an address, and no such file\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.error);
        const RunC run = Browser(test.arguments);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, test.error);
        EXPECT_EQ(run.out, "");
    }

    // The page printed, at its address with the login.
    const RunC page = Browser({"--quit-after-load", "--print-page", WithLogin(server.GetUrl("/"))});
    ASSERT_EQ(page.code, 0) << page.err;
    EXPECT_EQ(page.out, "page " + Masked(server.GetUrl("/")) + " \"Inside\"\n  x\n");
    EXPECT_EQ(page.err, "");

    // The page of a context-menu entry on links that cannot be run.
    const std::string entry = "Software\\Microsoft\\Internet Explorer\\MenuExt\\Odd";
    SetString(platform::HKEY_CURRENT_USER, entry, "", "gopher://u:SECRET@127.0.0.1/odd.htm");
    {
        platform::ScopedKeyC key;
        ASSERT_EQ(platform::RegOpenKey(platform::HKEY_CURRENT_USER, entry, key.Out()),
                  platform::ERROR_SUCCESS);
        ASSERT_EQ(platform::RegSetValue(key.Get(), "Contexts", platform::REG_DWORD,
                                        std::vector<uint8_t>{0x20, 0, 0, 0}),
                  platform::ERROR_SUCCESS);
    }
    server.SetResponse("/link.htm", test_support::HttpTestResponseC::Ok(
                                        "<html><body><a href=\"/x.htm\">Link</a></body></html>"));
    const RunC menu =
        Browser({"--quit-after-load", "--context-menu", "Odd", "Link", server.GetUrl("/link.htm")});
    EXPECT_EQ(menu.code, 1);
    EXPECT_EQ(menu.err,
              "browser: the context-menu entry \"Odd\" could not be run: its page "
              "gopher://u:****@127.0.0.1/odd.htm (0x80070057)\n");
}

TEST_F(BrowserAppTest, ASignalWhileNoDownloadRunsEndsTheProgramAtOnce) {
    // A page whose server never ends it: the program waits for it until the signal.
    test_support::HttpTestServerC server;
    test_support::HttpTestResponseC stalled =
        test_support::HttpTestResponseC::Ok("<html><body>Never ends");
    stalled.fault = test_support::HttpTestResponseC::Fault::kStalledBody;
    server.SetResponse("/stalled.htm", stalled);
    ASSERT_TRUE(server.Start());
    const pid_t pid = StartBrowser({"--quit-after-load", server.GetUrl("/stalled.htm")});
    ASSERT_GT(pid, 0);
    const auto start = std::chrono::steady_clock::now();
    while (server.GetRequests().empty() &&
           std::chrono::steady_clock::now() - start <
               std::chrono::milliseconds(test_support::kWaitLimitMs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(FinishBrowser(pid).code, 128 + SIGTERM);
    server.ReleaseStalled();
}

TEST_F(BrowserAppTest, TheWindowPrintShowsTheFrameWithItsRebarAboveThePage) {
    test_support::HttpTestServerC server;
    ASSERT_TRUE(server.Start());
    server.SetResponse("/", test_support::HttpTestResponseC::Ok(
                                "<html><head><title>Loopback</title></head><body>x</body></html>"));
    const RunC run = Browser({"--print-window", "--quit-after-load", server.GetUrl("/")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const size_t frame = FindLine(run.out, "IEFrame");
    const size_t area = FindLine(run.out, "  WorkerW", frame);
    const size_t rebar = FindLine(run.out, "    ReBarWindow32", area);
    const size_t view = FindLine(run.out, "  Internet Explorer_Server", rebar);
    EXPECT_EQ(frame, 0u) << run.out;
    EXPECT_NE(area, std::string::npos) << run.out;
    EXPECT_NE(rebar, std::string::npos) << run.out;
    EXPECT_NE(view, std::string::npos) << run.out;

    // A path of a file opens as its file: address.
    const RunC file = Browser({"--quit-after-load", Fixture("plain.htm")});
    EXPECT_EQ(file.code, 0) << file.err;
}

TEST_F(BrowserAppTest, ThePagePrintShowsTheTextOfThePageAndOfItsFrames) {
    test_support::HttpTestServerC server;
    ASSERT_TRUE(server.Start());
    server.SetResponse("/",
                       test_support::HttpTestResponseC::Ok(
                           "<html><head><title>Two panes</title></head><frameset rows=\"50%,*\">"
                           "<frame name=\"top\" src=\"/top.htm\">"
                           "<frame name=\"bottom\" src=\"/bottom.htm\"></frameset></html>"));
    server.SetResponse("/top.htm", test_support::HttpTestResponseC::Ok(
                                       "<html><head><title>Top</title></head><body><p>First line"
                                       "</p><p>Second line</p></body></html>"));
    server.SetResponse("/bottom.htm", test_support::HttpTestResponseC::Ok(
                                          "<html><body><b>Bottom</b> pane</body></html>"));
    const RunC run = Browser({"--quit-after-load", "--print-page", server.GetUrl("/")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "page " + server.GetUrl("/") + " \"Two panes\"\n" + "  page " +
                           server.GetUrl("/top.htm") + " \"Top\"\n" +
                           "    First line\n"
                           "    Second line\n"
                           "  page " +
                           server.GetUrl("/bottom.htm") + " \"\"\n" + "    Bottom pane\n");
}

TEST_F(BrowserAppTest, AFieldIsFilledAndAButtonOrALinkClickedAsAPersonWould) {
    test_support::HttpTestServerC server;
    ASSERT_TRUE(server.Start());
    server.SetResponse("/", test_support::HttpTestResponseC::Ok(
                                "<html><body><form action=\"/result.htm\">"
                                "<input type=\"text\" name=\"q\">"
                                "<input type=\"submit\" id=\"go\" value=\"Go\"></form>"
                                "<a href=\"/next.htm\">Next page</a></body></html>"));
    server.SetResponse("/result.htm?q=shells+and+stones",
                       test_support::HttpTestResponseC::Ok("<html><body>Found</body></html>"));
    server.SetResponse("/next.htm",
                       test_support::HttpTestResponseC::Ok("<html><body>Next</body></html>"));
    const RunC search = Browser({"--quit-after-load", "--fill", "q=shells and stones", "--click",
                                 "go", "--print-page", server.GetUrl("/")});
    ASSERT_EQ(search.code, 0) << search.err;
    EXPECT_EQ(search.out,
              "page " + server.GetUrl("/result.htm?q=shells+and+stones") + " \"\"\n  Found\n");
    const RunC link =
        Browser({"--quit-after-load", "--click", "Next page", "--print-page", server.GetUrl("/")});
    ASSERT_EQ(link.code, 0) << link.err;
    EXPECT_EQ(link.out, "page " + server.GetUrl("/next.htm") + " \"\"\n  Next\n");

    const RunC missing =
        Browser({"--quit-after-load", "--fill", "nothing=x", "--print-page", server.GetUrl("/")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "browser: the page has no field \"nothing\"\n");
}

TEST_F(BrowserAppTest, ARegisteredBandShowsItsWindowInTheRebar) {
    SetString(platform::HKEY_CLASSES_ROOT, std::string("CLSID\\") + kTestBand + "\\InprocServer32",
              "", FM_TEST_BAND);
    SetString(platform::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer\\Toolbar",
              kTestBand, "Test");
    const RunC run = Browser({"--print-window", "--quit-after-load", Fixture("plain.htm")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const size_t rebar = FindLine(run.out, "    ReBarWindow32");
    ASSERT_NE(rebar, std::string::npos) << run.out;
    const size_t band = FindLine(run.out, "      Static", rebar);
    ASSERT_NE(band, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"Test band\"", band), std::string::npos) << run.out;
    EXPECT_LT(band, FindLine(run.out, "  Internet Explorer_Server")) << run.out;
    EXPECT_EQ(test_support::ReadFile(scratch_.File("band.log")),
              "SetSite in WorkerW of IEFrame\nShowDW shown\nCloseDW\nSetSite none\n");
}

TEST_F(BrowserAppTest, TheHostLibraryRegisteredWithRegsvrIsLoadedAndSited) {
    ASSERT_EQ(Regsvr(FM_HOSTREL), 0);
    const RunC run = Browser({"--print-window", "--quit-after-load", Fixture("plain.htm")});
    ASSERT_EQ(run.code, 0) << run.err;
    // A band that cannot be made or refuses its site is reported with its class id.
    EXPECT_EQ(run.err.find(kHostBand), std::string::npos) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(FindLine(run.out, "    ReBarWindow32"), std::string::npos) << run.out;
}

TEST_F(BrowserAppTest, TheHostLoadsThePluginsBesideItForTheWindowAndUnloadsThemAtQuit) {
    // The host library and a plug-in in a folder of their own, the host registered from there.
    const std::string host = CopyHostLibrary(scratch_.File("host"));
    std::filesystem::copy_file(FM_TEST_PLUGIN, scratch_.File("host/test_plugin.so"));
    const test_support::ScopedEnvC pluginLog("FM_TEST_PLUGIN_LOG", scratch_.File("plugin.log"));
    ASSERT_EQ(Regsvr(host), 0);

    const RunC run = Browser({"--print-window", "--quit-after-load", Fixture("plain.htm")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const size_t rebar = FindLine(run.out, "    ReBarWindow32");
    ASSERT_NE(rebar, std::string::npos) << run.out;
    // The band's toolbar sits in the rebar, above the page.
    const size_t toolbar = run.out.find("ToolbarWindow32", rebar);
    ASSERT_NE(toolbar, std::string::npos) << run.out;
    EXPECT_LT(toolbar, FindLine(run.out, "  Internet Explorer_Server")) << run.out;
    EXPECT_NE(run.out.find("child=ToolbarWindow32", rebar), std::string::npos) << run.out;
    // Made for the window, told that the toolbar is built, then told to quit and deleted.
    EXPECT_EQ(test_support::ReadFile(scratch_.File("plugin.log")),
              "create\ncreated\nquit\ndelete\n");
    // The first navigation of the user's first run showed the band through the browser, which
    // remembers it for the class.
    EXPECT_EQ(BandShownSetting(kHostBand), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST_F(BrowserAppTest, ShowBrowserBarShowsTheToolbarForLaterWindowsAndEnds) {
    ASSERT_EQ(Regsvr(CopyHostLibrary(scratch_.File("shown"))), 0);
    // Without an address: an empty page, the bar shown, and the program ends by itself.
    const RunC run = Browser({"--show-browser-bar", kHostBand});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(BandShownSetting(kHostBand), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(Browser({"--show-browser-bar", "not a class id"}).code, 1);
}

TEST_F(BrowserMainJobTest, TheToolbarPrintTellsTheCommandOfEveryButtonAndMenuEntry) {
    const RunC run = Browser({"--quit-after-load", "--print-toolbar", server_.GetUrl("/")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(FindLine(run.out, "ToolbarWindow32"), std::string::npos) << run.out;
    const std::regex button("\n +command [0-9]+ Download\\.NextGallery\n");
    const std::regex entry("\n +command [0-9]+ Download\\.About in menu [0-9]+\n");
    EXPECT_TRUE(std::regex_search(run.out, button)) << run.out;
    EXPECT_TRUE(std::regex_search(run.out, entry)) << run.out;
}

TEST_F(BrowserMainJobTest, ACommandPressedByItsIdRunsAsAClickOnItsButton) {
    // The Download Manager's button opens its window, printed at the end.
    const RunC run = Browser({"--quit-after-load", "--print-manager", server_.GetUrl("/")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("\"Download Manager\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("SysTabControl32"), std::string::npos) << run.out;

    // A menu entry is chosen from its menu; the dialog it opens is answered by its caption.
    const struct {
        std::vector<std::string> arguments;
        int code;
        const char* error;
    } cases[] = {
        {{"--press", "ToolBand.ToolbarLayout", "--answer", "Customize=Cancel"}, 0, ""},
        {{"--press", "ToolBand.ToolbarLayout", "--answer", "Customize=Bogus"},
         1,
         "browser: the dialog \"Customize\" has no button \"Bogus\" to press\n"},
        {{"--press", "Download.NextFile"},
         1,
         "browser: Download.NextFile cannot be pressed: its button is disabled\n"},
        {{"--press", "Download.Nothing"},
         1,
         "browser: no toolbar shows the command Download.Nothing\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.arguments[1]);
        std::vector<std::string> arguments = test.arguments;
        arguments.insert(arguments.begin(), "--quit-after-load");
        arguments.push_back(server_.GetUrl("/"));
        const RunC pressed = Browser(arguments);
        EXPECT_EQ(pressed.code, test.code);
        EXPECT_EQ(pressed.err, test.error);
    }
}

TEST_F(BrowserMainJobTest, TheMainJobDownloadsTheSiteIntoAGalleryAndTellsWhereItIs) {
    const RunC run = Browser({server_.GetUrl("/")});
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_EQ(run.err, "");
    // Piped: plain lines, the last of them the final figures.
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << run.out;
    const std::regex last("(^|\n)12 files, 0 links waiting, [0-9.]+ MB[^\n]*\ngallery: ");
    EXPECT_TRUE(std::regex_search(run.out, last)) << run.out;
    const std::string folder = Field(run.out, "gallery");
    const std::string description = Field(run.out, "description file");
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << run.out;
    ASSERT_TRUE(std::filesystem::is_regular_file(description)) << run.out;
    EXPECT_EQ(std::filesystem::path(description).parent_path(), std::filesystem::path(folder));
    const std::vector<std::string> stored = StoredPictures(folder);
    ASSERT_EQ(stored.size(), 12u) << run.out;
    const std::string text = test_support::ReadFile(description);
    for (const std::string& name : stored) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
        // Stored whole, byte for byte.
        EXPECT_EQ(test_support::ReadFile(folder + "/" + name), site_.at("/pictures/" + name));
    }
}

TEST_F(BrowserMainJobTest, APresetNamedOnTheCommandLineIsChosenInTheSettingsDialog) {
    const RunC run = Browser({"--preset", "No Leaves", server_.GetUrl("/")});
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_EQ(
        StoredPictures(Field(run.out, "gallery")),
        (std::vector<std::string>{"shells-1.bmp", "shells-2.bmp", "shells-3.bmp", "shells-4.bmp",
                                  "stones-1.bmp", "stones-2.bmp", "stones-3.bmp", "stones-4.bmp"}))
        << run.out;
}

TEST_F(BrowserMainJobTest, ADownloadThatDoesNotStartEndsWithOne) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"--answer", "Download Settings=Cancel"}, "browser: no download started\n"},
        {{"--preset", "Far"}, "browser: the dialog \"Download Settings\" offers no \"Far\"\n"},
    };
    for (const auto& test : cases) {
        std::vector<std::string> arguments = test.arguments;
        arguments.push_back(server_.GetUrl("/"));
        const RunC run = Browser(arguments);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.err, test.error);
        EXPECT_EQ(Field(run.out, "gallery"), "");
    }
}

// A new user's pictures folder is made by the first download, not by a page that does not load
// (refused, not found, no such host), which starts none. A download that stores nothing makes
// it with its gallery, which keeps the download's record.
TEST_F(BrowserMainJobTest, APageThatDoesNotLoadMakesNoPicturesFolder) {
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    const std::filesystem::path pictures = std::filesystem::path(home) / "Pictures";
    ASSERT_FALSE(std::filesystem::exists(pictures));
    const test_support::RefusedPortC closed;
    ASSERT_NE(closed.Port(), 0);
    const std::string closedUrl = closed.GetUrl("/");
    server_.SetResponse("/missing.htm", test_support::HttpTestResponseC::Status(404));
    for (const std::string& address :
         {closedUrl, server_.GetUrl("/missing.htm"), std::string("http://no-such-host.invalid/")}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(Browser({address}).code, 1);
        EXPECT_FALSE(std::filesystem::exists(pictures));
    }
    server_.SetResponse("/bare.htm",
                        test_support::HttpTestResponseC::Ok("<html><body>Nothing</body></html>"));
    EXPECT_EQ(Browser({server_.GetUrl("/bare.htm")}).code, 1);
    EXPECT_NE(test_support::ReadFile((pictures / "bare" / "bare.xml").string())
                  .find("startpage=\"" + server_.GetUrl("/bare.htm") + "\""),
              std::string::npos);

    const RunC run = Browser({server_.GetUrl("/")});
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_EQ(std::filesystem::path(Field(run.out, "gallery")).parent_path(), pictures);
    EXPECT_EQ(StoredPictures(Field(run.out, "gallery")).size(), 12u);
}

TEST_F(BrowserMainJobTest, TheGalleryViewStepsThroughTheNewGalleryAndPrintsIt) {
    ASSERT_EQ(Browser({server_.GetUrl("/")}).code, 0);
    // The first gallery's first file from the toolbar, then the keyboard: two files on, one
    // back; the view page shows the second file.
    const RunC run =
        Browser({"--quit-after-load", "--press", "Download.NextGallery", "--key", "Right", "--key",
                 "Right", "--key", "Left", "--print-page", "--print-toolbar", server_.GetUrl("/")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::regex view("\npage file://[^\n]*/view\\.htm \"leaves-2\\.bmp\"\n");
    EXPECT_TRUE(std::regex_search(run.out, view)) << run.out;
    // The message window tells the file's place in the gallery.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\n +Edit id=[0-9]+ \"2/12\" "))) << run.out;

    // Ctrl+Right: the next gallery, of which there is none; the file stays.
    const RunC next = Browser({"--quit-after-load", "--press", "Download.NextGallery", "--key",
                               "Ctrl+Right", "--print-page", server_.GetUrl("/")});
    ASSERT_EQ(next.code, 0) << next.err;
    EXPECT_NE(next.out.find("/view.htm \"leaves-1.bmp\"\n"), std::string::npos) << next.out;
}

// A download that stores nothing says why, and keeps its gallery with the download's record, so
// that the download can be repeated.
TEST_F(BrowserMainJobTest, ADownloadThatStoresNoFileSaysWhyAndKeepsItsGalleryWithTheRecord) {
    const RunC first = Browser({server_.GetUrl("/")});
    ASSERT_EQ(first.code, 0) << first.err;
    const std::filesystem::path root =
        std::filesystem::path(Field(first.out, "gallery")).parent_path();
    const auto galleries = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            if (entry.is_directory()) {
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    };
    std::set<std::string> before = galleries();
    // The gallery of the page at `path`, kept with no picture and the download's record.
    const auto expectKept = [&](const std::string& name, const std::string& path) {
        const std::filesystem::path folder = root / name;
        EXPECT_EQ(StoredPictures(folder.string()), std::vector<std::string>{}) << name;
        EXPECT_NE(test_support::ReadFile((folder / (name + ".xml")).string())
                      .find("startpage=\"" + server_.GetUrl(path) + "\""),
                  std::string::npos)
            << name;
        before.insert(name);
    };

    // A picture whose server cuts the connection before its end.
    server_.SetResponse("/broken.htm",
                        test_support::HttpTestResponseC::Ok(
                            "<html><body><a href=\"/pictures/cut.bmp\">Cut</a></body></html>"));
    server_.SetResponse("/pictures/cut.bmp", CutOffPicture(site_.at("/pictures/leaves-1.bmp")));
    const RunC run = Browser({server_.GetUrl("/broken.htm")});
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_TRUE(std::regex_match(
        run.err, std::regex("browser: the download stored no file: [0-9]+ links? followed, 0 "
                            "kept: 1 failed \\(1 cut off before the end\\)\nbrowser: to keep "
                            "them, "
                            "see the Download Manager "
                            "\\(--print-manager\\) for the files that failed\n")))
        << run.err;
    EXPECT_EQ(Field(run.out, "gallery"), "") << run.out;
    expectKept("broken", "/broken.htm");

    // Pictures that the options refuse are counted by why, with what to change.
    server_.SetResponse("/tiny.htm",
                        test_support::HttpTestResponseC::Ok(
                            "<html><body><a href=\"/tiny.bmp\">Tiny</a></body></html>"));
    server_.SetResponse("/tiny.bmp",
                        test_support::HttpTestResponseC::Ok(
                            site_.at("/pictures/leaves-1.bmp").substr(0, 5000), "image/bmp"));
    const RunC refused = Browser({server_.GetUrl("/tiny.htm")});
    EXPECT_EQ(refused.code, 1) << refused.out;
    EXPECT_NE(refused.err.find(" followed, 0 kept: 1 smaller than the minimum picture size (10 KB, "
                               "150 x 300)\n"
                               "browser: to keep them, lower the minimum picture size"),
              std::string::npos)
        << refused.err;
    expectKept("tiny", "/tiny.htm");

    // A page without links.
    server_.SetResponse("/bare.htm",
                        test_support::HttpTestResponseC::Ok("<html><body>Nothing</body></html>"));
    const RunC bare = Browser({server_.GetUrl("/bare.htm")});
    EXPECT_EQ(bare.code, 1);
    EXPECT_EQ(bare.err, "browser: the download stored no file: the page has no links to follow\n");
    expectKept("bare", "/bare.htm");
    // No run made another gallery.
    EXPECT_EQ(galleries(), before);
}

TEST_F(BrowserMainJobTest, FilesThatFailedAreToldByWhyTheyFailed) {
    // One picture stored; one that the server does not have; one whose server cuts the
    // connection before its end; one whose server closes the connection before any byte.
    server_.SetResponse("/mixed.htm", test_support::HttpTestResponseC::Ok(
                                          "<html><body><a href=\"/pictures/shells-1.bmp\">1</a>"
                                          "<a href=\"/pictures/gone.bmp\">2</a>"
                                          "<a href=\"/pictures/cut.bmp\">3</a>"
                                          "<a href=\"/pictures/reset.bmp\">4</a></body></html>"));
    server_.SetResponse("/pictures/cut.bmp", CutOffPicture(site_.at("/pictures/leaves-1.bmp")));
    test_support::HttpTestResponseC reset =
        test_support::HttpTestResponseC::Ok(site_.at("/pictures/leaves-2.bmp"), "image/bmp");
    reset.fault = test_support::HttpTestResponseC::Fault::kResetAtOnce;
    server_.SetResponse("/pictures/reset.bmp", reset);
    const RunC run = Browser({"--print-manager", server_.GetUrl("/mixed.htm")});
    EXPECT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_EQ(run.err,
              "browser: 3 files failed: 1 HTTP 404 Not Found, 1 as the server closed the "
              "connection, 1 cut off before the end\n");
    EXPECT_TRUE(std::regex_search(run.out, std::regex("(^|\n)1 file, [^\n]*, 3 failed\ngallery: ")))
        << run.out;
    EXPECT_EQ(StoredPictures(Field(run.out, "gallery")), std::vector<std::string>{"shells-1.bmp"});
    // The Download Manager names each failed file with why, and shows no value of the
    // program's memory.
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex("\n +row [0-9]+ [^\n]*: \"gone\\.bmp\" [^\n]*\"Failed \\(HTTP 404 Not "
                            "Found\\)\"")))
        << run.out;
    EXPECT_TRUE(std::regex_search(
        run.out, std::regex("\n +row [0-9]+ [^\n]*: \"cut\\.bmp\" [^\n]*\"Failed \\(cut off "
                            "before the end\\)\"")))
        << run.out;
    EXPECT_EQ(run.out.find("data="), std::string::npos) << run.out;
}

TEST_F(BrowserMainJobTest, APageThatClosesItsWindowIsRefusedUntilTheDownloadHasEnded) {
    // The page asks to close its window as it loads and again and again while its pictures
    // come slowly.
    server_.SetResponse(
        "/closing.htm",
        test_support::HttpTestResponseC::Ok(
            "<html><head><script>function shut() { window.close(); setTimeout(shut, 20); }"
            "onload = shut;</script></head><body><a href=\"/pictures/shells-1.bmp\">1</a>"
            "<a href=\"/pictures/shells-2.bmp\">2</a></body></html>"));
    for (const char* name : {"shells-1.bmp", "shells-2.bmp"}) {
        const std::string& body = site_.at(std::string("/pictures/") + name);
        test_support::HttpTestResponseC slow =
            test_support::HttpTestResponseC::Ok(body, "image/bmp");
        slow.fault = test_support::HttpTestResponseC::Fault::kSlowBody;
        slow.pieceBytes = body.size() / 4 + 1;
        slow.pauseMs = 300;
        server_.SetResponse(std::string("/pictures/") + name, slow);
    }
    // The window is printed after the download: the program, not the page, closes it.
    const RunC run = Browser({"--print-page", server_.GetUrl("/closing.htm")});
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_EQ(run.err,
              "browser: the page asked to close its window; it stays open until the download "
              "ends\n");
    EXPECT_EQ(StoredPictures(Field(run.out, "gallery")),
              (std::vector<std::string>{"shells-1.bmp", "shells-2.bmp"}))
        << run.out;
    EXPECT_NE(FindLine(run.out, "page "), std::string::npos) << run.out;

    // A page only opened closes its window as the person agrees, and the program ends.
    const RunC opened = Browser({"--open", server_.GetUrl("/closing.htm")});
    EXPECT_EQ(opened.code, 0) << opened.err;
    EXPECT_EQ(opened.err, "");
}

TEST_F(BrowserMainJobTest, LinksThatAFullLinkBufferDroppedAreToldWithTheSettingThatRaisesIt) {
    SetString(platform::HKEY_CURRENT_USER,
              "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer", "BufferSize", "3");
    const RunC run = Browser({server_.GetUrl("/")});
    EXPECT_TRUE(std::regex_search(
        run.err, std::regex("(^|\n)browser: [0-9]+ links? w(as|ere) dropped: the link buffer "
                            "holds 3 links; raise \"Buffer size\" in the Download Manager's "
                            "settings \\(the BufferSize setting, up to 16383\\)\n")))
        << run.err;
}

TEST_F(BrowserMainJobTest, ASecondRunThatFindsEverythingStoredIsNothingNew) {
    ASSERT_EQ(Browser({server_.GetUrl("/")}).code, 0);
    const RunC again = Browser({server_.GetUrl("/")});
    EXPECT_EQ(again.code, 0) << again.err << again.out;
    EXPECT_EQ(again.err, "");
    // Each picture counts once, however many links lead to it.
    EXPECT_TRUE(again.out.ends_with("\nnothing new: 12 files already in the gallery\n"))
        << again.out;
    // The gallery holds the twelve pictures once.
    EXPECT_EQ(StoredPictures(Field(again.out, "gallery")).size(), 12u);
}

TEST_F(BrowserMainJobTest, AStartPageReachedThroughARedirectIsCrawledFromWhereItLeads) {
    // A folder's address without its "/": the links of the page are relative to the folder.
    server_.SetResponse("/album", test_support::HttpTestResponseC::Redirect(301, "/album/"));
    server_.SetResponse("/album/", test_support::HttpTestResponseC::Ok(
                                       "<html><body><a href=\"pics/a.bmp\">a</a></body></html>"));
    server_.SetResponse("/album/pics/a.bmp", test_support::HttpTestResponseC::Ok(
                                                 site_.at("/pictures/leaves-1.bmp"), "image/bmp"));
    const RunC run = Browser({server_.GetUrl("/album")});
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    const std::string folder = Field(run.out, "gallery");
    EXPECT_EQ(StoredPictures(folder), std::vector<std::string>{"a.bmp"});
    // The download is recorded as started from the page's final address.
    EXPECT_NE(test_support::ReadFile(Field(run.out, "description file"))
                  .find("startpage=\"" + server_.GetUrl("/album/") + "\""),
              std::string::npos);
}

TEST_F(BrowserMainJobTest, ASignalStopsTheDownloadAsTheStopCommandDoesAndLosesNoEntry) {
    // Pictures that come slowly, so that the signal comes while the download runs.
    for (const auto& [path, body] : site_) {
        if (path.rfind("/pictures/", 0) == 0) {
            test_support::HttpTestResponseC slow =
                test_support::HttpTestResponseC::Ok(body, "image/bmp");
            slow.fault = test_support::HttpTestResponseC::Fault::kSlowBody;
            slow.pieceBytes = body.size() / 4 + 1;
            slow.pauseMs = 150;
            server_.SetResponse(path, slow);
        }
    }
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const pid_t pid = StartBrowser({server_.GetUrl("/")});
        ASSERT_GT(pid, 0);
        const std::regex stored("(^|\n)[1-9][0-9]* files?, ");
        const auto start = std::chrono::steady_clock::now();
        while (!std::regex_search(ReadBrowserOutput(), stored) &&
               std::chrono::steady_clock::now() - start <
                   std::chrono::milliseconds(test_support::kWaitLimitMs)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(kill(pid, signal), 0);
        const RunC run = FinishBrowser(pid);
        EXPECT_EQ(run.code, 128 + signal) << run.err << run.out;
        EXPECT_TRUE(std::regex_search(
            run.out, std::regex("\n[0-9]+ files?, [^\n]*\ngallery: [^\n]*\ndescription file: "
                                "[^\n]*\nstopped\n$")))
            << run.out;
        // Every picture stored is in the description file: none waits in a journal.
        const std::string description = test_support::ReadFile(Field(run.out, "description file"));
        const std::vector<std::string> pictures = StoredPictures(Field(run.out, "gallery"));
        EXPECT_FALSE(pictures.empty());
        for (const std::string& name : pictures) {
            EXPECT_NE(description.find(name), std::string::npos) << name;
        }
    }
}

TEST_F(BrowserMainJobTest, AStopThatWaitsForAServerSaysSoAtOnceAndEndsItsRequest) {
    // The picture's server sends its head and then nothing; its request would wait an hour.
    SetString(platform::HKEY_CURRENT_USER,
              "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer", "ReceiveTimeout",
              "3600");
    test_support::HttpTestResponseC hanging =
        test_support::HttpTestResponseC::Ok(site_.at("/pictures/shells-1.bmp"), "image/bmp");
    hanging.fault = test_support::HttpTestResponseC::Fault::kStalledBody;
    server_.SetResponse("/pictures/hanging.bmp", hanging);
    server_.SetResponse("/hanging.htm", test_support::HttpTestResponseC::Ok(
                                            "<html><body><a href=\"/pictures/hanging.bmp\">1</a>"
                                            "</body></html>"));
    const pid_t pid = StartBrowser({server_.GetUrl("/hanging.htm")});
    ASSERT_GT(pid, 0);
    // The picture is asked for, and the program follows the download (its progress shows).
    ASSERT_TRUE(test_support::WaitUntil([&] {
        bool asked = false;
        for (const test_support::HttpTestRequestC& request : server_.GetRequests()) {
            asked = asked || request.path == "/pictures/hanging.bmp";
        }
        return asked && ReadBrowserOutput().find(" links waiting") != std::string::npos;
    }));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    const RunC run = FinishBrowser(pid);
    server_.ReleaseStalled();
    EXPECT_EQ(run.code, 128 + SIGINT) << run.err << run.out;
    EXPECT_EQ(run.err,
              "stopping: waiting up to 10 s for 1 connection; press Ctrl-C again to end at once\n");
    EXPECT_TRUE(run.out.ends_with("\nstopped\n")) << run.out;
}

TEST_F(BrowserMainJobTest, AStartPageThatMovesOnByItsRefreshSaysWhereToStartInstead) {
    // The refresh comes long after the download has read the page.
    server_.SetResponse("/moving.htm",
                        test_support::HttpTestResponseC::Ok(
                            "<html><head><meta http-equiv=\"refresh\" content=\"600; "
                            "url=/index.htm\"></head><body>Moving on</body></html>"));
    const RunC run = Browser({server_.GetUrl("/moving.htm")});
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_EQ(run.err,
              "browser: the download stored no file: the page has no links to follow, and a "
              "download does not follow the page's refresh to " +
                  server_.GetUrl("/index.htm") + "\nbrowser: to follow it, start the download at " +
                  server_.GetUrl("/index.htm") + "\n");
}

TEST_F(BrowserMainJobTest, FilesThatTheDiskCannotTakeEndTheRunWithOneAndTheReason) {
    // The process may write no file past 1 MB, as a disk that is full: the large picture cannot
    // be kept, the site's picture (230 KB) is stored. The large one is a bitmap by its bytes
    // too, so that no part of it is taken for a page, however it arrives.
    const std::string large =
        site_.at("/pictures/leaves-1.bmp") + std::string(2 * 1024 * 1024, '\0');
    server_.SetResponse("/large.bmp", test_support::HttpTestResponseC::Ok(large, "image/bmp"));
    server_.SetResponse("/full.htm", test_support::HttpTestResponseC::Ok(
                                         "<html><body><a href=\"/pictures/shells-1.bmp\">Small</a>"
                                         "<a href=\"/large.bmp\">Large</a></body></html>"));
    RunC run;
    {
        const test_support::FileSizeLimitC limit(1024 * 1024);
        run = Browser({server_.GetUrl("/full.htm")});
    }
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_EQ(run.err,
              "browser: 1 file could not be stored: the file is larger than the file system "
              "allows\n");
    // The progress line counts it as failed, not as stored.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("(^|\n)1 file, [^\n]*, 1 failed\ngallery: ")))
        << run.out;
    EXPECT_EQ(StoredPictures(Field(run.out, "gallery")), std::vector<std::string>{"shells-1.bmp"});
}

// ---- Description files opened in the browser ----
// The maker's site on loopback in place of the web (tests/support/maker_site.h): the style sheet
// of a description file leads the browser to the maker's page, which the toolbar takes over.

// A recorded download of `startPage` into the gallery "Shells", as a description file holds it.
std::string RecordedDownload(const std::string& startPage) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
           "<?xml-stylesheet href=\"http://www.tervik.com/missingtoolbar.xsl\" "
           "type=\"text/xsl\"?>\r\n"
           "<gallery xmlns=\"http://www.tervik.com/fetchmere/gdf\" name=\"Shells\" "
           "type=\"download\">\r\n"
           "<download startpage=\"" +
           startPage +
           "\">\r\n<options>\r\n<sameserver>yes</sameserver>\r\n<depth>5</depth>\r\n"
           "<filetypes>bmp</filetypes>\r\n<required>shells</required>\r\n</options>\r\n"
           "</download>\r\n</gallery>\r\n";
}

TEST_F(BrowserMainJobTest, ADescriptionFileOpenedInTheBrowserStartsItsRecordedDownloadAgain) {
    test_support::MakerSiteC maker;
    ASSERT_TRUE(maker.Start());
    const std::string description =
        scratch_.Write("shared/shells.xml", RecordedDownload(server_.GetUrl("/shells.htm")));

    // The download goes into the description's gallery, not one the user chooses first.
    SetString(platform::HKEY_CURRENT_USER,
              "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer", "SelectGallery", "0");

    const RunC run = Browser({"--wait-for-download", description});
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    EXPECT_EQ(run.err, "");
    // The recorded gallery and options: only the addresses that name the album.
    const std::string folder = Field(run.out, "gallery");
    EXPECT_EQ(std::filesystem::path(folder).filename(), "Shells") << run.out;
    EXPECT_EQ(StoredPictures(folder), (std::vector<std::string>{"shells-1.bmp", "shells-2.bmp",
                                                                "shells-3.bmp", "shells-4.bmp"}))
        << run.out;
    // The browser asked the maker's site for the style sheet by the site's name.
    const std::vector<test_support::HttpTestRequestC> requests = maker.GetServer().GetRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].path, "/missingtoolbar.xsl");
    EXPECT_EQ(requests[0].FindHeader("Host"), "www.tervik.com");
}

}  // namespace
