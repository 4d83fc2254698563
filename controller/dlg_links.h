// The Links dialog: the links of the page in the browser grouped by server, marked with how the
// crawl options treat them, optionally only those the options let pass; the address patterns
// can be edited and tried at once, and are given back by OK.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controller/address_edit.h"
#include "controller/link_tree_view.h"
#include "platform/ui/dialog.h"

namespace engine {
class CrawlOptionsC;
class LinkNodeC;
}  // namespace engine

namespace platform {
class WebBrowserI;
}

namespace controller {

class ShowLinksDlgC final : public platform::DialogC {
public:
    static constexpr uint32_t kTemplateId = 145;
    static constexpr uint32_t kAllTree = 1103;
    static constexpr uint32_t kFilteredTree = 1105;
    static constexpr uint32_t kHideFiltered = 1068;
    static constexpr uint32_t kAddress = 1104;
    static constexpr uint32_t kOpen = 1109;
    static constexpr uint32_t kRequired = 1090;
    static constexpr uint32_t kSkipped = 1093;
    static constexpr uint32_t kPriority = 1095;
    static constexpr uint32_t kUpdateLinks = 1110;

    // The link tree and the options are not owned; the dialog changes the options' required
    // and ignored patterns when the links are updated.
    ShowLinksDlgC(platform::WindowHandle owner, std::string pageAddress,
                  const engine::LinkNodeC* links, engine::CrawlOptionsC* options);

    // The three pattern texts: shown on opening, set by OK.
    std::string required;
    std::string skipped;
    std::string priority;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(uint32_t id, uint32_t code, platform::WindowHandle control) override;
    bool OnNotify(const platform::NotifyHeaderC& header, intptr_t* result) override;

private:
    // Shows the selected row's address in the address edit without its login, which the edit
    // would otherwise show (and copy, and put into patterns) in the clear.
    void ShowSelectedAddress();
    // The address that "Open..." starts: the selected row's own address while the edit shows it,
    // else the edit's text.
    std::string GetOpenAddress() const;
    void UpdateOpen();
    void UpdateLinks();
    // Loads the page of the selected link row and adds its links below the row.
    void LoadSelectedPageLinks();
    void SetDefaultButton(uint32_t id);

    std::string pageAddress_;
    const engine::LinkNodeC* links_;
    engine::CrawlOptionsC* options_;
    std::unique_ptr<LinkTreeViewC> trees_;
    std::unique_ptr<AddressEditC> addressEdit_;
    // The selected row's address as it is, and as the address edit was given it.
    std::string selectedAddress_;
    std::string shownAddress_;
};

// Reads the browser's page into a link tree and runs the dialog over it, owned by `owner`.
// False when the page cannot be read or the dialog was cancelled; with OK the three texts are
// the ones the dialog ended with.
bool RunLinksDialog(platform::WindowHandle owner, platform::WebBrowserI* browser,
                    engine::CrawlOptionsC* options, std::string* required, std::string* skipped,
                    std::string* priority);

}  // namespace controller
