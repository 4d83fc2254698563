// Gallery description files shown in a browser window. A description's style sheet sends a
// browser without the toolbar on to the maker's page; the handler takes that step over: a
// recorded download goes to its start page and starts again once it has loaded, a file list is
// fetched at once, and a gallery's own description opens the gallery in the view. Browser
// window's thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/base/thread_checker.h"

namespace galleries {
class GalleryC;
}  // namespace galleries

namespace controller {

class PluginWindowI;

// What the handler needs of the rest of the controller.
class DescriptionHostI {
public:
    // Starts a download that repeats the description's recorded one, after the Download
    // Settings dialog when `showDialog`, with the slideshow when it follows downloads.
    virtual void StartDescriptionDownload(bool showDialog, galleries::GalleryC* description) = 0;
    // Shows the navigator's current file in the view page.
    virtual void ShowCurrentFile() = 0;

protected:
    ~DescriptionHostI() = default;
};

class DescriptionHandlerC {
public:
    // Neither is owned; both outlive the handler.
    DescriptionHandlerC(PluginWindowI& window, DescriptionHostI& host);
    ~DescriptionHandlerC();
    DescriptionHandlerC(const DescriptionHandlerC&) = delete;
    DescriptionHandlerC& operator=(const DescriptionHandlerC&) = delete;

    // The completed page is a description file (extension "xml"): it is kept as the shown
    // description; true when it is one.
    bool OnXmlDocumentComplete(const std::string& address);
    // The navigation to the maker's page that a shown description leads to; true when handled,
    // with `cancel` the answer to the navigation.
    bool OnDescriptionPage(const std::string& address, bool* cancel);
    // The page after a shown description has completed; true when it was acted on. The shown
    // description is let go either way.
    bool OnDescriptionFollowUp(const std::string& address);

private:
    // Takes the entry before the current one out of the browser's travel log.
    void RemovePreviousTravelEntry();

    PluginWindowI& window_;
    DescriptionHostI& host_;
    std::unique_ptr<galleries::GalleryC> shown_ FM_GUARDED_BY(thread_);
    bool fromWeb_ FM_GUARDED_BY(thread_) = false;  // the shown description came from a web address
    bool led_ FM_GUARDED_BY(thread_) = false;      // it led the browser on, to the maker's page
    std::string target_
        FM_GUARDED_BY(thread_);              // the start page that it sent the browser to instead
    const platform::ThreadCheckerC thread_;  // the browser window's, which made it
};

}  // namespace controller
