/*
 * Implements the shared fixture of the page script tests. SetUp points the page clock, the dialog
 * answerer and the script log at the fixture before it creates the browser and connects the
 * recording sink. TearDown quits the browser, pumps what is pending, and then restores each global
 * setting. Load navigates with Navigate2 and pumps until the browser reports completion, and the
 * other helpers read the shown document, its elements or the log.
 */
#include "tests/platform/browser/page_script_fixture.h"

#include "platform/browser/page_script.h"
#include "platform/browser/page_script_log.h"
#include "platform/browser/page_window.h"
#include "platform/html/html_element.h"

namespace browser_test {

using namespace platform;

// Accepts only a method call of the default member and refuses everything else. Each accepted call
// stores its arguments in order, or an empty list when no parameters were passed.
HRESULT CalledObjectC::Invoke(DISPID id, uint16_t flags, DispParamsC* params, VariantC*) {
    if (id != DISPID_VALUE || (flags & DISPATCH_METHOD) == 0) {
        return DISP_E_MEMBERNOTFOUND;
    }
    calls.push_back(params != nullptr ? params->args : std::vector<VariantC>());
    return S_OK;
}

void RecordingAnswererC::Alert(WindowHandle, const std::string& message) {
    alerts.push_back(message);
}

bool RecordingAnswererC::Confirm(WindowHandle, const std::string& message) {
    confirms.push_back(message);
    return confirmAnswer;
}

void PageScriptTest::SetUp() {
    SetPageClockSpeed(kClockSpeed);
    SetPageDialogAnswerer(&answerer);
    // The log lambda captures this, so TearDown clears it before the fixture is destroyed.
    SetPageScriptLog([this](const std::string& line) { log.push_back(line); });
    browser = WebBrowserC::Create();
    ASSERT_TRUE(browser);
    sink = MakeComObject<RecordingSinkC>();
    ASSERT_TRUE(sink->Connect(browser.Get()));
    called = MakeComObject<CalledObjectC>();
}

void PageScriptTest::TearDown() {
    // Quitting and pumping pending work come first, so that the browser finishes while the log,
    // the answerer and the clock still point at this fixture's settings.
    browser->Quit();
    PumpPending();
    SetPageScriptLog({});
    SetPageDialogAnswerer(nullptr);
    SetPageClockSpeed(1);
    SetPageScriptLimits({});
}

std::string PageScriptTest::Page(const std::string& name, const std::string& html) {
    return "file://" + scratch.Write(name, html);
}

ComPtrC<BrowserDocumentC> PageScriptTest::Load(const std::string& address) {
    // Failures are reported with EXPECT rather than ASSERT, so a failed load still returns
    // whatever document is shown.
    EXPECT_EQ(browser->Navigate2(address, 0, {}), S_OK) << address;
    EXPECT_TRUE(PumpUntil([&] { return IsComplete(browser.Get()); })) << address;
    return Shown();
}

ComPtrC<BrowserDocumentC> PageScriptTest::Shown() {
    ComPtrC<BrowserDocumentC> document;
    browser->GetDocument(&document);
    return document;
}

std::string PageScriptTest::Location() {
    std::string address;
    browser->GetLocationURL(&address);
    return address;
}

HtmlElementC* PageScriptTest::Element(const std::string& id) {
    const ComPtrC<BrowserDocumentC> document = Shown();
    // Gives null when no document is shown.
    return document ? document->GetHtmlDocument()->GetElementById(id) : nullptr;
}

std::string PageScriptTest::Text(const std::string& id) {
    HtmlElementC* element = Element(id);
    return element != nullptr ? element->GetInnerText() : "(no element " + id + ")";
}

void PageScriptTest::PutProperty(const std::string& name, const VariantC& value) {
    const ComPtrC<PageWindowC> window = Shown()->GetWindow();
    DISPID id = DISPID_UNKNOWN;
    // fdexNameEnsure makes the window create the name when it does not exist yet, so a put works
    // for new names as well as existing ones.
    ASSERT_EQ(window->GetDispID(name, fdexNameEnsure, &id), S_OK);
    DispParamsC params{{value}};
    ASSERT_EQ(window->Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr), S_OK);
}

bool PageScriptTest::Logged(const std::string& text) const {
    for (const std::string& line : log) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace browser_test
