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

// The path of a page of tests/fixtures/browser, and its "file:" address.
std::string FixturePath(const std::string& name);
std::string FixtureAddress(const std::string& name);

}  // namespace browser_test
