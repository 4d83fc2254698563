/*
 * Checks WebBrowserEventsC, an event sink, through a subclass that records each dispatch id passed
 * to Invoke. One test connects the sink to a real browser with Create, navigates and expects
 * completion events. It then disconnects with Quit and expects a second navigation to record
 * nothing. The other test checks reference counting, the interfaces the sink answers, and its
 * refusals when there is no browser.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/browser_event_sink.h"
#include "platform/base/messages.h"
#include "platform/browser/web_browser.h"
#include "tests/platform/browser/browser_test_support.h"
#include "tests/support/scratch_dir.h"

namespace host {

namespace {

// Records the ids of the events it gets.
class RecordingEventsC : public WebBrowserEventsC {
public:
    explicit RecordingEventsC(std::vector<platform::DISPID>* ids) : ids_(ids) {}

    platform::HRESULT Invoke(platform::DISPID id, uint16_t, platform::DispParamsC*,
                             platform::VariantC*) override {
        ids_->push_back(id);
        return platform::S_OK;
    }

private:
    std::vector<platform::DISPID>* ids_;
};

// Handles the thread's messages until the browser has completed its page (its events are
// fired by then).
void PumpUntilComplete(platform::WebBrowserI* browser) {
    EXPECT_TRUE(browser_test::PumpUntil([&] { return browser_test::IsComplete(browser); }));
}

TEST(WebBrowserEventsTest, ASinkHearsTheBrowserUntilItQuits) {
    test_support::ScratchDirC scratch;
    const std::string page = scratch.Write("page.htm", "<html><body>x</body></html>");
    const auto browser = platform::WebBrowserC::Create();
    ASSERT_TRUE(browser);
    std::vector<platform::DISPID> ids;
    auto* sink = new RecordingEventsC(&ids);
    // The test's own reference keeps the sink alive across Create and Quit; the Release at the end
    // gives it up.
    sink->AddRef();

    ASSERT_TRUE(sink->Create(browser.Get()));
    ASSERT_EQ(browser->Navigate2("file://" + page, 0, ""), platform::S_OK);
    PumpUntilComplete(browser.Get());
    // Both ids must be among those recorded; other events may come too, in any order.
    EXPECT_NE(std::find(ids.begin(), ids.end(), platform::DISPID_DOCUMENTCOMPLETE), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), platform::DISPID_NAVIGATECOMPLETE2), ids.end());

    // After Quit the sink should no longer hear this browser, so the same navigation must record
    // nothing.
    sink->Quit();
    ids.clear();
    ASSERT_EQ(browser->Navigate2("file://" + page, 0, ""), platform::S_OK);
    PumpUntilComplete(browser.Get());
    EXPECT_TRUE(ids.empty());

    sink->Release();
    browser->Quit();
}

TEST(WebBrowserEventsTest, AnswersItsInterfacesAndRefusesWhatItCannotConnectTo) {
    std::vector<platform::DISPID> ids;
    auto* sink = new RecordingEventsC(&ids);
    // A new sink starts with no references, so the first AddRef returns 1.
    EXPECT_EQ(sink->AddRef(), 1u);
    for (const platform::IID& iid :
         {platform::UnknownI::kIid, platform::DispatchI::kIid, platform::WebBrowserEventsI::kIid}) {
        void* object = nullptr;
        ASSERT_EQ(sink->QueryInterface(iid, &object), platform::S_OK);
        // Each of the three interfaces yields the same WebBrowserEventsI pointer. Each successful
        // QueryInterface adds a reference, which is released at once so the count goes back to 1.
        EXPECT_EQ(object, static_cast<platform::WebBrowserEventsI*>(sink));
        sink->Release();
    }
    void* object = nullptr;
    EXPECT_EQ(sink->QueryInterface(platform::ConnectionPointI::kIid, &object),
              platform::E_NOINTERFACE);
    // A refused query also clears the out pointer.
    EXPECT_EQ(object, nullptr);
    platform::DISPID id = 0;
    EXPECT_EQ(sink->GetIDsOfNames("Navigate", &id), platform::E_NOTIMPL);
    // Create without a browser fails, and Quit is still allowed afterwards, before the last
    // Release.
    EXPECT_FALSE(sink->Create(nullptr));
    sink->Quit();
    // The last Release brings the count back to zero.
    EXPECT_EQ(sink->Release(), 0u);
}

}  // namespace

}  // namespace host
