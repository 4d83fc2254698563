/*
 * Sets up a browser window for the plug-in's window tests. BuildToolBand gives the band context
 * the browser and its frame before it builds the tool band. Navigate and Settle pump messages
 * until the page completes. BoundCommand finds a layout id's command in the test toolbar by its
 * position.
 */
#include "tests/controller/plugin_browser.h"

#include <algorithm>

#include "tests/platform/browser/browser_test_support.h"

using host::BandContextC;
using host::CommandI;

namespace plugin_test {

platform::WindowHandle BuildToolBand(BandContextC* context, platform::WebBrowserI* browser,
                                     platform::WindowHandle parent) {
    context->SetBrowser(browser);
    platform::WindowHandle frame = nullptr;
    browser->GetWindow(&frame);
    context->SetFrame(frame);
    return context->CreateToolBand(parent, nullptr, nullptr);
}

bool Navigate(platform::WebBrowserI* browser, const std::string& address) {
    return browser->Navigate2(address, 0, {}) == platform::S_OK && Settle(browser);
}

bool Settle(platform::WebBrowserI* browser) {
    const bool complete =
        browser_test::PumpUntil([&] { return browser_test::IsComplete(browser); });
    // Messages the load posted are handled even when the page never completed; the result reports
    // only whether completion was reached.
    browser_test::PumpPending();
    return complete;
}

std::string LocationOf(platform::WebBrowserI* browser) {
    std::string address;
    browser->GetLocationURL(&address);
    return address;
}

CommandI* BoundCommand(const host_test::TestToolBarWindowsC& windows, const std::string& id) {
    const auto at = std::find(windows.layoutIds.begin(), windows.layoutIds.end(), id);
    // layoutIds and bound are read as parallel lists, so the index of `id` in one picks the
    // command in the other.
    return windows.bound.at(static_cast<size_t>(at - windows.layoutIds.begin()));
}

}  // namespace plugin_test
