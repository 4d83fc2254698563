// What the page script tests share: a browser on the test's thread, pages written into a
// scratch folder, the script log and the page dialogs recorded, the page clock sped up, and
// an object that stands for a system property that page script calls, and a registry of the
// test's own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/browser/page_dialog_answerer.h"
#include "platform/browser/web_browser.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace browser_test {

// Records the calls of its default member, as the system's objects receive page script calls.
class CalledObjectC final : public platform::ComObjectC<platform::DispatchI> {
public:
    platform::HRESULT GetIDsOfNames(const std::string&, platform::DISPID*) override {
        return platform::DISP_E_UNKNOWNNAME;
    }
    platform::HRESULT Invoke(platform::DISPID id, uint16_t flags, platform::DispParamsC* params,
                             platform::VariantC* result) override;

    std::vector<std::vector<platform::VariantC>> calls;
};

// Answers page dialogs as a person would, and notes them.
class RecordingAnswererC final : public platform::PageDialogAnswererI {
public:
    void Alert(platform::WindowHandle owner, const std::string& message) override;
    bool Confirm(platform::WindowHandle owner, const std::string& message) override;

    std::vector<std::string> alerts;
    std::vector<std::string> confirms;
    bool confirmAnswer = true;
};

class PageScriptTest : public ::testing::Test {
protected:
    static constexpr uint32_t kClockSpeed = 1000;

    void SetUp() override;
    void TearDown() override;

    // Writes a page into the scratch folder and gives its address.
    std::string Page(const std::string& name, const std::string& html);
    // Navigates and waits for the page to complete; gives its document.
    platform::ComPtrC<platform::BrowserDocumentC> Load(const std::string& address);
    platform::ComPtrC<platform::BrowserDocumentC> Shown();
    std::string Location();
    platform::HtmlElementC* Element(const std::string& id);
    std::string Text(const std::string& id);
    // Puts a script property on the shown page's window, as the system does.
    void PutProperty(const std::string& name, const platform::VariantC& value);
    // Whether a line of the script log contains the text.
    bool Logged(const std::string& text) const;

    test_support::ScratchDirC scratch;
    // The test's own registry, so that tests running at once do not share its keys.
    test_support::ScopedEnvC userDir{"FETCHMERE_USER_DIR", scratch.File("user")};
    platform::ComPtrC<platform::WebBrowserC> browser;
    platform::ComPtrC<RecordingSinkC> sink;
    platform::ComPtrC<CalledObjectC> called;
    RecordingAnswererC answerer;
    std::vector<std::string> log;
};

}  // namespace browser_test
