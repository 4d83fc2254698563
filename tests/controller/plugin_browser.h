// A browser window with the plug-in loaded the way the band loads it: the pieces the plug-in's
// window tests share.
#pragma once

#include <string>

#include "host/band_context.h"
#include "host/command_api.h"
#include "platform/browser/web_browser.h"
#include "platform/ui/window.h"
#include "tests/host/test_toolbar.h"

namespace plugin_test {

// Gives the band's context the browser and the browser's frame and builds the tool band under
// `parent`; the tool band's window (none when it could not be built).
platform::WindowHandle BuildToolBand(host::BandContextC* context, platform::WebBrowserI* browser,
                                     platform::WindowHandle parent = nullptr);

// Navigates the browser to `address` and waits until the page has loaded; false when the
// navigation is refused or the page does not complete.
bool Navigate(platform::WebBrowserI* browser, const std::string& address);

// Waits until the browser's page has loaded and handles what its loading posted.
bool Settle(platform::WebBrowserI* browser);

// The address the browser shows.
std::string LocationOf(platform::WebBrowserI* browser);

// The command the test toolbar bound for `id`, one of its layout ids.
host::CommandI* BoundCommand(const host_test::TestToolBarWindowsC& windows, const std::string& id);

}  // namespace plugin_test
