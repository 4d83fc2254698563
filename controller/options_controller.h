// The controller's options: the options page set, routing the page's navigations, and making
// the controller follow a set of options.
#pragma once

#include <memory>
#include <string>

#include "controller/download_settings.h"
#include "controller/option_set.h"
#include "controller/options_target.h"

namespace platform {
class WebBrowserI;
}

namespace controller {

class OptionsControllerC {
public:
    // `settings` gets a reference of this object's; the target must outlive it.
    OptionsControllerC(DownloadSettingsC* settings, OptionsTargetI* target);
    ~OptionsControllerC();
    OptionsControllerC(const OptionsControllerC&) = delete;
    OptionsControllerC& operator=(const OptionsControllerC&) = delete;

    // Makes the options set of the page "options.htm" of the module with the download options.
    void CreateOptionsPageSet(const std::string& modulePath, platform::WindowHandle frame);
    OptionSetC* GetOptionsSet() const { return options_.get(); }

    void OpenOptionsPage(platform::WebBrowserI* browser);
    // The options page's share of the navigation routing; true when handled.
    bool OnOptionsNavigate(platform::WebBrowserI* browser, platform::WindowHandle frame,
                           const std::string& address);
    // Follows the options of the set (none: the options set).
    void ApplyOptions(const OptionSetC* set);
    // Writes the record (size limits in kilobytes) into the set (none: the options set) and
    // the registry; the options set is applied again.
    void StoreCrawlOptions(OptionSetC* set, bool maintainDirs, const engine::CrawlOptionsC& record);

private:
    DownloadSettingsC* const settings_;
    OptionsTargetI* const target_;
    std::string modulePath_;
    std::unique_ptr<OptionSetC> options_;
};

}  // namespace controller
