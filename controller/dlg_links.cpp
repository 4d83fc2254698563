/*
 * Shows the browser page's links in two trees, all links and the filtered ones, that LinkTreeViewC
 * builds from a parsed link tree and the crawl options. The hide-filtered check box picks the tree
 * shown, and its state is read from and saved to the registry. Editing the required or skipped
 * patterns enables Update Links, which copies them into the options and refilters. A selected
 * row's address goes to the address edit for Open, and double-clicking a child row without
 * children downloads that page and adds its links below. RunLinksDialog parses the browser
 * document, runs the dialog and copies the three pattern texts in and out.
 */
#include "controller/dlg_links.h"

#include "controller/dialog_helpers.h"
#include "controller/download_options.h"
#include "controller/modal_ui_scope.h"
#include "controller/open_in_new_browser.h"
#include "engine/crawl/crawl_options.h"
#include "engine/http/url_download_memory.h"
#include "engine/pages/html_parser.h"
#include "engine/pages/link_node.h"
#include "engine/util/address.h"
#include "engine/util/registry_values.h"
#include "engine/util/wait_cursor.h"
#include "galleries/search/reg_timestamp.h"
#include "platform/base/messages.h"
#include "platform/browser/web_browser_interface.h"
#include "platform/ui/button.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/dialog_messages.h"
#include "platform/ui/edit.h"
#include "platform/ui/focus.h"
#include "platform/ui/window.h"

using engine::CrawlOptionsC;
using engine::CreateHtmlParser;
using engine::DownloadUrlToMemory;
using engine::HtmlParserI;
using engine::LinkNodeC;
using engine::MakeRefererAddress;
using engine::RegReadDword;
using engine::RememberDword;
using engine::WaitCursorC;
using galleries::UserRootKeyC;

namespace controller {

namespace {

// Registry value under kProductKey holding the check box state: 1 when filtered links are hidden,
// 0 otherwise.
constexpr char kApplyFilters[] = "ApplyFilters";

}  // namespace

ShowLinksDlgC::ShowLinksDlgC(platform::WindowHandle owner, std::string pageAddress,
                             const LinkNodeC* links, CrawlOptionsC* options)
    : DialogC(PluginModuleState().GetResourceHandle(), kTemplateId, owner),
      pageAddress_(std::move(pageAddress)),
      links_(links),
      options_(options) {}

bool ShowLinksDlgC::OnInitDialog() {
    DialogC::OnInitDialog();
    // The tree and edit helpers need the controls, which exist only after the base OnInitDialog.
    trees_ =
        std::make_unique<LinkTreeViewC>(GetDlgItem(kAllTree), GetDlgItem(kFilteredTree), options_,
                                        pageAddress_, PluginModuleState().GetResourceHandle());
    addressEdit_ = std::make_unique<AddressEditC>(GetDlgItem(kAddress), GetDlgItem(kRequired),
                                                  GetDlgItem(kSkipped), GetDlgItem(kPriority));
    platform::SetDlgItemText(GetWindow(), kRequired, required);
    platform::SetDlgItemText(GetWindow(), kSkipped, skipped);
    platform::SetDlgItemText(GetWindow(), kPriority, priority);
    // links_ is not owned and must outlive the dialog; RunLinksDialog keeps it alive across
    // DoModal.
    trees_->Fill(links_);
    const UserRootKeyC root;
    // Any nonzero stored value means hide.
    const bool hide = RegReadDword(root.Get(), kProductKey, kApplyFilters) != 0;
    platform::CheckDlgButton(GetWindow(), kHideFiltered,
                             hide ? platform::BST_CHECKED : platform::BST_UNCHECKED);
    // The pattern texts put in above told of a change as typing does: nothing is to update yet,
    // and OK is the default button again.
    platform::EnableWindow(GetDlgItem(kUpdateLinks), false);
    SetDefaultButton(platform::IDOK);
    // The tree is chosen before the first address is read, so the edit starts with the shown
    // tree's selection.
    trees_->Show(hide);
    ShowSelectedAddress();
    return true;
}

bool ShowLinksDlgC::OnCommand(uint32_t id, uint32_t code, platform::WindowHandle) {
    switch (id) {
        case kHideFiltered:
            // Only clicks toggle the trees; other notifications go unhandled.
            if (code != platform::BN_CLICKED) {
                return false;
            }
            trees_->Show(platform::IsDlgButtonChecked(GetWindow(), kHideFiltered) ==
                         platform::BST_CHECKED);
            // Re-reads the selected address after the switch, and focus moves to the tree now
            // visible.
            ShowSelectedAddress();
            platform::SetFocus(trees_->GetVisibleTree());
            return true;
        case kRequired:
        case kSkipped:
            if (code != platform::EN_CHANGE) {
                return false;
            }
            // Making Update Links the default button lets Enter apply the typed patterns instead
            // of closing the dialog.
            platform::EnableWindow(GetDlgItem(kUpdateLinks), true);
            SetDefaultButton(kUpdateLinks);
            return true;
        case kUpdateLinks:
            if (code == platform::BN_CLICKED) {
                UpdateLinks();
            }
            // True only for a click, so other notifications stay unhandled.
            return code == platform::BN_CLICKED;
        case kOpen:
            if (code == platform::BN_CLICKED) {
                // GetOpenAddress decides whether the row's own address or the typed text is
                // opened.
                OpenInNewBrowser(GetOpenAddress());
            }
            return code == platform::BN_CLICKED;
        default:
            return false;
    }
}

bool ShowLinksDlgC::OnNotify(const platform::NotifyHeaderC& header, intptr_t* result) {
    // Both trees report selection changes and double clicks the same way; each handled
    // notification returns a result of 0.
    if ((header.idFrom == kAllTree || header.idFrom == kFilteredTree) &&
        header.code == platform::TVN_SELCHANGED) {
        ShowSelectedAddress();
        *result = 0;
        return true;
    }
    if ((header.idFrom == kAllTree || header.idFrom == kFilteredTree) &&
        header.code == platform::NM_DBLCLK) {
        LoadSelectedPageLinks();
        *result = 0;
        return true;
    }
    return false;
}

void ShowLinksDlgC::LoadSelectedPageLinks() {
    // The wait cursor lasts until the method returns, covering the download and the parse.
    const WaitCursorC wait(platform::IDC_WAIT);
    const platform::TreeViewC tree(trees_->GetVisibleTree());
    const platform::TreeItemHandle row = tree.GetSelectedItem();
    const std::string address = trees_->GetRowAddress(tree.GetWindow(), row);
    // Only rows with an address, a parent and no children yet are loaded: root rows are skipped,
    // and a row already expanded is not loaded twice.
    if (row == nullptr || address.empty() || tree.GetParentItem(row) == nullptr ||
        tree.GetChildItem(row) != nullptr) {
        return;
    }
    size_t size = 0;
    // The whole page is read into memory; a failed download ends here silently.
    const std::unique_ptr<char[]> page = DownloadUrlToMemory(address.c_str(), &size);
    if (page == nullptr) {
        return;
    }
    std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
    std::unique_ptr<LinkNodeC> links;
    // A page that cannot be parsed or holds no links adds nothing; Open's state is still
    // refreshed.
    if (parser == nullptr || !parser->Init() ||
        !parser->Parse(address, std::string_view(page.get(), size), false, &links, nullptr) ||
        links == nullptr || links->GetFirstChild() == nullptr) {
        UpdateOpen();
        return;
    }
    // The new rows are classified with what the person typed.
    ReadPatternList(GetDlgItem(kRequired), &options_->requiredPatterns);
    // This changes the options before Update Links is pressed, and the options stay changed even
    // if the dialog is cancelled.
    ReadPatternList(GetDlgItem(kSkipped), &options_->ignoredPatterns);
    trees_->AddPageLinks(row, links.get());
    platform::SetFocus(trees_->GetVisibleTree());
    UpdateOpen();
}

void ShowLinksDlgC::ShowSelectedAddress() {
    selectedAddress_ = trees_->GetSelectedAddress();
    // The edit's form is kept so GetOpenAddress can tell an untouched edit from one the person
    // typed in.
    shownAddress_ = MakeRefererAddress(selectedAddress_);
    platform::SetDlgItemText(GetWindow(), kAddress, shownAddress_);
    UpdateOpen();
}

std::string ShowLinksDlgC::GetOpenAddress() const {
    std::string text = platform::GetDlgItemText(GetWindow(), kAddress);
    // While the edit still holds exactly what was put in, the row's full address is used; once any
    // character changes, the typed text is opened as it stands.
    return text == shownAddress_ ? selectedAddress_ : text;
}

void ShowLinksDlgC::UpdateOpen() {
    // Open is enabled only while the address edit is not empty.
    platform::EnableWindow(GetDlgItem(kOpen),
                           !platform::GetDlgItemText(GetWindow(), kAddress).empty());
}

void ShowLinksDlgC::UpdateLinks() {
    // The priority patterns take no part in the filters.
    ReadPatternList(GetDlgItem(kRequired), &options_->requiredPatterns);
    ReadPatternList(GetDlgItem(kSkipped), &options_->ignoredPatterns);
    // Refiltering can change the rows, so the address is read again afterwards.
    trees_->Refilter();
    ShowSelectedAddress();
    // Update Links stays disabled until the next edit of a pattern, and Enter means OK again.
    platform::EnableWindow(GetDlgItem(kUpdateLinks), false);
    SetDefaultButton(platform::IDOK);
    platform::SetFocus(trees_->GetVisibleTree());
}

void ShowLinksDlgC::SetDefaultButton(uint32_t id) {
    // DM_SETDEFID makes the control with this id the dialog's default push button.
    platform::SendMessage(GetWindow(), platform::DM_SETDEFID, id, 0);
}

void ShowLinksDlgC::OnOK() {
    // The texts are taken from the edits as they stand, even when Update Links was not pressed
    // after the last change.
    required = platform::GetDlgItemText(GetWindow(), kRequired);
    skipped = platform::GetDlgItemText(GetWindow(), kSkipped);
    priority = platform::GetDlgItemText(GetWindow(), kPriority);
    const UserRootKeyC root;
    // The hide state is saved only on OK; cancelling keeps the stored value.
    RememberDword(
        root.Get(), kProductKey, kApplyFilters,
        platform::IsDlgButtonChecked(GetWindow(), kHideFiltered) == platform::BST_CHECKED ? 1 : 0);
    EndDialog(platform::IDOK);
}

bool RunLinksDialog(platform::WindowHandle owner, platform::WebBrowserI* browser,
                    CrawlOptionsC* options, std::string* required, std::string* skipped,
                    std::string* priority) {
    std::unique_ptr<LinkNodeC> links;
    {
        // The parser lives only in this block and is released before the dialog runs; the link
        // tree stays in links.
        std::unique_ptr<HtmlParserI> parser = CreateHtmlParser();
        if (parser == nullptr || !parser->Init() ||
            !parser->ParseDocument(browser, &links, nullptr) || links == nullptr) {
            return false;
        }
    }
    std::string pageAddress;
    // A failed location query leaves the page address empty instead of a partial value.
    if (browser->GetLocationURL(&pageAddress) < 0) {
        pageAddress.clear();
    }
    ShowLinksDlgC dialog(owner, pageAddress, links.get(), options);
    dialog.required = *required;
    dialog.skipped = *skipped;
    dialog.priority = *priority;
    // On cancel the caller's three strings are untouched, though options may already hold patterns
    // from Update Links or a page load.
    if (dialog.DoModal() != platform::IDOK) {
        return false;
    }
    *required = dialog.required;
    *skipped = dialog.skipped;
    *priority = dialog.priority;
    return true;
}

}  // namespace controller
