#include "platform/browser/html_dialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/messages.h"
#include "platform/base/module.h"
#include "platform/ui/ui_agent.h"
#include "platform/ui/window.h"
#include "tests/support/scratch_dir.h"

namespace platform {
namespace {

// Registers a window class with the default window procedure and creates one owner window for each
// test; the destructor destroys it.
class HtmlDialogTest : public ::testing::Test {
protected:
    HtmlDialogTest() {
        RegisterWindowClass("HtmlDialogOwner", DefWindowProc);
        WindowParamsC params;
        params.className = "HtmlDialogOwner";
        owner = CreateWindow(params);
    }
    ~HtmlDialogTest() override { DestroyWindow(owner); }

    std::string Page(const std::string& name, const std::string& script) {
        const std::string path = scratch.File(name);
        std::ofstream(path) << "<html><head><script>" << script
                            << "</script></head><body><p>dialog</p></body></html>";
        return "file://" + path;
    }

    test_support::ScratchDirC scratch;
    WindowHandle owner = nullptr;
};

TEST_F(HtmlDialogTest, ThePageReadsItsArgumentsAndEndsTheDialogWithItsResult) {
    const std::string page =
        Page("close.htm",
             "window.onload = function () {"
             "  window.returnValue = window.dialogArguments + '!'; window.close(); };");
    VariantC result;
    ASSERT_EQ(ShowHtmlDialog(owner, page, VariantC::String("hi"),
                             "dialogHeight:200px;dialogWidth:340px;status=no", &result),
              S_OK);
    std::string text;
    ASSERT_TRUE(result.GetString(&text));
    EXPECT_EQ(text, "hi!");
    // The owner is disabled while the dialog is modal, as the next test records, so this checks
    // that it is enabled again once the call returns.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(HtmlDialogTest, APersonClosingItEndsItWithWhatThePageSet) {
    struct ClosingAgentC final : UiAgentI {
        bool ownerDisabled = false;
        WindowHandle owner = nullptr;
        // Called as the dialog goes modal. It records whether the owner is disabled at that
        // moment, then posts WM_CLOSE so the dialog ends as if a person had closed it.
        void OnModalDialog(WindowHandle dialog) override {
            ownerDisabled = !IsWindowEnabled(owner);
            PostMessage(dialog, WM_CLOSE, 0, 0);
        }
        int OnMessageBox(WindowHandle, const std::string&, const std::string&, uint32_t) override {
            return 0;
        }
        uint32_t OnPopupMenu(MenuHandle, WindowHandle) override { return 0; }
    } agent;
    agent.owner = owner;
    SetUiAgent(&agent);
    // The script sets the return value at load but never closes the window, so only the posted
    // WM_CLOSE ends the dialog.
    const std::string page = Page("stay.htm", "window.returnValue = 'kept';");
    VariantC result;
    EXPECT_EQ(ShowHtmlDialog(owner, page, VariantC(), "", &result), S_OK);
    // The agent lives on this stack, so it is unset before the test leaves its scope.
    SetUiAgent(nullptr);
    EXPECT_TRUE(agent.ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    std::string text;
    ASSERT_TRUE(result.GetString(&text));
    EXPECT_EQ(text, "kept");
}

TEST_F(HtmlDialogTest, IsFoundUnderItsSystemLibrarysName) {
    // An empty page address is refused with E_INVALIDARG.
    EXPECT_EQ(ShowHtmlDialog(owner, "", VariantC(), "", nullptr), E_INVALIDARG);
    ModuleHandle library = LoadLibrary("mshtml.dll");
    ASSERT_NE(library, nullptr);
    using ShowFn = HRESULT (*)(WindowHandle, const char*, const VariantC*, const char*, VariantC*);
    auto show = reinterpret_cast<ShowFn>(GetProcAddress(library, "ShowHTMLDialog"));
    ASSERT_NE(show, nullptr);
    const std::string page = Page("quick.htm", "window.returnValue = 3; window.close();");
    VariantC result;
    // A null arguments pointer is accepted, and the page's numeric returnValue still ends the
    // dialog with S_OK.
    EXPECT_EQ(show(owner, page.c_str(), nullptr, "", &result), S_OK);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(LoadLibrary("nosuch.dll"), nullptr);
}

}  // namespace
}  // namespace platform
