// What the browser tests share: a sink that records the events it gets, and pumping the
// thread's messages until a condition holds.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/browser/web_browser.h"
#include "platform/browser/web_browser_events.h"
#include "platform/com/variant.h"

namespace browser_test {

// One event as a sink got it.
struct EventC {
    platform::DISPID id;
    std::string address;             // empty for events without one
    platform::WebBrowserI* browser;  // the browser the event is about; null without one

    bool operator==(const EventC&) const = default;
};

// Records every event; `onEvent` (when set) runs after the recording, with the event's
// arguments.
class RecordingSinkC final : public platform::ComObjectC<platform::WebBrowserEventsI> {
public:
    platform::HRESULT GetIDsOfNames(const std::string&, platform::DISPID*) override {
        return platform::DISP_E_UNKNOWNNAME;
    }
    platform::HRESULT Invoke(platform::DISPID id, uint16_t, platform::DispParamsC* params,
                             platform::VariantC*) override;

    // Connects to the browser's events; false when that fails.
    bool Connect(platform::WebBrowserI* browser);
    // Ends the connection that Connect made.
    platform::HRESULT Disconnect();

    // The recorded events of one kind.
    std::vector<EventC> Of(platform::DISPID id) const;

    std::vector<EventC> events;
    std::function<void(platform::DISPID, platform::DispParamsC&)> onEvent;

private:
    platform::ComPtrC<platform::ConnectionPointI> point_;
    uint32_t cookie_ = 0;
};

// Handles the calling thread's messages until `done` holds; false when it still does not hold
// after a generous bound (a hang guard, not a timing requirement).
bool PumpUntil(const std::function<bool()>& done);

// Handles the messages that are waiting now and those they post, until none is left.
void PumpPending();

// Whether the browser's ready state is complete.
bool IsComplete(platform::WebBrowserI* browser);

// Runs functions on the thread that made it (through a hidden window of that thread), for
// tests that act on a browser window running on a thread of its own.
class ThreadRunnerC {
public:
    // On the thread to run on.
    ThreadRunnerC();

    // Any thread: runs the function there and returns once it has run (messages sent to the
    // calling thread meanwhile are handled).
    void Run(const std::function<void()>& function) const;
    // Any thread: the function runs there after the messages posted to that thread before it.
    void Post(std::function<void()> function) const;

private:
    platform::WindowHandle window_ = nullptr;
};

// The ways a page sends the browser to an address: its script, an inline frame's source, a
// meta refresh, a link that is clicked (the element "go"), and a frame inside the page whose own
// page goes there by script.
enum class PageRoute { kScript, kFrame, kRefresh, kLink, kInnerFrame };
inline constexpr PageRoute kPageRoutes[] = {PageRoute::kScript, PageRoute::kFrame,
                                            PageRoute::kRefresh, PageRoute::kLink,
                                            PageRoute::kInnerFrame};
const char* DescribeRoute(PageRoute route);
// A page that goes to `target` by the route, with `body` in its body; for kInnerFrame the page
// frames `innerPage` (which is to go there itself) and goes nowhere.
std::string MakeRoutePage(PageRoute route, const std::string& target, const std::string& body = {},
                          const std::string& innerPage = {});

// The path of a page of tests/fixtures/browser, and its "file:" address.
std::string FixturePath(const std::string& name);
std::string FixtureAddress(const std::string& name);

}  // namespace browser_test
