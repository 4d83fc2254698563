// Who may have the plug-in act. The plug-in's pages ask it to act by navigating to action
// addresses under their own addresses ("options.htm/OnOk", "found.htm/OnReady") and by calling
// its page-script property ("download:..."); any page could make the same requests. An action
// is taken only for the plug-in's own page of that action, as the window's top-level page and
// as the page that asked (not a frame of another page inside it); a web page, another local
// page, a frame inside one of them and an address typed by the user reach none of the actions
// but the "open" address, which the user and the system's code may navigate to as well.
#pragma once

#include <optional>
#include <string>

namespace controller {

enum class PageAction {
    kOptions,  // "options.htm/..." of the module: the options page's actions
    kSearch,   // "search.htm/...": the search page's
    kResults,  // "found.htm/...": the search results page's
    kOpen,     // "open..." of the module: a gallery or a file opened in the view
    kPlay,     // the picture view's "Play" link in the data folder
};

class PageActionGuardC {
public:
    // The plug-in library `modulePath` (its pages are res: addresses of it), the data folder
    // of the view pages (file: addresses), and the host library whose context-menu page hands
    // in links.
    PageActionGuardC(std::string modulePath, std::string dataFolder, std::string hostLibrary);

    // The action that an address asks for; none for an address that is no action.
    std::optional<PageAction> FindAction(const std::string& address) const;

    // Whether the action of a navigation may be taken: `requester` is the page that asked for
    // it (empty: the user or the system's code), `topPage` the address of the window's
    // top-level page.
    bool MayNavigate(PageAction action, const std::string& topPage,
                     const std::string& requester) const;

    // Whether the page at `caller` may hand the plug-in a download: the host's context-menu
    // page, or a page of the plug-in.
    bool MayDownload(const std::string& caller) const;

private:
    enum class Owner { kOptionsPage, kSearchPage, kResultsPage, kViewPages, kDownloadPages };

    static Owner OwnerOf(PageAction action);
    // Whether the address is one of the owner's pages.
    bool IsOwnPage(Owner owner, const std::string& address) const;
    bool IsModulePage(const char* page, const std::string& address) const;
    bool IsViewPage(const std::string& address) const;

    const std::string modulePath_;
    const std::string dataFolder_;
    const std::string hostLibrary_;
};

}  // namespace controller
