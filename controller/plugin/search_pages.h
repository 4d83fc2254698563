// The gallery search pages of a browser window: "search.htm" takes the query, the process's
// search service answers it, and "found.htm" shows the answer rendered with "search.xsl". The
// pages hold one use of the service for the window, through which the controller also learns
// whether galleries changed. Browser window's thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/thread_checker.h"

namespace galleries {
class GallerySearchI;
}  // namespace galleries

namespace controller {

class OptionSetC;
class PluginWindowI;

class SearchPagesC {
public:
    // `window` is not owned and outlives the pages.
    explicit SearchPagesC(PluginWindowI& window);
    // Gives the use of the service back.
    ~SearchPagesC();
    SearchPagesC(const SearchPagesC&) = delete;
    SearchPagesC& operator=(const SearchPagesC&) = delete;

    // Takes the window's use of the service (the first use sets it up) and makes the search
    // page's option set; the service's changes so far count as seen.
    void Open();
    // Opens "search.htm" with empty fields.
    void OpenPage();
    // True when the address is one of the pages (either of them shown).
    bool IsPage(const std::string& address) const;
    // The search page's share of the navigation routing: true when the address was one of its
    // actions, which then searched and went on to "found.htm".
    bool OnSearchNavigate(const std::string& address);
    // The results page's actions: "OnReady" renders the last result into the shown page, "GoTo"
    // sends the browser on to a description file on this machine. True when it was one.
    bool OnResultsNavigate(const std::string& address);
    // True once after the service saw a gallery change since the last look.
    bool TakeGalleryChange();
    // Galleries under `location` are searched too.
    void AddRoot(const std::string& location);

private:
    PluginWindowI& window_;
    galleries::GallerySearchI* search_ FM_GUARDED_BY(thread_) =
        nullptr;  // one use of the process's service
    std::unique_ptr<OptionSetC> options_ FM_GUARDED_BY(thread_);
    std::string result_ FM_GUARDED_BY(thread_);
    uint32_t stamp_ FM_GUARDED_BY(thread_) =
        0;  // the service's change tick when the galleries were last read
    const platform::ThreadCheckerC thread_;  // the browser window's, which made it
};

}  // namespace controller
