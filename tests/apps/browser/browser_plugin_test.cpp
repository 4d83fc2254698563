// The plug-in library as a person meets it: the host library registered with regsvr from a
// folder that holds the plug-in too, a browser window made as the browser program makes its
// windows (on a thread of its own, with the registered toolbars loaded before it navigates), a
// loopback page, the plug-in's commands on the toolbar in the shipped layout, and its options
// page opened from the toolbar's menu, edited through its form and saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/event.h"
#include "platform/base/message.h"
#include "platform/base/messages.h"
#include "platform/base/wait.h"
#include "platform/browser/browser_bands.h"
#include "platform/browser/browser_document.h"
#include "platform/browser/browser_window_list.h"
#include "platform/browser/http_page_loader.h"
#include "platform/browser/web_browser.h"
#include "platform/html/html_document.h"
#include "platform/registry/registry.h"
#include "platform/registry/scoped_key.h"
#include "platform/shell/process.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/focus.h"
#include "platform/ui/menu.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/ui_agent.h"
#include "platform/ui/user_input.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "platform/ui/window_messages.h"
#include "platform/ui/window_print.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/http_test_server.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/wait_until.h"

namespace {

using platform::WindowHandle;

constexpr char kProductKey[] = "Software\\Tervik\\Fetchmere for Microsoft Internet Explorer";
// A bound on each wait for the window's thread: a hang guard, not a timing requirement.
constexpr uint32_t kPatienceMs = test_support::kWaitLimitMs;

// Chooses the menu entry with that text, and reports anything else that asks for a person.
class MenuEntryAgentC final : public platform::UiAgentI {
public:
    explicit MenuEntryAgentC(std::string entry) : entry_(std::move(entry)) {}

    void OnModalDialog(WindowHandle dialog) override {
        ADD_FAILURE() << "dialog " << platform::GetWindowText(dialog);
        platform::PostMessage(dialog, platform::WM_COMMAND, platform::IDCANCEL, 0);
    }
    int OnMessageBox(WindowHandle, const std::string& text, const std::string& caption,
                     uint32_t) override {
        ADD_FAILURE() << "message box " << caption << ": " << text;
        return platform::IDCANCEL;
    }
    uint32_t OnPopupMenu(platform::MenuHandle menu, WindowHandle) override {
        for (int32_t at = 0; at < platform::GetMenuItemCount(menu); ++at) {
            std::string text;
            if (platform::GetMenuString(menu, at, platform::MF_BYPOSITION, &text) &&
                text == entry_) {
                ++chosen;
                return platform::GetMenuItemID(menu, at);
            }
        }
        ADD_FAILURE() << "no entry " << entry_ << " in\n" << platform::PrintMenu(menu);
        return 0;
    }

    int chosen = 0;

private:
    const std::string entry_;
};

// What the window's thread shares with the test's thread.
struct WindowSideC {
    std::unique_ptr<platform::EventC> ready =
        platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
    std::unique_ptr<platform::EventC> loaded =
        platform::EventC::Create(platform::EventC::ResetMode::kAuto, false);
    std::vector<platform::BrowserBandsC::LoadResultC> bands;
    std::unique_ptr<browser_test::ThreadRunnerC> runner;
    platform::ComPtrC<browser_test::RecordingSinkC> sink;
    platform::WebBrowserC* browser = nullptr;  // on the window's thread only
};

class BrowserPluginTest : public ::testing::Test {
protected:
    BrowserPluginTest()
        : user_("FETCHMERE_USER_DIR", scratch_.File("user")),
          machine_("FETCHMERE_MACHINE_DIR", scratch_.File("machine")) {}

    ~BrowserPluginTest() override {
        platform::BrowserWindowListC::SetOpenedHandler({});
        platform::SetUiAgent(nullptr);
    }

    // Opens a browser window as the browser program does: the registered toolbars are loaded
    // on the window's thread before it navigates.
    WindowHandle OpenWindow() {
        platform::InstallHttpPageLoader();
        const std::shared_ptr<WindowSideC> side = side_;
        platform::BrowserWindowListC::SetOpenedHandler([side](platform::WebBrowserC& browser) {
            side->bands = platform::BrowserBandsC::Load(browser);
            side->browser = &browser;
            side->runner = std::make_unique<browser_test::ThreadRunnerC>();
            side->sink = platform::MakeComObject<browser_test::RecordingSinkC>();
            platform::EventC* loaded = side->loaded.get();
            side->sink->onEvent = [loaded](platform::DISPID id, platform::DispParamsC&) {
                if (id == platform::DISPID_DOWNLOADCOMPLETE) {
                    loaded->Set();
                }
            };
            EXPECT_TRUE(side->sink->Connect(&browser));
            side->ready->Set();
        });
        const WindowHandle frame = platform::BrowserWindowListC::Open({});
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(platform::WaitForObject(*side_->ready, kPatienceMs));
        return frame;
    }

    // On the window's thread.
    void OnWindow(const std::function<void()>& function) const { side_->runner->Run(function); }

    // The address of the window's page once a navigation has ended with a page whose address
    // satisfies `wanted`; empty when none did within the guard.
    std::string WaitForPage(const std::function<bool(const std::string&)>& wanted) const {
        for (;;) {
            std::string address;
            bool complete = false;
            OnWindow([&] {
                side_->browser->GetLocationURL(&address);
                complete = browser_test::IsComplete(side_->browser);
            });
            if (complete && wanted(address)) {
                return address;
            }
            if (!platform::WaitForObject(*side_->loaded, kPatienceMs)) {
                ADD_FAILURE() << "still at " << address;
                return {};
            }
        }
    }

    // The host library with the plug-in beside it, registered from there; a browser window
    // with its toolbar on a loopback page.
    void OpenPage(std::string* folder, std::string* page, WindowHandle* frame) {
        *folder = scratch_.File("host");
        std::filesystem::create_directory(*folder);
        const std::string host = *folder + "/libhostrel.so";
        std::filesystem::copy_file(FM_HOSTREL, host);
        std::filesystem::copy_file(FM_DOWNLOAD_PLUGIN, *folder + "/download.so");
        ASSERT_EQ(Regsvr(host), 0);
        ASSERT_TRUE(server_.Start());
        *page = server_.GetUrl("/page.html");
        server_.SetResponse("/page.html", test_support::HttpTestResponseC::Ok(
                                              "<html><body><a href='/a.jpg'>a</a></body></html>"));
        *frame = OpenWindow();
        ASSERT_NE(*frame, nullptr);
        ASSERT_EQ(side_->bands.size(), 1u);
        EXPECT_EQ(side_->bands[0].result, platform::S_OK);
        ASSERT_EQ(platform::BrowserWindowListC::Navigate(*frame, *page), platform::S_OK);
        const std::string wanted = *page;
        ASSERT_EQ(WaitForPage([&](const std::string& at) { return at == wanted; }), wanted);
    }

    static int Regsvr(const std::string& library) {
        int code = -1;
        EXPECT_TRUE(platform::RunProgram(FM_REGSVR, {library}, &code));
        return code;
    }

    static std::string StoredText(const std::string& name) {
        platform::ScopedKeyC key;
        if (platform::RegOpenKey(platform::HKEY_CURRENT_USER, kProductKey, key.Out()) !=
            platform::ERROR_SUCCESS) {
            return "(no key)";
        }
        uint32_t type = 0;
        std::vector<uint8_t> data;
        if (platform::RegQueryValue(key.Get(), name, &type, &data) != platform::ERROR_SUCCESS ||
            type != platform::REG_SZ) {
            return "(no text)";
        }
        return std::string(data.begin(), std::find(data.begin(), data.end(), 0));
    }

    test_support::ScratchDirC scratch_;
    test_support::ScopedEnvC user_;
    test_support::ScopedEnvC machine_;
    test_support::HttpTestServerC server_;
    std::shared_ptr<WindowSideC> side_ = std::make_shared<WindowSideC>();
};

// The toolbar window of the frame: the one "ToolbarWindow32" below it.
WindowHandle FindToolbar(WindowHandle window) {
    for (const WindowHandle child : platform::GetChildWindows(window)) {
        if (platform::GetClassName(child) == "ToolbarWindow32") {
            return child;
        }
        if (const WindowHandle found = FindToolbar(child)) {
            return found;
        }
    }
    return nullptr;
}

TEST_F(BrowserPluginTest, TheRealPluginsOptionsPageSavesTwoOptionsChangedInItsForm) {
    std::string folder;
    std::string page;
    WindowHandle frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPage(&folder, &page, &frame));

    // The toolbar of the shipped layout with the plug-in's commands bound: every button of
    // the layout, the Play button the plug-in adds, the gallery list and the message field.
    WindowHandle toolbar = nullptr;
    std::string print;
    OnWindow([&] {
        toolbar = FindToolbar(frame);
        print = platform::PrintWindowTree(toolbar);
    });
    ASSERT_NE(toolbar, nullptr);
    // The buttons of the layout in its order, each with its command's text; the logo menu
    // first; the gallery list and the message field as the windows in their places.
    std::vector<std::string> captions;
    for (size_t at = print.find(" (tip)\n"); at != std::string::npos;
         at = print.find(" (tip)\n", at + 1)) {
        const size_t open = print.rfind(" \"", at);
        captions.push_back(print.substr(open + 2, at - open - 3));
    }
    const std::vector<std::string> layout = {"Previous File",
                                             "Next File",
                                             "Delete File",
                                             "Previous Gallery",
                                             "Next Gallery",
                                             "Open Gallery Folder",
                                             "Delete Gallery",
                                             "Create Links",
                                             "Security Level",
                                             "Edit Gallery",
                                             "Search",
                                             "Save Description File",
                                             "Fit Picture to Window",
                                             "Show Information Pane",
                                             "Open Download Manager"};
    size_t found = 0;
    for (const std::string& caption : captions) {
        found += found < layout.size() && caption == layout[found] ? 1 : 0;
    }
    EXPECT_EQ(found, layout.size()) << print;
    // The first button is the logo menu: a whole drop-down without an image of its own.
    const size_t second = print.find('\n', print.find('\n') + 1);
    EXPECT_EQ(print.compare(second + 1, 28, "  0 id=1 image=-2 style=0xD0"), 0) << print;
    EXPECT_NE(print.find("\n  ComboBox id="), std::string::npos) << print;
    EXPECT_NE(print.find("    kind=drop-down-list"), std::string::npos) << print;
    EXPECT_NE(print.find("\n  Edit id="), std::string::npos) << print;

    // Options... of the toolbar's menu opens the plug-in's options page.
    MenuEntryAgentC agent("Options...");
    platform::SetUiAgent(&agent);
    OnWindow([&] {
        platform::RectC logo;
        ASSERT_TRUE(platform::SendMessage(toolbar, platform::TB_GETITEMRECT, 0,
                                          reinterpret_cast<intptr_t>(&logo)));
        platform::ClickWindow(toolbar, logo.left + 2, logo.top + 2);
    });
    const std::string options = WaitForPage([](const std::string& at) {
        return at.size() > 12 && at.compare(at.size() - 12, 12, "/options.htm") == 0;
    });
    ASSERT_NE(options, "");
    EXPECT_EQ(agent.chosen, 1);
    EXPECT_EQ(options.rfind("res://" + folder + "/download.so/", 0), 0u) << options;

    // Two options changed as a person would, then OK: the page goes back and they are saved.
    OnWindow([&] {
        platform::ComPtrC<platform::BrowserDocumentC> document;
        side_->browser->GetDocument(&document);
        ASSERT_TRUE(document);
        platform::HtmlDocumentC* html = document->GetHtmlDocument();
        platform::HtmlElementC* interval = html->FindElement("SlideInterval");
        platform::HtmlElementC* recycle = html->FindElement("Recycle");
        platform::HtmlElementC* ok = html->FindElement("OkButton");
        ASSERT_NE(interval, nullptr);
        ASSERT_NE(recycle, nullptr);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(document->ChangeValue(*interval, "4.5"));
        document->Click(*recycle);
        document->Click(*ok);
    });
    ASSERT_EQ(WaitForPage([&](const std::string& at) { return at == page; }), page);
    EXPECT_EQ(StoredText("SlideInterval"), "4.500000");
    EXPECT_EQ(StoredText("Recycle"), "1");

    ASSERT_EQ(platform::BrowserWindowListC::Quit(frame), platform::S_OK);
}

TEST_F(BrowserPluginTest, TabMovesTheFocusBetweenThePageAndTheToolbarsFirstField) {
    std::string folder;
    std::string page;
    WindowHandle frame = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPage(&folder, &page, &frame));
    WindowHandle view = nullptr;
    WindowHandle galleries = nullptr;
    OnWindow([&] {
        view = side_->browser->GetViewWindow();
        galleries = platform::FindWindowEx(FindToolbar(frame), nullptr, "ComboBox", nullptr);
    });
    ASSERT_NE(view, nullptr);
    ASSERT_NE(galleries, nullptr);
    // A Tab posted to the window's thread, then a mark that runs once its loop took the key.
    const auto tab = [&](WindowHandle to) {
        platform::PostMessage(to, platform::WM_KEYDOWN, platform::VK_TAB, 1);
        const std::unique_ptr<platform::EventC> done =
            platform::EventC::Create(platform::EventC::ResetMode::kManual, false);
        side_->runner->Post([&done] { done->Set(); });
        EXPECT_TRUE(platform::WaitForObject(*done, kPatienceMs));
        WindowHandle focus = nullptr;
        OnWindow([&] { focus = platform::GetFocus(); });
        return focus;
    };
    // The toolbar's first field that takes the focus is the gallery list; Tab there goes back.
    EXPECT_EQ(tab(view), galleries);
    EXPECT_EQ(tab(galleries), view);
    ASSERT_EQ(platform::BrowserWindowListC::Quit(frame), platform::S_OK);
}

}  // namespace
