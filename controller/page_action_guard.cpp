/*
 * Decides which action an address names and whether the page asking may have that action taken.
 * FindAction matches the address against the module's page prefixes, the "open" prefix and the
 * data folder's Play link. MayNavigate maps the action to an owner and requires both the
 * requesting page and the top-level page to be that owner's pages, while MayDownload checks the
 * caller against the download pages. Page identity depends on the URL scheme as well as the path:
 * module pages must be res: addresses and view pages file: addresses.
 */
#include "controller/page_action_guard.h"

#include "engine/util/local_address.h"
#include "galleries/view/view_pages.h"
#include "platform/inet/url_scheme.h"

using engine::IsSameUrl;
using engine::IsSameUrlPrefix;
using galleries::kInfoPageName;
using galleries::kMainPageName;
using galleries::kViewPageName;

namespace controller {

namespace {

constexpr char kOptionsPage[] = "options.htm";
constexpr char kSearchPage[] = "search.htm";
constexpr char kResultsPage[] = "found.htm";
constexpr char kOpenAction[] = "open";
constexpr char kPlayLink[] = "Play";
constexpr char kContextMenuPage[] = "DownloadToGallery.htm";

}  // namespace

PageActionGuardC::PageActionGuardC(std::string modulePath, std::string dataFolder,
                                   std::string hostLibrary)
    : modulePath_(std::move(modulePath)),
      dataFolder_(std::move(dataFolder)),
      hostLibrary_(std::move(hostLibrary)) {}

std::optional<PageAction> PageActionGuardC::FindAction(const std::string& address) const {
    const char* module = modulePath_.c_str();
    const char* text = address.c_str();
    size_t length = 0;
    // Addresses under a page: the page itself is no action.
    const auto under = [&](const char* page) {
        return IsSameUrlPrefix(module, page, text, &length) && length > 0;
    };
    // The checks run in this order and the first match wins.
    if (under(kOptionsPage)) {
        return PageAction::kOptions;
    }
    if (under(kSearchPage)) {
        return PageAction::kSearch;
    }
    if (under(kResultsPage)) {
        return PageAction::kResults;
    }
    // No length is asked for here, so unlike the pages above, the open prefix needs no text after
    // it to count.
    if (IsSameUrlPrefix(module, kOpenAction, text, nullptr)) {
        return PageAction::kOpen;
    }
    // With no data folder there is no Play link, and IsViewPage also rejects every address.
    if (!dataFolder_.empty() && IsSameUrl(dataFolder_.c_str(), kPlayLink, text)) {
        return PageAction::kPlay;
    }
    return std::nullopt;
}

bool PageActionGuardC::MayNavigate(PageAction action, const std::string& topPage,
                                   const std::string& requester) const {
    // Only the open action may be taken without a requesting page.
    if (requester.empty()) {
        return action == PageAction::kOpen;
    }
    const Owner owner = OwnerOf(action);
    // For example, a search page asking for "options.htm/OnOk" is refused, because kOptions is
    // owned by the options page. An options page framed inside another top-level page fails the
    // second check.
    return IsOwnPage(owner, requester) && IsOwnPage(owner, topPage);
}

bool PageActionGuardC::MayDownload(const std::string& caller) const {
    return IsOwnPage(Owner::kDownloadPages, caller);
}

PageActionGuardC::Owner PageActionGuardC::OwnerOf(PageAction action) {
    switch (action) {
        case PageAction::kOptions:
            return Owner::kOptionsPage;
        case PageAction::kSearch:
            return Owner::kSearchPage;
        case PageAction::kResults:
            return Owner::kResultsPage;
        case PageAction::kOpen:
        // Open and Play fall through to the view pages, which own both.
        case PageAction::kPlay:
            break;
    }
    return Owner::kViewPages;
}

bool PageActionGuardC::IsOwnPage(Owner owner, const std::string& address) const {
    switch (owner) {
        case Owner::kOptionsPage:
            return IsModulePage(kOptionsPage, address);
        case Owner::kSearchPage:
            return IsModulePage(kSearchPage, address);
        case Owner::kResultsPage:
            return IsModulePage(kResultsPage, address);
        case Owner::kViewPages:
            return IsViewPage(address);
        case Owner::kDownloadPages: {
            // Any page among the plug-in's resources.
            size_t length = 0;
            // The host's context-menu page must match exactly, while any res: address strictly
            // under the module path passes.
            return platform::HasUrlScheme(address, "res") &&
                   (IsSameUrl(hostLibrary_.c_str(), kContextMenuPage, address.c_str()) ||
                    (IsSameUrlPrefix(modulePath_.c_str(), "", address.c_str(), &length) &&
                     length > 0));
        }
    }
    // Reached only for an Owner value outside its enumerators.
    return false;
}

bool PageActionGuardC::IsModulePage(const char* page, const std::string& address) const {
    // A library's pages are its resources: a file: address of the same path is not one.
    return platform::HasUrlScheme(address, "res") &&
           IsSameUrl(modulePath_.c_str(), page, address.c_str());
}

bool PageActionGuardC::IsViewPage(const std::string& address) const {
    const char* folder = dataFolder_.c_str();
    const char* text = address.c_str();
    // Only the three named view pages in the data folder count, and only as file: addresses.
    return !dataFolder_.empty() && platform::HasUrlScheme(address, "file") &&
           (IsSameUrl(folder, kViewPageName, text) || IsSameUrl(folder, kMainPageName, text) ||
            IsSameUrl(folder, kInfoPageName, text));
}

}  // namespace controller
